// Arbitrary bytes as a network selection on the clipboard (another program can put anything
// there). Pasting must never crash, hang or allocate without bound; a paste that succeeds
// undoes and redoes, and the network then stores and loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/ModelClasses.h"
#include "core/DaxlabDoc.h"
#include "network/Network.h"
#include "network/NetworkOps.h"
#include "network/ZpPassive.h"
#include "platform/Archive.h"
#include "platform/ClipboardStore.h"
#include "platform/Clock.h"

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
    CDaxlabDoc doc;
    auto owned = std::make_unique<CNetwork>();
    owned->SetName("N");
    CNetwork* net = owned.get();
    doc.GetRootFolder().AddChild(std::move(owned));
    auto part = CreatePart(kPartResistor);
    part->SetName("R1");
    part->SetValue(8);
    part->SetNodes(1, 0);
    net->AddPart(std::move(part));

    setup.clipboard.Put(GetNetworkClipFormat(), std::vector<uint8_t>(data, data + size));
    if (net->EditPaste() == kOpDone) {
        doc.OnEditUndo();
        doc.OnEditRedo();
    }
    CArchive out;
    net->Serialize(out);
    CNetwork loaded;
    CArchive in(out.Bytes().data(), out.Bytes().size());
    loaded.Serialize(in);
    if (loaded.GetPartCount() != net->GetPartCount()) std::abort();
    return 0;
}
