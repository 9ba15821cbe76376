/*
 * Runs undoable operations and hands the successful ones to their document's undo list. An
 * operation keeps its target's id instead of a pointer and looks it up on each use, since doing
 * and undoing can take objects out of the tree. Groups call Do on their sub-operations directly,
 * so these are not recorded one by one.
 */
#include "core/Operation.h"

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "resources/Strings.h"

COperation::COperation(CNamed* target)
    : m_document(target ? target->GetDocument() : nullptr), m_targetId(target ? target->GetID() : 0) {}

COperation::COperation(CDaxlabDoc* document, uint32_t targetId)
    : m_document(document), m_targetId(targetId) {}

int COperation::GetName(std::string& text) const {
    uint32_t id = GetNameID();
    if (id == 0) return 1;
    text = LoadString(id);
    return 0;
}

CNamed* COperation::GetTarget() const {
    return m_document ? m_document->FindObject(m_targetId) : nullptr;
}

int COperation::Run(std::unique_ptr<COperation> op) {
    if (!op) return kOpFailed;
    CDaxlabDoc* doc = op->m_document;
    if (!doc) return kOpNoDocument;
    int r = op->Do();
    if (r != kOpDone) return r;
    // Read before the move below, which leaves op empty.
    uint32_t targetId = op->m_targetId;
    doc->PushUndo(std::move(op));
    doc->SetModifiedFlag(true);
    // Looked up only after Do, because an operation such as a cut has removed its target by now; a
    // null result skips the stamping.
    if (CNamed* target = doc->FindObject(targetId)) {
        target->MarkModified();
        if (target->GetType() != kTypeFolder) {
            if (CFolder* parent = target->GetParent()) parent->MarkModified();
        }
    }
    return kOpDone;
}

// Subs are released newest first, an order the vector's own destructor does not promise.
COpGroup::~COpGroup() {
    while (!m_subs.empty()) m_subs.pop_back();
    m_lastFailed.reset();
}

int COpGroup::AddAndDo(std::unique_ptr<COperation> sub) {
    // A pointer obtained from LastFailed ends here, even when sub is null.
    m_lastFailed.reset();
    if (!sub) return kOpFailed;
    int r = sub->Do();
    if (r == kOpDone) {
        m_subs.push_back(std::move(sub));
    } else {
        m_lastFailed = std::move(sub);
    }
    return r;
}

int COpGroup::Undo() {
    // Newest first, since a later sub may build on what an earlier one did; the first failure ends
    // the walk.
    for (auto it = m_subs.rbegin(); it != m_subs.rend(); ++it) {
        int r = (*it)->Undo();
        if (r != kOpDone) return r;
    }
    return kOpDone;
}

int COpGroup::Redo() {
    for (auto& sub : m_subs) {
        int r = sub->Redo();
        if (r != kOpDone) return r;
    }
    return kOpDone;
}

namespace {
std::string MenuText(const COperation* op, const char* label, const char* accel, bool& enabled) {
    enabled = op != nullptr;
    if (!op) return label;
    std::string name;
    op->GetName(name);
    return std::string(label) + " " + name + "\t" + accel;
}
}  // namespace

std::string UndoMenuText(const CDaxlabDoc& doc, bool& enabled) {
    return MenuText(doc.GetUndoOp(), "&Undo", "Ctrl+Z", enabled);
}

std::string RedoMenuText(const CDaxlabDoc& doc, bool& enabled) {
    return MenuText(doc.GetRedoOp(), "&Redo", "Ctrl+Y", enabled);
}
