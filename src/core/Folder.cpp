/*
 * Holds the project tree: a folder owns its children in order, and a folder among them holds
 * further children, so lookups, counts and removal recurse through subfolders. Every child carries
 * a root pointer copied from its folder; through it a resource reaches the document and finds its
 * parent. Whatever puts children in must therefore set that pointer, down through nested folders
 * too. Adding hands ownership to the list and removing hands it back to the caller.
 */
#include "core/Folder.h"

#include "core/DaxlabDoc.h"

CALV_IMPLEMENT_CLASS(CFolder, CNamed, 236, false, 64)

CFolder::CFolder() = default;

// A vector leaves the order in which it destroys its elements unspecified; popping them one by one
// fixes it.
CFolder::~CFolder() {
    // Last to first.
    while (!m_children.empty()) m_children.pop_back();
}

// The count comes first, then one object reference per child. Loading collects the children in a
// local list, so an exception part way leaves the old children in place, though the base fields
// have already been replaced.
void CFolder::Serialize(CArchive& ar) {
    CNamed::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(m_children.size()));
        for (const auto& child : m_children) ar.WriteObject(child.get());
    } else {
        uint32_t n = ar.ReadCount();
        ar.RequireItems(n, 2);  // every reference takes at least one word
        // No reserve: nested folders could each claim a count as large as the bytes left,
        // so the array grows only with the children actually read.
        std::vector<std::unique_ptr<CNamed>> children;
        for (uint32_t i = 0; i < n; ++i) {
            auto child = ar.ReadObjectOf<CNamed>();
            // The other methods dereference children without a null test, so an empty reference
            // must not get into the list.
            if (!child) throw CArchiveException("empty child reference");
            children.push_back(std::move(child));
        }
        while (!m_children.empty()) m_children.pop_back();
        m_children = std::move(children);
        // With a document every resource read has already taken its root; walking the
        // subtree again at every level would cost depth x size on a deep file.
        if (m_root && !ar.GetDocument()) SetSubtreeRoot(m_root);
    }
}

// The new folder comes from the default constructor and CopyFrom leaves flags alone, so a
// duplicate starts with flags 0.
std::unique_ptr<CNamed> CFolder::Duplicate() const {
    auto copy = std::make_unique<CFolder>();
    copy->CopyFrom(*this);
    return copy;
}

CDaxlabDoc* CFolder::GetDocument() const {
    if (m_document) return m_document;
    // A root may point to itself; without the second test this call would recurse forever.
    if (m_root && m_root != this) return m_root->GetDocument();
    return nullptr;
}

// The base copy has already set m_root to the source's root, and the copied children receive that
// same pointer. A source that is not a folder leaves this one empty.
void CFolder::CopyFrom(const CNamed& source) {
    CNamed::CopyFrom(source);
    if (&source == this) return;
    while (!m_children.empty()) m_children.pop_back();
    if (source.GetType() != kTypeFolder) return;
    const auto& src = static_cast<const CFolder&>(source);
    for (const auto& child : src.m_children) {
        // Children whose class answers null from Duplicate are left out, so the copy can be
        // shorter than the source.
        if (auto dup = child->Duplicate()) {
            dup->SetRoot(m_root);
            if (dup->GetType() == kTypeFolder) static_cast<CFolder*>(dup.get())->SetSubtreeRoot(m_root);
            m_children.push_back(std::move(dup));
        }
    }
}

// A folder counts 64 for itself; one holding two empty subfolders gives 64 + 64 + 64 = 192 when
// recursive and 64 when not.
size_t CFolder::GetObjectSize(bool recursive) const {
    size_t size = 64;
    if (recursive) {
        for (const auto& child : m_children) size += child->GetObjectSize(true);
    }
    return size;
}

// This folder's own root pointer is not touched; callers set it separately.
void CFolder::SetSubtreeRoot(CFolder* root) {
    for (const auto& child : m_children) {
        child->SetRoot(root);
        if (child->GetType() == kTypeFolder) static_cast<CFolder*>(child.get())->SetSubtreeRoot(root);
    }
}

void CFolder::AddChild(std::unique_ptr<CNamed> resource) {
    if (!resource) return;
    resource->SetRoot(m_root);
    if (resource->GetType() == kTypeFolder) static_cast<CFolder*>(resource.get())->SetSubtreeRoot(m_root);
    m_children.push_back(std::move(resource));
}

void CFolder::InsertChild(int index, std::unique_ptr<CNamed> resource) {
    if (!resource) return;
    if (index < 0) index = 0;
    // With three children, index 9 becomes 3 and appends, while -1 has become 0 and puts the
    // resource first.
    if (index > static_cast<int>(m_children.size())) index = static_cast<int>(m_children.size());
    resource->SetRoot(m_root);
    if (resource->GetType() == kTypeFolder) static_cast<CFolder*>(resource.get())->SetSubtreeRoot(m_root);
    m_children.insert(m_children.begin() + index, std::move(resource));
}

// The search covers the whole subtree but never matches this folder itself. The resource taken out
// keeps its old root pointer until it is added somewhere again.
std::unique_ptr<CNamed> CFolder::RemoveChild(uint32_t id) {
    CFolder* holder = FindParentOf(id);
    if (!holder) return nullptr;
    for (auto it = holder->m_children.begin(); it != holder->m_children.end(); ++it) {
        if ((*it)->GetID() == id) {
            std::unique_ptr<CNamed> out = std::move(*it);
            holder->m_children.erase(it);
            return out;
        }
    }
    return nullptr;
}

void CFolder::DeleteChild(uint32_t id) { RemoveChild(id).reset(); }

// Ownership is taken in every case: when the id is unknown the resource is destroyed on return.
void CFolder::AddToFolder(uint32_t id, std::unique_ptr<CNamed> resource) {
    CNamed* at = FindById(id, true);
    if (!at) return;
    if (at->GetType() == kTypeFolder) {
        static_cast<CFolder*>(at)->AddChild(std::move(resource));
    } else if (CFolder* parent = FindParentOf(id)) {
        parent->AddChild(std::move(resource));
    }
}

// Direct children are all tested before any subfolder is entered, so a direct match wins over a
// nested one.
CNamed* CFolder::FindById(uint32_t id, bool recursive) const {
    if (id == m_id) return const_cast<CFolder*>(this);
    for (const auto& child : m_children) {
        if (child->GetID() == id) return child.get();
    }
    if (recursive) {
        for (const auto& child : m_children) {
            if (child->GetType() == kTypeFolder) {
                if (CNamed* r = static_cast<CFolder*>(child.get())->FindById(id, true)) return r;
            }
        }
    }
    return nullptr;
}

// Unlike FindById, this does not test the folder itself. Names need not be unique; the first match
// in list order wins.
CNamed* CFolder::FindByName(const std::string& name, bool recursive) const {
    for (const auto& child : m_children) {
        if (child->GetName() == name) return child.get();
    }
    if (recursive) {
        for (const auto& child : m_children) {
            if (child->GetType() == kTypeFolder) {
                if (CNamed* r = static_cast<CFolder*>(child.get())->FindByName(name, true)) return r;
            }
        }
    }
    return nullptr;
}

// Answers null for this folder's own id, which is why the root has no parent.
CFolder* CFolder::FindParentOf(uint32_t id) const {
    for (const auto& child : m_children) {
        if (child->GetID() == id) return const_cast<CFolder*>(this);
    }
    for (const auto& child : m_children) {
        if (child->GetType() == kTypeFolder) {
            if (CFolder* r = static_cast<CFolder*>(child.get())->FindParentOf(id)) return r;
        }
    }
    return nullptr;
}

CNamed* CFolder::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

// A subfolder counts as one plus its contents: a chart beside a subfolder of two charts gives 2 +
// 2 = 4.
int CFolder::GetChildCount(bool recursive) const {
    int n = static_cast<int>(m_children.size());
    if (recursive) {
        for (const auto& child : m_children) {
            if (child->GetType() == kTypeFolder) n += static_cast<CFolder*>(child.get())->GetChildCount(true);
        }
    }
    return n;
}

int CFolder::CountOfType(int type) const {
    int n = 0;
    for (const auto& child : m_children) {
        if (child->GetType() == type) {
            ++n;
        } else if (child->GetType() == kTypeFolder) {
            n += static_cast<CFolder*>(child.get())->CountOfType(type);
        }
    }
    return n;
}

int CFolder::IndexOfChild(uint32_t id) const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->GetID() == id) return static_cast<int>(i);
    }
    return -1;
}

void CFolder::TakeChildrenFrom(CFolder& other) {
    while (!m_children.empty()) m_children.pop_back();
    // Only the pointers move, so the children stay at the same addresses with the same ids.
    m_children = std::move(other.m_children);
    other.m_children.clear();
    // The moved children still carry the root pointer of the other folder and would look up their
    // document and parent through it.
    SetSubtreeRoot(m_root);
}
