// The operations every resource kind uses: rename, delete, add, edit by copy, find or
// create a named result, and the Make Chart group.
#pragma once

#include <memory>
#include <string>

#include "core/Operation.h"

class CNamed;

// Do and Undo are the same step with a different name, so both names are kept for the operation's
// whole life.
class COpRename : public COperation {
public:
    COpRename(CNamed* target, const std::string& newName);
    uint32_t GetNameID() const override { return 4036; }
    int Do() override;
    int Redo() override { return Do(); }
    int Undo() override;

private:
    int Apply(const std::string& name);
    std::string m_oldName;
    std::string m_newName;
};

class COpDelete : public COperation {
public:
    explicit COpDelete(CNamed* target) : COperation(target) {}
    uint32_t GetNameID() const override { return 4013; }
    int Do() override;
    int Redo() override { return Do(); }
    int Undo() override;

    // Shared with the cut operation: puts a held resource back into its folder.
    static int PutBack(CDaxlabDoc* doc, std::unique_ptr<CNamed>& held, uint32_t folderId,
                       uint32_t targetId);

private:
    // Set only while the resource is out of the project. If the operation is destroyed in that
    // state, the resource goes with it.
    std::unique_ptr<CNamed> m_held;
    // The parent's id, recorded anew by each Do, since a redo may find the resource in another
    // folder.
    uint32_t m_folderId = 0;
};

// The reverse of COpDelete: it owns the resource before Do and after Undo, and the project owns it
// in between. Redo adds the same object, so its id stays the same.
class COpNewObject : public COperation {
public:
    COpNewObject(CNamed* target, std::unique_ptr<CNamed> resource);
    uint32_t GetNameID() const override { return 4019; }
    int Do() override;
    int Redo() override { return Do(); }
    int Undo() override;
    uint32_t GetResourceId() const { return m_resourceId; }

private:
    std::unique_ptr<CNamed> m_held;
    // 0 until Do has run; Undo refuses to act on 0.
    uint32_t m_resourceId = 0;
};

class COpEdit : public COperation {
public:
    COpEdit(CNamed* target, std::unique_ptr<CNamed> newCopy);
    uint32_t GetNameID() const override { return 4006; }
    int Do() override;
    int Redo() override { return Do(); }
    int Undo() override;

private:
    // Both copies are only read by Do and Undo, never moved out, so the two can alternate any
    // number of times.
    std::unique_ptr<CNamed> m_saved;
    std::unique_ptr<CNamed> m_new;
};

class COpFindOrCreate : public COpGroup {
public:
    COpFindOrCreate(CNamed* target, const std::string& name, int type);
    int Do() override;
    CNamed* GetResult() const;
    uint32_t GetResultId() const { return m_resultId; }

private:
    std::string m_name;
    int m_type;
    // Set both when an existing resource is found and when one is made; 0 means no result yet.
    uint32_t m_resultId = 0;
};

class COpMakeChart : public COpNamedGroup {
public:
    COpMakeChart(CDaxlabDoc* document, uint32_t datasetId) : COpNamedGroup(document, datasetId) {
        // m_nameId belongs to a base class, so it has to be assigned here and not in the
        // initializer list.
        m_nameId = 6135;
    }
};
