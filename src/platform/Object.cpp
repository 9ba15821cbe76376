/*
 * Walks class records up their base links, and keeps two lookup tables, by name and by type code,
 * through which objects are created.
 */
#include "platform/Object.h"

const ClassInfo CObject::classInfo{"CObject", nullptr, 0xFFFF, false, 4, nullptr};

bool ClassInfo::IsDerivedFrom(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        // Records are compared by address, not by name; a class counts as derived from itself.
        if (c == &other) return true;
    }
    return false;
}

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

// Only the address is kept, so the record must outlive its use here; a second record of the same
// name replaces the first.
void ClassRegistry::Register(const ClassInfo& info) { m_byName[info.name] = &info; }

void ClassRegistry::RegisterType(int typeCode, const ClassInfo& info) {
    Register(info);
    m_byType[typeCode] = &info;
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::FindType(int typeCode) const {
    auto it = m_byType.find(typeCode);
    return it == m_byType.end() ? nullptr : it->second;
}

CObject* ClassRegistry::CreateType(int typeCode) const {
    const ClassInfo* info = FindType(typeCode);
    return info && info->create ? info->create() : nullptr;
}
