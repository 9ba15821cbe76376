// A resource holding an ordered list of child resources, which it owns.
#pragma once

#include <memory>
#include <vector>

#include "core/Named.h"

class CFolder : public CNamed {
    CALV_DECLARE_CLASS(CFolder)
public:
    CFolder();
    ~CFolder() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kTypeFolder; }
    std::unique_ptr<CNamed> Duplicate() const override;
    CDaxlabDoc* GetDocument() const override;
    void CopyFrom(const CNamed& source) override;
    size_t GetObjectSize(bool recursive) const override;

    // Appends the resource and sets its root (and, for a folder, its subtree's) to ours.
    void AddChild(std::unique_ptr<CNamed> resource);
    // Takes `id` out of the folder below this one that holds it; the caller owns it.
    std::unique_ptr<CNamed> RemoveChild(uint32_t id);
    void DeleteChild(uint32_t id);
    // Adds the resource to the folder `id` names, or to the parent of the resource it names.
    void AddToFolder(uint32_t id, std::unique_ptr<CNamed> resource);

    CNamed* FindById(uint32_t id, bool recursive) const;
    CNamed* FindByName(const std::string& name, bool recursive) const;
    CFolder* FindParentOf(uint32_t id) const;
    CNamed* GetChild(int index) const;
    int GetChildCount(bool recursive) const;
    int CountOfType(int type) const;
    // Position of child `id` in this folder, or -1.
    int IndexOfChild(uint32_t id) const;
    // Puts `resource` in at `index` (clamped to the child range).
    void InsertChild(int index, std::unique_ptr<CNamed> resource);

    const std::vector<std::unique_ptr<CNamed>>& Children() const { return m_children; }

    void SetDocument(CDaxlabDoc* doc) { m_document = doc; }
    // Deletes this folder's children and takes over those of `other`.
    void TakeChildrenFrom(CFolder& other);
    // Sets the root pointer of this folder's whole subtree.
    void SetSubtreeRoot(CFolder* root);

private:
    std::vector<std::unique_ptr<CNamed>> m_children;
    CDaxlabDoc* m_document = nullptr;
};
