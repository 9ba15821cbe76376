// The common base of every project resource, the base of resources with an attached chart,
// the process-wide id counter and the resource type codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"

class CDaxlabDoc;
class CFolder;

// Resource type codes.
enum ResourceType : int {
    kTypeGenerator = 0,
    kTypeDataSet = 1,
    kTypeChart = 2,
    kTypeEnclosure = 3,
    kTypeNetwork = 4,
    kTypeRoom = 5,
    kTypeDriver = 6,
    kTypeFolder = 7,
    kTypeAny = 10000,  // filters: any type (and any data kind)
};

// The string id of a type's word ("signal", "dataset", ...); 0 for other codes.
uint32_t TypeWordId(int type);
std::string TypeWord(int type);

class CNamed : public CObject {
    CALV_DECLARE_CLASS(CNamed)
public:
    enum : uint32_t { kFlagReadOnly = 1, kFlagSystem = 2 };

    CNamed();
    // A copy is a new resource: it takes a fresh id. Assignment copies the fields but keeps
    // the target's id, so that no two live resources ever share one by accident.
    CNamed(const CNamed& other);
    CNamed& operator=(const CNamed& other);
    ~CNamed() override;

    void Serialize(CArchive& ar) override;

    virtual int GetType() const { return 0; }
    // A new resource of the same class holding a copy of this one, with a fresh id.
    virtual std::unique_ptr<CNamed> Duplicate() const { return nullptr; }
    virtual CDaxlabDoc* GetDocument() const;
    virtual int Import(const std::string& path) { return 0; }
    virtual int Export(const std::string& path) { return 0; }
    // The export dialog's default extension and filter; an empty extension: no export.
    virtual void GetFileFilter(std::string& defaultExtension, std::string& filter) const {}
    // Copies name, description, root pointer and both times; id and flags stay.
    virtual void CopyFrom(const CNamed& source);
    virtual size_t GetObjectSize(bool recursive) const { return GetClassInfo().size; }
    // The data kind that `IsType` compares for datasets (the dataset overrides it).
    virtual int GetDataKind() const { return -1; }

    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    void SetName(const std::string& name) { m_name = name; }
    void SetDescription(const std::string& text) { m_description = text; }

    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id);
    int32_t GetCreated() const { return m_created; }
    int32_t GetModified() const { return m_modified; }
    void SetCreated(int32_t t) { m_created = t; }
    void SetModified(int32_t t) { m_modified = t; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool IsReadOnly() const { return m_flags & kFlagReadOnly; }
    bool IsSystem() const { return (m_flags & kFlagSystem) != 0; }
    uint32_t GetLoadedSchema() const { return m_loadedSchema; }

    CFolder* GetRoot() const { return m_root; }
    void SetRoot(CFolder* root) { m_root = root; }

    // Lookups through the project's root folder.
    CNamed* FindById(uint32_t id) const;
    CFolder* GetParent() const;
    CNamed* FindByName(const std::string& name, bool wholeProject) const;
    // The folder searched by FindOrCreate and the result operations: this resource when
    // it is a folder, else its parent.
    CFolder* GetOwnFolder() const;
    CNamed* FindOrCreate(const std::string& name, int type);
    std::string GetFullName() const;
    void MarkModified();
    void GetDateStrings(std::string& created, std::string& modified) const;
    void UpdateDocument();
    bool IsType(int type, int kind) const;

    // The process-wide id counter.
    static uint32_t NextId();
    static void NoteLoadedId(uint32_t id);
    static uint32_t GetIdCounter();
    static void SetIdCounter(uint32_t value);

protected:
    std::string m_name;
    std::string m_description;
    uint32_t m_id;
    int32_t m_created;
    int32_t m_modified;
    uint32_t m_flags = 0;
    CFolder* m_root = nullptr;
    uint32_t m_loadedSchema = 0xFFFFFFFF;
};

// A resource with an attached chart, rebuilt on demand and never stored here. The chart
// model derives from CNamed, so it is held through that base.
class CGraphed : public CNamed {
    CALV_DECLARE_CLASS(CGraphed)
public:
    CGraphed();
    ~CGraphed() override;
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNamed& source) override;
    // Builds the attached chart from the resource's data; `source` is an optional resource
    // to build from. Base: builds nothing, answers 0.
    virtual int CreateChart(CNamed* source) { return 0; }

    CNamed* GetChartObject() const { return m_chart.get(); }
    // With a chart given the attached chart becomes a copy of it; with none it is deleted.
    void SetChart(const CNamed* chart);
    void AdoptChart(std::unique_ptr<CNamed> chart) { m_chart = std::move(chart); }

protected:
    std::unique_ptr<CNamed> m_chart;
};

// Registers the classes of the project core with the class registry.
void RegisterCoreClasses();
