/*
 * Writes and reads the text of a tree drag and carries out the drop. DropResource makes its checks
 * before it takes anything out of the source folder, so a refusal leaves both trees as they were.
 * A move passes the resource itself from folder to folder, while a copy is a renamed duplicate; at
 * the end the changed projects are marked modified and their views updated.
 */
#include "core/TreeDrop.h"

#include <cctype>
#include <charconv>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"

namespace {
CNamed* Find(CFolder* root, uint32_t id) { return root ? root->FindById(id, true) : nullptr; }

void GiveFreshIds(CNamed& r) {
    r.SetID(CNamed::NextId());
    if (r.GetType() == kTypeFolder) {
        // The whole subtree is renumbered, as a descendant's id could clash in the new project
        // too.
        for (const auto& child : static_cast<CFolder&>(r).Children()) GiveFreshIds(*child);
    }
}

void Touch(CFolder* root) {
    if (!root) return;
    if (CDaxlabDoc* doc = root->GetDocument()) {
        doc->SetModifiedFlag(true);
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }
}

// One decimal field of drag data: digits only, in range.
template <class T>
bool Field(std::string_view text, T& value) {
    // Twenty digits is the length of the largest uint64_t.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // from_chars reports a value too big for T, such as 4294967296 for a 32-bit id.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::string TreeDragText(uint64_t owner, uint32_t id, int64_t pid) {
    return std::to_string(owner) + ' ' + std::to_string(id) + ' ' + std::to_string(pid);
}

bool ParseTreeDragText(std::string_view text, int64_t pid, uint64_t& owner, uint32_t& id) {
    const size_t a = text.find(' ');
    if (a == std::string_view::npos) return false;
    const size_t b = text.find(' ', a + 1);
    // A third blank would mean a fourth field. Two adjacent blanks leave an empty field, which
    // Field refuses.
    if (b == std::string_view::npos || text.find(' ', b + 1) != std::string_view::npos) return false;
    uint64_t o = 0;
    uint32_t i = 0;
    int64_t p = 0;
    if (!Field(text.substr(0, a), o) || !Field(text.substr(a + 1, b - a - 1), i) || !Field(text.substr(b + 1), p))
        return false;
    if (p != pid) return false;
    // The outputs are written only now, so a refused text leaves them alone.
    owner = o;
    id = i;
    return true;
}

std::string CopyNameIn(const CFolder& folder, const std::string& name) {
    if (!folder.FindByName(name, false)) return name;
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) ++digits;
    std::string stem;
    uint64_t c = 0;
    // A digit run too long for the counter counts as no number at all.
    if (digits == 0 || digits > 18 || digits == name.size() || name[name.size() - digits - 1] != '.') {
        stem = name + ".";
    } else {
        stem = name.substr(0, name.size() - digits);
        // "Box.3" gives the stem "Box." and 3, so "Box.4" is tried first; "Box3" has no point
        // before its digits and goes on to "Box3.1".
        c = std::stoull(name.substr(name.size() - digits));
    }
    std::string n;
    do {
        ++c;
        n = stem + std::to_string(c);
    } while (folder.FindByName(n, false));
    return n;
}

bool DropResource(CFolder* root, uint32_t dragId, CFolder* dropRoot, uint32_t dropId, bool copy) {
    if (!root || !dropRoot) return false;
    // The root folder has no folder of its own: it is never moved or copied.
    if (dragId == root->GetID()) return false;
    CNamed* r = Find(root, dragId);
    CNamed* s = Find(dropRoot, dropId);
    if (!r || !s) return false;
    CFolder* target = s->GetType() == kTypeFolder ? static_cast<CFolder*>(s) : dropRoot->FindParentOf(dropId);
    CFolder* source = root->FindParentOf(dragId);
    if (!target || !source) return false;
    std::unique_ptr<CNamed> moving;
    if (copy) {
        moving = r->Duplicate();
        if (!moving) return false;
        moving->SetName(CopyNameIn(*target, moving->GetName()));
    } else {
        // Ids are compared only within one project, since two projects can use the same number for
        // different resources.
        if (dragId == dropId && root == dropRoot) return false;
        if (target == source) return false;
        // A folder dropped into its own subtree would leave the tree.
        if (r->GetType() == kTypeFolder && (target == r || static_cast<CFolder*>(r)->FindById(target->GetID(), true)) &&
            root == dropRoot) {
            return false;
        }
        moving = source->RemoveChild(dragId);
        if (!moving) return false;
    }
    // No project holds one id twice: what arrives from another project is numbered afresh.
    if (root != dropRoot) GiveFreshIds(*moving);
    target->AddChild(std::move(moving));
    // A move changes the source project, a copy only the receiving one; a move within one project
    // touches it once.
    if (!copy) Touch(root);
    if (root != dropRoot || copy) Touch(dropRoot);
    return true;
}
