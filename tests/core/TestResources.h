// Small resource classes for the core tests: a dataset-like resource with one stored value
// and a versionable generator-like one, registered as type codes 1 and 0.
#pragma once

#include <memory>
#include <string>

#include "core/Folder.h"
#include "support/TestEnv.h"

class CTestData : public CGraphed {
    CALV_DECLARE_CLASS(CTestData)
public:
    int GetType() const override { return kTypeDataSet; }
    std::unique_ptr<CNamed> Duplicate() const override;
    void CopyFrom(const CNamed& source) override;
    void Serialize(CArchive& ar) override;
    int32_t value = 0;
};

// Schema 2; schema 1 files lack the value.
class CTestGen : public CGraphed {
    CALV_DECLARE_CLASS(CTestGen)
public:
    int GetType() const override { return kTypeGenerator; }
    std::unique_ptr<CNamed> Duplicate() const override;
    void CopyFrom(const CNamed& source) override;
    void Serialize(CArchive& ar) override;
    int32_t value = 7;
};

void RegisterTestResources();

template <class T>
T* AddTo(CFolder& folder, const std::string& name, uint32_t flags = 0) {
    auto r = std::make_unique<T>();
    r->SetName(name);
    r->SetFlags(flags);
    T* raw = r.get();
    folder.AddChild(std::move(r));
    return raw;
}

// Every test of the core starts from a clean environment with the test classes registered.
class CoreTest : public EnvTest {
protected:
    CoreTest() { RegisterTestResources(); }
};
