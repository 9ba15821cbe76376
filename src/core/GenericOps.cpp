/*
 * Changes the project through operations that can be undone and redone. Each keeps what it needs
 * to reverse itself: a name, a copy, or the resource itself, whose ownership passes between the
 * project tree and the operation. Folders and results are remembered by id and looked up again
 * when needed. Views are notified after a change has been made.
 */
#include "core/GenericOps.h"

#include "core/DaxlabDoc.h"
#include "core/Folder.h"

namespace {
void Notify(CDaxlabDoc* doc, uint32_t id) {
    if (doc) doc->UpdateAllViews(nullptr, id, nullptr);
}
}  // namespace

// The old name is read here, so the operation must be built before the name changes. The modified
// time is set here too; Apply touches only the name.
COpRename::COpRename(CNamed* target, const std::string& newName)
    : COperation(target), m_newName(newName) {
    if (target) {
        m_oldName = target->GetName();
        target->MarkModified();
    }
}

// A target that no longer exists is passed over and still answers kOpDone.
int COpRename::Apply(const std::string& name) {
    if (CNamed* target = GetTarget()) {
        target->SetName(name);
        Notify(m_document, target->GetID());
    }
    return kOpDone;
}

int COpRename::Do() { return Apply(m_newName); }
int COpRename::Undo() { return Apply(m_oldName); }

int COpDelete::Do() {
    if (!m_document) return kOpFailed;
    CNamed* target = GetTarget();
    if (!target) return kOpFailed;
    CFolder* parent = target->GetParent();
    if (!parent) return kOpFailed;  // the root has no folder and cannot be deleted
    m_folderId = parent->GetID();
    // From here the operation owns the resource, so it survives outside the tree with its id and
    // can be put back.
    m_held = parent->RemoveChild(target->GetID());
    if (!m_held) return kOpFailed;
    m_document->CloseResourceFrame(m_targetId);
    Notify(m_document, m_targetId);
    return kOpDone;
}

// `held` is a reference and is moved from only once the folder has been found, so after a failure
// the caller still owns the resource.
int COpDelete::PutBack(CDaxlabDoc* doc, std::unique_ptr<CNamed>& held, uint32_t folderId,
                       uint32_t targetId) {
    if (!held) return kOpNoDocument;
    if (!doc) return kOpNotFound;
    CNamed* folder = doc->FindObject(folderId);
    if (!folder || folder->GetType() != kTypeFolder) return kOpFailed;
    // AddChild appends: deleting A from A, B, C and undoing gives B, C, A.
    static_cast<CFolder*>(folder)->AddChild(std::move(held));
    Notify(doc, targetId);
    return kOpDone;
}

int COpDelete::Undo() { return PutBack(m_document, m_held, m_folderId, m_targetId); }

COpNewObject::COpNewObject(CNamed* target, std::unique_ptr<CNamed> resource)
    : COperation(target), m_held(std::move(resource)) {}

int COpNewObject::Do() {
    if (!m_document || !m_held) return kOpFailed;
    CNamed* target = GetTarget();
    if (!target) return kOpFailed;
    CFolder* folder = target->GetOwnFolder();
    if (!folder) return kOpFailed;
    // The id must be read before the move, which leaves m_held null. That null also makes a second
    // Do without an Undo fail.
    m_resourceId = m_held->GetID();
    folder->AddChild(std::move(m_held));
    Notify(m_document, m_resourceId);
    return kOpDone;
}

int COpNewObject::Undo() {
    if (!m_document) return kOpNotFound;
    if (!m_document->FindObject(m_resourceId) || m_resourceId == 0) return kOpNotFound;
    // Removal starts at the root folder, so the resource is found even if it now sits in another
    // folder.
    m_held = m_document->GetRootFolder().RemoveChild(m_resourceId);
    if (!m_held) return kOpNotFound;
    Notify(m_document, m_resourceId);
    return kOpDone;
}

COpEdit::COpEdit(CNamed* target, std::unique_ptr<CNamed> newCopy)
    : COperation(target), m_new(std::move(newCopy)) {
    if (target) m_saved = target->Duplicate();
    // CopyFrom carries the times along, so Do gives the target this new time and Undo brings back
    // the saved one.
    if (m_new) m_new->MarkModified();
}

int COpEdit::Do() {
    if (!m_saved || !m_new) return kOpFailed;
    if (CNamed* target = GetTarget()) {
        // CopyFrom also copies the root pointer; a copy with no root would otherwise cut the
        // target off from its project.
        m_new->SetRoot(target->GetRoot());
        target->CopyFrom(*m_new);
        Notify(m_document, target->GetID());
    }
    return kOpDone;
}

int COpEdit::Undo() {
    if (CNamed* target = GetTarget()) {
        if (m_saved) target->CopyFrom(*m_saved);
        Notify(m_document, target->GetID());
    }
    return kOpDone;
}

COpFindOrCreate::COpFindOrCreate(CNamed* target, const std::string& name, int type)
    : COpGroup(target), m_name(name), m_type(type) {}

int COpFindOrCreate::Do() {
    CNamed* target = GetTarget();
    if (!target) return kOpNotFound;
    CFolder* folder = target->GetOwnFolder();
    if (!folder) return kOpFailed;
    CNamed* found = folder->FindByName(m_name, false);
    if (found && found->GetType() == m_type) {
        m_resultId = found->GetID();
        return kOpDone;
    }
    CNamed* made = target->FindOrCreate(m_name, m_type);
    if (!made) return kOpFailed;
    m_resultId = made->GetID();
    // FindOrCreate has already put the new resource in the folder. It is taken out again so that
    // COpNewObject adds it and its creation can be undone.
    std::unique_ptr<CNamed> resource = folder->RemoveChild(m_resultId);
    return AddAndDo(std::make_unique<COpNewObject>(target, std::move(resource)));
}

CNamed* COpFindOrCreate::GetResult() const {
    return m_document && m_resultId ? m_document->FindObject(m_resultId) : nullptr;
}
