// Undoable operations: the base, its result codes and Run, and the composite groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

class CDaxlabDoc;
class CNamed;

// Result codes of Do, Undo, Redo and Run.
enum OpResult : int {
    kOpDone = 0,
    kOpFailed = 1,     // failed or refused, or a kind that is never recorded
    kOpNotFound = 2,   // a resource it needs was not found
    kOpNoDocument = 3, // no document, or nothing saved to restore
};

class COperation : public CObject {
public:
    explicit COperation(CNamed* target);
    COperation(CDaxlabDoc* document, uint32_t targetId);
    ~COperation() override = default;

    // The display name from the string table; answers 1 and leaves `text` when the id is 0.
    virtual int GetName(std::string& text) const;
    virtual uint32_t GetNameID() const { return 4041; }
    virtual int Undo() { return 0; }
    virtual int Do() { return 0; }
    virtual int Redo() { return 0; }

    CNamed* GetTarget() const;
    CDaxlabDoc* GetDoc() const { return m_document; }
    uint32_t GetTargetId() const { return m_targetId; }

    // Does the operation and, when it succeeds, records it in the document's undo list,
    // marks the document modified and stamps the target and its folder. The list owns the
    // operation only when this answers 0; on any other answer the operation is deleted.
    static int Run(std::unique_ptr<COperation> op);

protected:
    CDaxlabDoc* m_document;
    uint32_t m_targetId;
};

class COpGroup : public COperation {
public:
    using COperation::COperation;
    ~COpGroup() override;
    int Undo() override;
    int Redo() override;

    // Does one sub-operation; kept when it succeeds, else held as the last failed one.
    int AddAndDo(std::unique_ptr<COperation> sub);
    const std::vector<std::unique_ptr<COperation>>& SubOperations() const { return m_subs; }
    const COperation* LastFailed() const { return m_lastFailed.get(); }

protected:
    std::vector<std::unique_ptr<COperation>> m_subs;
    std::unique_ptr<COperation> m_lastFailed;
};

class COpNamedGroup : public COpGroup {
public:
    using COpGroup::COpGroup;
    uint32_t GetNameID() const override { return m_nameId; }
    int Do() override { return 0; }
    virtual int SetNameID(uint32_t id) {
        m_nameId = id;
        return 0;
    }

protected:
    uint32_t m_nameId = 0;
};

// The Edit menu texts of the undo list: "&Undo <name>\tCtrl+Z" or a disabled "&Undo".
std::string UndoMenuText(const CDaxlabDoc& doc, bool& enabled);
std::string RedoMenuText(const CDaxlabDoc& doc, bool& enabled);
