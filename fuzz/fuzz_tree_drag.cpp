// Arbitrary bytes as the project tree's drag data (any program can put a drag in front of
// the tree), then as a run of drops between two projects. Reading the data never crashes and
// accepts only our own form; no drop, however odd its ids, leaves a project with an id twice,
// a resource outside the tree, or a project that fails to store and load.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "app/ModelClasses.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/TreeDrop.h"
#include "datasets/DataSet.h"
#include "platform/Clock.h"

namespace {
constexpr int64_t kPid = 4242;

struct Setup {
    Setup() {
        RegisterAllModelClasses();
        SetClock(&clock);
    }
    FixedClock clock{1000000000};
};

CFolder* AddFolder(CFolder& parent, const char* name) {
    auto f = std::make_unique<CFolder>();
    f->SetName(name);
    CFolder* raw = f.get();
    parent.AddChild(std::move(f));
    return raw;
}

void AddData(CFolder& parent, const char* name) {
    auto d = std::make_unique<CDataSet>();
    d->SetName(name);
    d->SetSize(4);
    parent.AddChild(std::move(d));
}

void Fill(CDaxlabDoc& doc) {
    CFolder& root = doc.GetRootFolder();
    CFolder* a = AddFolder(root, "A");
    CFolder* b = AddFolder(*a, "B");
    AddData(*a, "x");
    AddData(*b, "x");
    AddData(*b, "x.9");
    AddData(root, "y");
}

void Collect(CNamed& r, std::vector<uint32_t>& ids) {
    ids.push_back(r.GetID());
    if (r.GetType() == kTypeFolder)
        for (const auto& child : static_cast<CFolder&>(r).Children()) Collect(*child, ids);
}

void Check(CDaxlabDoc& doc) {
    std::vector<uint32_t> ids;
    Collect(doc.GetRootFolder(), ids);
    if (std::set<uint32_t>(ids.begin(), ids.end()).size() != ids.size()) __builtin_trap();
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    CDaxlabDoc again;
    if (!again.LoadFromBytes(bytes.data(), bytes.size())) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    uint64_t owner = 0;
    uint32_t id = 0;
    if (ParseTreeDragText(text, kPid, owner, id)) {
        // What the tree writes of it reads back the same.
        uint64_t owner2 = 0;
        uint32_t id2 = 0;
        if (!ParseTreeDragText(TreeDragText(owner, id, kPid), kPid, owner2, id2) || owner2 != owner || id2 != id)
            __builtin_trap();
    }

    CDaxlabDoc first, second;
    Fill(first);
    Fill(second);
    std::vector<uint32_t> ids[2];
    Collect(first.GetRootFolder(), ids[0]);
    Collect(second.GetRootFolder(), ids[1]);
    CDaxlabDoc* docs[2] = {&first, &second};
    // Each four bytes are one drop: the projects, the dragged and the target resource (by
    // index, or now and then an id that names nothing), and move or copy.
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        const int from = data[i] & 1, to = (data[i] >> 1) & 1;
        const bool copy = (data[i] >> 2) & 1;
        auto pick = [&](int doc, uint8_t b) -> uint32_t {
            if (b >= 250) return 0xFFFFFF00u + b;
            return ids[doc][b % ids[doc].size()];
        };
        DropResource(&docs[from]->GetRootFolder(), pick(from, data[i + 1]), &docs[to]->GetRootFolder(),
                     pick(to, data[i + 2]), copy);
        if (data[i + 3] & 1) {
            ids[0].clear();
            ids[1].clear();
            Collect(first.GetRootFolder(), ids[0]);
            Collect(second.GetRootFolder(), ids[1]);
        }
    }
    Check(first);
    Check(second);
    return 0;
}
