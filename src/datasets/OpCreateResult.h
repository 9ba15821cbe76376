// Bases of the operations that compute a dataset from their target into a dataset named
// after the target (or another resource) plus a point and a suffix, found or created beside
// it. Outside the "System" folder the new contents are an undoable edit.
#pragma once

#include <cstdint>

#include "core/Operation.h"
#include "datasets/OpModify.h"

class CDataSet;
class CNamed;

class COpCreateResult : public COpGroup {
public:
    explicit COpCreateResult(CNamed* target);
    uint32_t GetNameID() const override;
    int Do() override;

    virtual uint32_t GetSuffixID() const;
    // Computes the result from the target; 0 for success. The dataset already has the
    // result's name, id and place, which it keeps.
    virtual int Calculate(CDataSet& result) = 0;

    // The result dataset, looked up by id; null before Do or when it is gone.
    CDataSet* GetResult() const;
    uint32_t GetResultId() const { return m_resultId; }
    // The resource after which the result is named and beside which it is placed.
    void SetSource(CNamed* source);

protected:
    CDataSet* GetTargetDataSet() const;

private:
    uint32_t m_resultId = 0;
    uint32_t m_sourceId = 0;
    bool m_hasSource = false;
};

class COpCreateResult2 : public COpCreateResult {
public:
    COpCreateResult2(CNamed* target, CDataSet* operand);
    CDataSet* GetOperand() const { return m_operand.Get(m_document); }
    CDataSet* SetOperand(CDataSet* operand);

private:
    COperandRef m_operand;
};
