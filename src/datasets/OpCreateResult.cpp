/*
 * Computes a dataset from a target and stores it as a separate named dataset. Do picks the
 * resource to name it after, has one sub-operation find or create the dataset, then calls the
 * subclass's Calculate to fill it. Only the id of the result is kept, so each GetResult call looks
 * it up afresh in the document.
 */
#include "datasets/OpCreateResult.h"

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetStrings.h"
#include "resources/Strings.h"

COpCreateResult::COpCreateResult(CNamed* target) : COpGroup(target) {}

uint32_t COpCreateResult::GetNameID() const { return dsstr::kUnknown; }
uint32_t COpCreateResult::GetSuffixID() const { return dsstr::kUnknown; }

// The flag is kept beside the id so that a source deleted before Do makes Do fail, not fall back
// to naming the result after the target.
void COpCreateResult::SetSource(CNamed* source) {
    m_hasSource = source != nullptr;
    m_sourceId = source ? source->GetID() : 0;
}

CDataSet* COpCreateResult::GetTargetDataSet() const {
    CNamed* t = GetTarget();
    return t && t->IsKindOf(CDataSet::classInfo) ? static_cast<CDataSet*>(t) : nullptr;
}

CDataSet* COpCreateResult::GetResult() const {
    if (!m_document || m_resultId == 0) return nullptr;
    CNamed* found = m_document->FindObject(m_resultId);
    return found && found->IsKindOf(CDataSet::classInfo) ? static_cast<CDataSet*>(found) : nullptr;
}

int COpCreateResult::Do() {
    if (!m_document) return kOpFailed;
    CNamed* naming = m_hasSource ? m_document->FindObject(m_sourceId) : GetTarget();
    if (!naming) return kOpFailed;
    // A resource named Run1 and a suffix Avg give Run1.Avg.
    const std::string name = naming->GetName() + "." + LoadString(GetSuffixID());
    auto find = std::make_unique<COpFindOrCreate>(naming, name, kTypeDataSet);
    // Taken before the move empties find, since the id is read from the operation after it has
    // run.
    COpFindOrCreate* finder = find.get();
    if (AddAndDo(std::move(find)) != kOpDone) return kOpFailed;
    m_resultId = finder->GetResultId();
    CDataSet* result = GetResult();
    if (!result) return kOpFailed;
    CFolder* parent = result->GetParent();
    // The test against 0 keeps a parent with id 0 from matching when the document's system folder
    // id is 0.
    if (parent && parent->GetID() == m_document->GetSystemFolderId() && m_document->GetSystemFolderId() != 0) {
        // System results are scratch data: written directly, not kept for undo.
        Calculate(*result);
        result->MarkModified();
    } else {
        std::unique_ptr<CDataSet> copy = result->DuplicateDataSet();
        if (!copy) return kOpFailed;
        // Calculate works on the copy, so on failure the copy is dropped and the dataset found
        // above keeps its contents.
        if (Calculate(*copy) != 0) return kOpNotFound;
        copy->MarkModified();
        if (AddAndDo(std::make_unique<COpEdit>(result, std::move(copy))) != kOpDone) return kOpFailed;
    }
    m_document->UpdateAllViews(nullptr, m_resultId, nullptr);
    return kOpDone;
}

COpCreateResult2::COpCreateResult2(CNamed* target, CDataSet* operand) : COpCreateResult(target) {
    m_operand.Set(operand);
}

CDataSet* COpCreateResult2::SetOperand(CDataSet* operand) {
    m_operand.Set(operand);
    return operand;
}
