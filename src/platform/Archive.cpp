/*
 * Stores and loads a binary stream of numbers, strings and nested objects. A storing archive
 * appends to a buffer; a loading one reads from memory or through a window over a source, with
 * Require checking what is left and Fill bringing the bytes into reach. Classes and objects draw
 * their indices from one shared counter, so ReadObject has to take them in the order WriteObject
 * gave them out.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kClassTag = 0x8000;
constexpr uint32_t kBigClassTag = 0x80000000u;
// One below 0x7FFF, which announces a 32-bit tag. A class index of 0x7FFF would also give 0x8000 |
// 0x7FFF = 0xFFFF, the new-class tag.
constexpr uint32_t kMaxSmallIndex = 0x7FFE;
constexpr size_t kMaxClassName = 63;

// Six bits go into each trailing byte and the rest into the lead byte: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

CArchive::CArchive(CDaxlabDoc* document) : m_storing(true), m_document(document) {}

CArchive::CArchive(const uint8_t* data, size_t size, CDaxlabDoc* document)
    : m_storing(false), m_document(document), m_data(data), m_size(size), m_dataLength(size) {}

CArchive::CArchive(CArchiveSource& source, size_t size, CDaxlabDoc* document)
    : m_storing(false), m_document(document), m_size(size), m_source(&source) {}

namespace {
// The window a source is read through, and the size from which a block bypasses it.
constexpr size_t kWindowBytes = 64 * 1024;
constexpr size_t kDirectBytes = 16 * 1024;
}  // namespace

// Makes n bytes from m_pos on contiguous at Current(), without moving m_pos. Pointers into the
// window from before may be stale afterwards. With a window of 65536 bytes and m_pos at 65530,
// asking for 8 moves the last 6 to the front and reads on.
void CArchive::Fill(size_t n) {
    const size_t offset = m_pos - m_dataStart;
    if (offset + n <= m_dataLength) return;
    if (!m_source) Fail("unexpected end of archive");
    // The unread rest moves to the window's start, then more follows it.
    const size_t keep = m_dataLength - offset;
    std::vector<uint8_t> grown;
    const size_t capacity = std::max(kWindowBytes, n);
    if (m_window.size() < capacity) grown.resize(capacity);
    uint8_t* to = grown.empty() ? m_window.data() : grown.data();
    // The ranges may overlap within one window, hence memmove. It runs before the swap, while
    // m_data still points at the old bytes.
    if (keep) std::memmove(to, m_data + offset, keep);
    if (!grown.empty()) m_window.swap(grown);
    m_data = m_window.data();
    m_dataStart = m_pos;
    m_dataLength = keep;
    while (m_dataLength < n) {
        // Limited by the window's free space and by the archive's end, so bytes of the source
        // beyond m_size stay unread. The source may deliver less than asked, hence the loop.
        const size_t room = std::min(m_window.size() - m_dataLength, m_size - (m_dataStart + m_dataLength));
        const size_t got = m_source->Read(m_window.data() + m_dataLength, room);
        if (got == 0) throw CArchiveException("unexpected end of archive", m_dataStart + m_dataLength);
        m_dataLength += got;
    }
}

void CArchive::Fail(const char* why) const { throw CArchiveException(why); }

void CArchive::Require(size_t n) const {
    if (m_storing) Fail("unexpected end of archive");
    // Subtracting keeps a huge n from wrapping around, as m_pos + n could.
    if (n > m_size - m_pos) throw CArchiveException("unexpected end of archive", m_size);
}

void CArchive::RequireItems(uint64_t count, size_t minBytesEach) const {
    if (m_storing) return;
    if (minBytesEach == 0) minBytesEach = 1;
    // Lets a loader reject a count before allocating for it. Dividing avoids an overflowing
    // product: with 10 bytes left and 4 per item, at most 2 items pass.
    if (count > (m_size - m_pos) / minBytesEach) throw CArchiveException("count exceeds the archive", m_size);
}

void CArchive::WriteRaw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    // Bytes go out as they lie in memory, so numbers take the host's byte order.
    m_out.insert(m_out.end(), b, b + n);
}

void CArchive::ReadRaw(void* p, size_t n) {
    Require(n);
    if (n == 0) return;
    const size_t held = m_dataLength - (m_pos - m_dataStart);
    if (!m_source || n < kDirectBytes || n <= held) {
        Fill(n);
        std::memcpy(p, Current(), n);
        m_pos += n;
        return;
    }
    // A large block beyond the window: what the window holds, then the rest straight from
    // the source; the window is used up.
    auto* out = static_cast<uint8_t*>(p);
    if (held) std::memcpy(out, Current(), held);
    size_t done = held;
    while (done < n) {
        const size_t got = m_source->Read(out + done, n - done);
        if (got == 0) throw CArchiveException("unexpected end of archive", m_pos + done);
        done += got;
    }
    m_pos += n;
    // The source now stands at m_pos, so the empty window must start there for the next Fill to
    // compute a correct offset.
    m_dataStart = m_pos;
    m_dataLength = 0;
}

uint8_t CArchive::ReadByte() {
    uint8_t v;
    ReadRaw(&v, 1);
    return v;
}
uint16_t CArchive::ReadWord() {
    uint16_t v;
    ReadRaw(&v, 2);
    return v;
}
uint32_t CArchive::ReadDWord() {
    uint32_t v;
    ReadRaw(&v, 4);
    return v;
}
float CArchive::ReadFloat() {
    float v;
    ReadRaw(&v, 4);
    return v;
}
double CArchive::ReadDouble() {
    double v;
    ReadRaw(&v, 8);
    return v;
}

void CArchive::WriteCount(uint32_t n) {
    // 0xFFFF marks the long form, so a count of 65535 itself is written as the marker and four
    // more bytes.
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(n);
    }
}

uint32_t CArchive::ReadCount() {
    uint16_t w = ReadWord();
    if (w != 0xFFFF) return w;
    return ReadDWord();
}

void CArchive::WriteString(const std::string& s) {
    size_t n = s.size();
    // Lengths up to 254 take one byte and those up to 65533 a marker and a word: 300 gives FF,
    // then 0x012C. From 65534 on a double word is used, because 0xFFFE and 0xFFFF are markers when
    // read back.
    if (n < 255) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(n));
    }
    WriteRaw(s.data(), n);
}

std::string CArchive::ReadString() {
    bool wide = false;
    uint32_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFE) {
            // Wide form: the length follows again in its three forms.
            wide = true;
            n = ReadByte();
            if (n == 0xFF) {
                n = ReadWord();
                if (n == 0xFFFF) n = ReadDWord();
            }
        } else if (n == 0xFFFF) {
            n = ReadDWord();
        }
    }
    if (!wide) {
        // Checked before Fill, which would otherwise enlarge the window to a length the archive
        // cannot hold.
        Require(n);
        Fill(n);
        std::string s(reinterpret_cast<const char*>(Current()), n);
        m_pos += n;
        return s;
    }
    RequireItems(n, 2);
    std::string s;
    s.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t u = ReadWord();
        // Looks at the next unit without consuming it: D83D DE00 combines to 0x1F600, while a unit
        // that is no low surrogate is left for the next round. The test on i keeps the look inside
        // the string.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
            uint16_t lo;
            Fill(2);
            std::memcpy(&lo, Current(), 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                m_pos += 2;
                ++i;
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            } else {
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;  // an unpaired surrogate
        }
        AppendUtf8(s, u);
    }
    return s;
}

uint32_t CArchive::NextIndex() {
    // Keeps bit 31 of an index free, since that bit marks a class in a 32-bit tag.
    if (m_nextIndex >= 0x7FFFFFFF) Fail("too many objects in one archive");
    return m_nextIndex++;
}

void CArchive::WriteClassRef(const ClassInfo& info) {
    auto it = m_writtenClasses.find(&info);
    if (it != m_writtenClasses.end()) {
        uint32_t c = it->second;
        if (c <= kMaxSmallIndex) {
            WriteWord(static_cast<uint16_t>(kClassTag | c));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | c);
        }
        return;
    }
    std::string name = info.name;
    WriteWord(kNewClassTag);
    WriteWord(static_cast<uint16_t>(info.schema & 0xFFFF));
    WriteWord(static_cast<uint16_t>(name.size()));
    WriteRaw(name.data(), name.size());
    // Numbered once its header is written, ahead of the object that follows, just as ReadObject
    // does.
    m_writtenClasses[&info] = NextIndex();
}

void CArchive::WriteObject(const CObject* obj) {
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    auto it = m_writtenObjects.find(obj);
    if (it != m_writtenObjects.end()) {
        uint32_t n = it->second;
        if (n <= kMaxSmallIndex) {
            WriteWord(static_cast<uint16_t>(n));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(n);
        }
        return;
    }
    WriteClassRef(obj->GetClassInfo());
    // Numbered before the body, so objects nested in it get later indices and a reference back to
    // this one finds it.
    m_writtenObjects[obj] = NextIndex();
    const_cast<CObject*>(obj)->Serialize(*this);
}

std::unique_ptr<CObject> CArchive::ReadObject(const ClassInfo& base) {
    uint16_t w = ReadWord();
    const ClassInfo* info = nullptr;
    uint32_t storedSchema = 0xFFFFFFFF;
    if (w == kNewClassTag) {
        uint16_t schema = ReadWord();
        uint16_t len = ReadWord();
        if (len > kMaxClassName) Fail("class name too long");
        std::string name(len, '\0');
        ReadRaw(name.data(), len);
        info = ClassRegistry::Instance().Find(name);
        if (!info || !info->create) Fail("unknown class");
        // A versionable class gets the stored schema to act on; any other must match the current
        // one exactly.
        if (info->versionable) {
            storedSchema = schema;
        } else if ((info->schema & 0xFFFF) != schema) {
            Fail("unexpected schema");
        }
        m_loadedClasses[NextIndex()] = LoadedClass{info, storedSchema};
    } else {
        uint32_t tag;
        if (w == kBigObjectTag) {
            tag = ReadDWord();
        } else {
            // Moves the class bit to bit 31, so short and long tags read alike from here on:
            // 0x8003 becomes 0x80000003.
            tag = (static_cast<uint32_t>(w & 0x8000) << 16) | (w & 0x7FFF);
        }
        if (tag == 0) return nullptr;
        if (!(tag & kBigClassTag)) {
            // A back reference to an object already read.
            Fail("shared object reference");
        }
        uint32_t c = tag & 0x7FFFFFFF;
        auto it = m_loadedClasses.find(c);
        if (it == m_loadedClasses.end()) Fail("bad class index");
        info = it->second.info;
        storedSchema = it->second.storedSchema;
    }
    if (!info->IsDerivedFrom(base)) Fail("object of an unexpected class");
    if (m_depth >= kMaxDepth) Fail("objects nested too deeply");
    std::unique_ptr<CObject> obj(info->create());
    NextIndex();  // the object takes the next index before its body is read
    // Loading a nested object sets its own schema, so the enclosing object's value is kept here
    // and put back afterwards.
    uint32_t saved = m_objectSchema;
    m_objectSchema = storedSchema;
    ++m_depth;
    // Lowers the depth on a throw from Serialize as well.
    struct DepthGuard {
        int& d;
        ~DepthGuard() { --d; }
    } guard{m_depth};
    obj->Serialize(*this);
    m_objectSchema = saved;
    return obj;
}

// Gives the schema once per object; a second call returns 0xFFFFFFFF, as for a class that is not
// versionable.
uint32_t CArchive::GetObjectSchema() {
    uint32_t s = m_objectSchema;
    m_objectSchema = 0xFFFFFFFF;
    return s;
}
