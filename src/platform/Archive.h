// The archive: the little-endian byte stream that carries projects and clipboard blocks.
//
// Strings are stored as bytes; the program treats them as UTF-8. The wide form some writers
// produce (UTF-16 code units) is accepted on reading and converted to UTF-8.
//
// Everything read is checked against the bytes that remain before it is used or allocated;
// a short or malformed stream throws CArchiveException and the caller refuses the whole read.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Object.h"

class CDaxlabDoc;

class CArchiveException : public std::runtime_error {
public:
    explicit CArchiveException(const std::string& what, size_t truncatedAt = SIZE_MAX)
        : std::runtime_error(what), truncatedAt(truncatedAt) {}
    // Where the bytes ran out, when that is the fault; SIZE_MAX otherwise.
    size_t truncatedAt;
};

// Where a loading archive pulls its bytes from, in order.
class CArchiveSource {
public:
    virtual ~CArchiveSource() = default;
    // Reads up to n bytes into p; answers how many, 0 at the end. Throws CArchiveException
    // when reading fails.
    virtual size_t Read(void* p, size_t n) = 0;
};

class CArchive {
public:
    // A storing archive that collects its bytes in memory.
    explicit CArchive(CDaxlabDoc* document = nullptr);
    // A loading archive over `size` bytes at `data` (not copied: they must outlive it).
    CArchive(const uint8_t* data, size_t size, CDaxlabDoc* document = nullptr);
    // A loading archive over the `size` bytes `source` gives (it must outlive the archive),
    // pulled as they are read: small items through a window, large blocks straight into
    // their destination, so that the bytes are copied once.
    CArchive(CArchiveSource& source, size_t size, CDaxlabDoc* document = nullptr);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    CDaxlabDoc* GetDocument() const { return m_document; }

    // Storing: the bytes written so far.
    const std::vector<uint8_t>& Bytes() const { return m_out; }
    std::vector<uint8_t> TakeBytes() { return std::move(m_out); }

    // Loading: bytes not yet read; throws unless at least n remain.
    size_t Remaining() const { return m_size - m_pos; }
    void Require(size_t n) const;
    // Throws unless `count` items of at least `minBytesEach` bytes can still follow.
    void RequireItems(uint64_t count, size_t minBytesEach) const;

    // Primitives.
    void WriteByte(uint8_t v) { m_out.push_back(v); }
    void WriteWord(uint16_t v) { WriteRaw(&v, 2); }
    void WriteDWord(uint32_t v) { WriteRaw(&v, 4); }
    void WriteInt(int32_t v) { WriteRaw(&v, 4); }
    void WriteFloat(float v) { WriteRaw(&v, 4); }
    void WriteDouble(double v) { WriteRaw(&v, 8); }
    void WriteRaw(const void* p, size_t n);

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    int32_t ReadInt() { return static_cast<int32_t>(ReadDWord()); }
    float ReadFloat();
    double ReadDouble();
    void ReadRaw(void* p, size_t n);

    // Counts: below 0xFFFF one WORD, else WORD 0xFFFF and a DWORD.
    void WriteCount(uint32_t n);
    uint32_t ReadCount();

    void WriteString(const std::string& s);
    std::string ReadString();

    // Object references. Writing an object new to the stream writes its class reference
    // and its body; one already written is referred to by index.
    void WriteObject(const CObject* obj);
    // Reads an object reference whose class derives from `base`. A new object is created
    // and read; the caller owns it. Answers null for "no object". A reference to an object
    // already read in this stream is refused: the stored forms never share ownership.
    std::unique_ptr<CObject> ReadObject(const ClassInfo& base);
    template <class T>
    std::unique_ptr<T> ReadObjectOf() {
        return std::unique_ptr<T>(static_cast<T*>(ReadObject(T::classInfo).release()));
    }

    // The stored schema of the object whose body is being read, taken once: the call
    // resets it to 0xFFFFFFFF.
    uint32_t GetObjectSchema();
    void SetObjectSchema(uint32_t schema) { m_objectSchema = schema; }

    // When set, every resource read takes a fresh id instead of its stored one (pasting).
    void SetFreshIds(bool fresh) { m_freshIds = fresh; }
    bool GetFreshIds() const { return m_freshIds; }

    // Deepest nesting of objects accepted while reading.
    static constexpr int kMaxDepth = 512;

private:
    struct LoadedClass {
        const ClassInfo* info;
        uint32_t storedSchema;
    };
    void WriteClassRef(const ClassInfo& info);
    uint32_t NextIndex();
    [[noreturn]] void Fail(const char* why) const;
    // Makes the next n bytes (already required) readable at Current().
    void Fill(size_t n);
    const uint8_t* Current() const { return m_data + (m_pos - m_dataStart); }

    bool m_storing;
    CDaxlabDoc* m_document;
    std::vector<uint8_t> m_out;
    // Loading: m_data holds the bytes from position m_dataStart on, m_dataLength of them
    // (all of them without a source).
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    size_t m_dataStart = 0, m_dataLength = 0;
    CArchiveSource* m_source = nullptr;
    std::vector<uint8_t> m_window;
    uint32_t m_objectSchema = 0xFFFFFFFF;
    int m_depth = 0;
    bool m_freshIds = false;

    // One index counter per stream, shared by classes and objects; 0 means none.
    uint32_t m_nextIndex = 1;
    std::map<const CObject*, uint32_t> m_writtenObjects;
    std::map<const ClassInfo*, uint32_t> m_writtenClasses;
    // Reading: index -> class entry (objects are recorded as present but not addressable).
    std::map<uint32_t, LoadedClass> m_loadedClasses;
};
