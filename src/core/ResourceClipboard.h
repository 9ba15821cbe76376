// Resources on the system clipboard in the "Calvenor Resource" format: the type code, then
// the resource's stored form. Copy is never recorded; cut and paste are undoable.
#pragma once

#include <memory>

#include "core/Operation.h"

class CNamed;

extern const char* const kResourceClipboardFormat;

// Puts the resource on the clipboard; 0 on success, 1 on failure.
int CopyResourceToClipboard(CNamed& resource, CDaxlabDoc* document);

class COpCopy : public COperation {
public:
    explicit COpCopy(CNamed* target) : COperation(target) {}
    uint32_t GetNameID() const override { return 4009; }
    int Do() override;  // always 1: a copy is never recorded
    int Undo() override { return 0; }
    int Redo() override { return Do(); }
};

class COpCut : public COperation {
public:
    explicit COpCut(CNamed* target) : COperation(target) {}
    uint32_t GetNameID() const override { return 4011; }
    int Do() override;
    int Redo() override { return Do(); }
    int Undo() override;

private:
    std::unique_ptr<CNamed> m_held;
    uint32_t m_folderId = 0;
};

class COpPaste : public COperation {
public:
    explicit COpPaste(CNamed* target) : COperation(target) {}
    uint32_t GetNameID() const override { return 4033; }
    int Do() override;
    int Undo() override;
    int Redo() override;
    uint32_t GetPastedId() const { return m_pastedId; }

private:
    uint32_t m_pastedId = 0;
    uint32_t m_folderId = 0;
    std::unique_ptr<CNamed> m_held;
};

// Makes `name` unique in the whole project of `resource` (which is in the tree): the name
// itself when free, else name.1, name.2, ...
std::string UniqueProjectName(CNamed& resource, std::string name);
