// Arbitrary bytes as a project file, and as a resource clipboard block pasted into a project.
// Neither may crash, hang or allocate without bound; a file that loads must save and load again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/ModelClasses.h"
#include "core/DaxlabDoc.h"
#include "core/ResourceClipboard.h"
#include "platform/Clock.h"
#include "platform/ClipboardStore.h"

namespace {
struct Setup {
    Setup() {
        RegisterAllModelClasses();
        SetClock(&clock);
        SetClipboardStore(&clipboard);
    }
    FixedClock clock{1000000000};
    MemoryClipboardStore clipboard;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;

    {
        CDaxlabDoc doc;
        if (doc.LoadFromBytes(data, size)) {
            std::vector<uint8_t> saved = doc.SaveToBytes();
            CDaxlabDoc again;
            if (!again.LoadFromBytes(saved.data(), saved.size())) __builtin_trap();
        }
    }

    {
        CDaxlabDoc doc;
        setup.clipboard.blocks[kResourceClipboardFormat].assign(data, data + size);
        auto op = std::make_unique<COpPaste>(&doc.GetRootFolder());
        COpPaste* paste = op.get();
        if (COperation::Run(std::move(op)) == kOpDone) {
            if (!doc.FindObject(paste->GetPastedId())) __builtin_trap();
            doc.OnEditUndo();
            doc.OnEditRedo();
            std::vector<uint8_t> saved = doc.SaveToBytes();
            CDaxlabDoc again;
            if (!again.LoadFromBytes(saved.data(), saved.size())) __builtin_trap();
        }
        setup.clipboard.blocks.clear();
    }
    return 0;
}
