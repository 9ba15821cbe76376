// Bases of the operations that change a resource in place: the resource is copied before
// and after the change, and Undo and Redo put those copies back.
#pragma once

#include <memory>

#include "core/Operation.h"

class CDataSet;
class CNamed;

class COpSnapshot : public COpGroup {
public:
    explicit COpSnapshot(CNamed* target);
    ~COpSnapshot() override;
    uint32_t GetNameID() const override;
    int Do() override;
    int Undo() override;
    int Redo() override;

    // Shows the operation's dialog and takes its values; 1 means go on.
    virtual int QueryParameters() = 0;
    virtual uint32_t GetDialogID() const = 0;
    // Changes the target; 0 for success.
    virtual int Perform() = 0;

    const CNamed* GetBefore() const { return m_before.get(); }
    const CNamed* GetAfter() const { return m_after.get(); }

protected:
    // The target as a dataset, or null.
    CDataSet* GetTargetDataSet() const;

private:
    int Restore(const std::unique_ptr<CNamed>& copy);
    std::unique_ptr<CNamed> m_before;
    std::unique_ptr<CNamed> m_after;
};

class COpModify : public COpSnapshot {
public:
    using COpSnapshot::COpSnapshot;
};

// A second dataset that an operation reads. One that lives in the project is looked up by
// id when it is used, so a deleted one is seen as gone rather than read after it was freed.
class COperandRef {
public:
    void Set(CDataSet* dataset);
    CDataSet* Get(const CDaxlabDoc* document) const;

private:
    CDataSet* m_pointer = nullptr;
    uint32_t m_id = 0;
    bool m_inProject = false;
};

class COpModify2 : public COpModify {
public:
    COpModify2(CNamed* target, CDataSet* operand);
    CDataSet* GetOperand() const { return m_operand.Get(m_document); }
    CDataSet* SetOperand(CDataSet* operand);

private:
    COperandRef m_operand;
};
