/*
 * Makes an in-place change undoable by keeping whole copies of the target. Do copies it, calls the
 * subclass's Perform, and copies it again; Undo and Redo first run the group's own step, then
 * write the matching copy over the target. COperandRef separately tracks a second dataset that an
 * operation only reads.
 */
#include "datasets/OpModify.h"

#include "core/DaxlabDoc.h"
#include "core/Named.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetStrings.h"

COpSnapshot::COpSnapshot(CNamed* target) : COpGroup(target) {}
COpSnapshot::~COpSnapshot() = default;

uint32_t COpSnapshot::GetNameID() const { return dsstr::kEditProperties; }

CDataSet* COpSnapshot::GetTargetDataSet() const {
    CNamed* t = GetTarget();
    return t && t->IsKindOf(CDataSet::classInfo) ? static_cast<CDataSet*>(t) : nullptr;
}

int COpSnapshot::Do() {
    CNamed* target = GetTarget();
    if (!target) return kOpNotFound;
    m_before = target->Duplicate();
    // Nothing is put back on this path, so a Perform that fails must leave the target unchanged.
    if (Perform() != 0) return kOpNotFound;
    // Perform may have replaced the target (a sub-operation), so look it up again.
    target = GetTarget();
    if (!target) return kOpNotFound;
    m_after = target->Duplicate();
    target->UpdateDocument();
    return kOpDone;
}

// Copies the contents into the existing target, so the saved copy stays available for later
// rounds. A missing target or copy is skipped and still counts as done.
int COpSnapshot::Restore(const std::unique_ptr<CNamed>& copy) {
    CNamed* target = GetTarget();
    if (target && copy) {
        target->CopyFrom(*copy);
        target->UpdateDocument();
    }
    return kOpDone;
}

int COpSnapshot::Undo() {
    COpGroup::Undo();
    return Restore(m_before);
}

int COpSnapshot::Redo() {
    COpGroup::Redo();
    return Restore(m_after);
}

void COperandRef::Set(CDataSet* dataset) {
    m_pointer = dataset;
    m_id = dataset ? dataset->GetID() : 0;
    m_inProject = dataset && dataset->GetRoot() != nullptr && dataset->GetDocument() != nullptr;
}

CDataSet* COperandRef::Get(const CDaxlabDoc* document) const {
    if (!m_pointer) return nullptr;
    // A dataset outside the project is reached by its bare pointer, so its owner must keep it
    // alive.
    if (!m_inProject) return m_pointer;
    CNamed* found = document ? document->FindObject(m_id) : nullptr;
    return found && found->IsKindOf(CDataSet::classInfo) ? static_cast<CDataSet*>(found) : nullptr;
}

COpModify2::COpModify2(CNamed* target, CDataSet* operand) : COpModify(target) { m_operand.Set(operand); }

CDataSet* COpModify2::SetOperand(CDataSet* operand) {
    m_operand.Set(operand);
    return operand;
}
