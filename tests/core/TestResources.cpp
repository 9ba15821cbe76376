/*
 * Gives the core tests two resource classes whose own state is a single integer, enough to show
 * whether copying and storing work. Duplicate builds a fresh object and fills it through CopyFrom;
 * CopyFrom and Serialize both run the CGraphed part first. RegisterTestResources ties the classes
 * to their type codes.
 */
#include "TestResources.h"

CALV_IMPLEMENT_CLASS(CTestData, CGraphed, 226, false, 108)
CALV_IMPLEMENT_CLASS(CTestGen, CGraphed, 2, true, 240)

std::unique_ptr<CNamed> CTestData::Duplicate() const {
    auto copy = std::make_unique<CTestData>();
    copy->CopyFrom(*this);
    return copy;
}

void CTestData::CopyFrom(const CNamed& source) {
    CGraphed::CopyFrom(source);
    // A source of another class hands over just its common part, and value stays as it was.
    if (auto* d = dynamic_cast<const CTestData*>(&source)) value = d->value;
}

void CTestData::Serialize(CArchive& ar) {
    CGraphed::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteInt(value);
    else
        value = ar.ReadInt();
}

std::unique_ptr<CNamed> CTestGen::Duplicate() const {
    auto copy = std::make_unique<CTestGen>();
    copy->CopyFrom(*this);
    return copy;
}

void CTestGen::CopyFrom(const CNamed& source) {
    CGraphed::CopyFrom(source);
    if (auto* g = dynamic_cast<const CTestGen*>(&source)) value = g->value;
}

void CTestGen::Serialize(CArchive& ar) {
    CGraphed::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(value);
    } else if (GetLoadedSchema() >= 2) {
        // Schema 1 holds no value here. Reading one anyway would consume bytes that belong to
        // whatever follows, so value keeps what it had, 7 in a new object.
        value = ar.ReadInt();
    }
}

void RegisterTestResources() {
    ClassRegistry::Instance().RegisterType(kTypeDataSet, CTestData::classInfo);
    ClassRegistry::Instance().RegisterType(kTypeGenerator, CTestGen::classInfo);
}
