// Run-time class records: every persistent class names itself, its base, its schema and
// how to make an empty one, so that the archive can create objects from stored names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class CArchive;
class CObject;

struct ClassInfo {
    const char* name;          // as written in class records
    const ClassInfo* base;     // null for CObject
    uint32_t schema;           // the low 16 bits are written
    bool versionable;          // accepts other stored schemas
    size_t size;               // fixed per-class memory estimate
    CObject* (*create)();      // null when the class cannot be created by name

    bool IsDerivedFrom(const ClassInfo& other) const;
};

class CObject {
public:
    static const ClassInfo classInfo;
    virtual ~CObject() = default;
    virtual const ClassInfo& GetClassInfo() const { return classInfo; }
    virtual void Serialize(CArchive&) {}
    bool IsKindOf(const ClassInfo& info) const { return GetClassInfo().IsDerivedFrom(info); }
};

// Declares the class record inside a class body.
#define CALV_DECLARE_CLASS(cls)                                             \
public:                                                                     \
    static const ClassInfo classInfo;                                       \
    const ClassInfo& GetClassInfo() const override { return classInfo; }

// Defines the class record of a class that can be created by name.
#define CALV_IMPLEMENT_CLASS(cls, basecls, schemaNo, isVersionable, sizeEstimate)          \
    const ClassInfo cls::classInfo{#cls, &basecls::classInfo, schemaNo, isVersionable,  \
                                   sizeEstimate, []() -> CObject* { return new cls; }};

// Defines the class record of an abstract class (never created by name).
#define CALV_IMPLEMENT_ABSTRACT_CLASS(cls, basecls, schemaNo, sizeEstimate) \
    const ClassInfo cls::classInfo{#cls, &basecls::classInfo, schemaNo, false, sizeEstimate, nullptr};

// Name -> class, and resource type code -> class. Filled explicitly at start-up (the app
// registers every class; tests register what they use).
class ClassRegistry {
public:
    static ClassRegistry& Instance();

    void Register(const ClassInfo& info);
    // Also registers the class as the one that resource type `typeCode` creates.
    void RegisterType(int typeCode, const ClassInfo& info);

    const ClassInfo* Find(const std::string& name) const;
    const ClassInfo* FindType(int typeCode) const;
    // A new object of the class that the type code selects; null when none is registered.
    CObject* CreateType(int typeCode) const;

private:
    std::map<std::string, const ClassInfo*> m_byName;
    std::map<int, const ClassInfo*> m_byType;
};
