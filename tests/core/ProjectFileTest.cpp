// The project file's byte format and the document's load and save.
#include <gtest/gtest.h>

#include <fstream>

#include "core/DaxlabDoc.h"
#include "core/GenericOps.h"
#include "core/Folder.h"
#include "platform/Archive.h"
#include "support/TestEnv.h"

namespace {

// Builds the expected hex text for one CNamed body. `nameHex` has to carry its own length byte, as
// in "04 52 6f 6f 74" for "Root". Both times are the bytes 00 ca 9a 3b, so the comparison depends
// on the test clock standing at 0x3b9aca00, which is 1000000000.
std::string CNamedFieldsHex(const std::string& nameHex, uint32_t id, uint32_t flags) {
    // name, empty description, id, created, modified (the fixed clock), flags
    char buf[128];
    // The DWORDs go out low byte first, so flags 3 become "03 00 00 00". Everything after the name
    // takes 51 characters, which leaves room for 76 characters of `nameHex` (25 name bytes
    // including the length). snprintf would cut a longer text short and the comparison would then
    // fail.
    std::snprintf(buf, sizeof buf, "%s 00 %02x %02x %02x %02x 00 ca 9a 3b 00 ca 9a 3b %02x %02x %02x %02x",
                  nameHex.c_str(), id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF, id >> 24, flags & 0xFF,
                  (flags >> 8) & 0xFF, (flags >> 16) & 0xFF, flags >> 24);
    return buf;
}

class ProjectFileTest : public EnvTest {};

TEST_F(ProjectFileTest, EmptyProjectGoldenBytes) {
    CDaxlabDoc doc;
    // The id is read from the document instead of being fixed in the expected bytes, so the test
    // does not depend on which id the constructor hands out.
    uint32_t systemId = doc.GetSystemFolderId();
    // d3 04 is the version word 1235 (0x04D3), followed by three zero DWORDs. The root's fields
    // come next with no class tag of their own, then the child count 01 00. The one child starts
    // with ff ff for a new class, schema ec 00 (236), name length 07 00 and "CFolder", then its
    // fields and its own child count of 0.
    std::string expected = "d3 04 00 00 00 00 00 00 00 00 00 00 00 00 " +
                           CNamedFieldsHex("04 52 6f 6f 74", 0, 3) +
                           " 01 00 ff ff ec 00 07 00 43 46 6f 6c 64 65 72 " +
                           CNamedFieldsHex("06 53 79 73 74 65 6d", systemId, 3) + " 00 00";
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    EXPECT_EQ(Hex(bytes), expected);
    WriteFuzzSeed("fuzz_project", "empty.cvd", bytes);
}

}  // namespace

// ---- archive encoding and the project file beyond the empty project ----

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "TestResources.h"

namespace {

class ArchiveTest : public CoreTest {};

// Runs `write` on an empty archive and returns just the bytes it produced, so the encoding tests
// can compare a single item without any header around it.
std::vector<uint8_t> Stored(const std::function<void(CArchive&)>& write) {
    CArchive ar;
    write(ar);
    return ar.TakeBytes();
}

// Lengths up to 254 take one byte, 255 to 65533 take ff and a WORD, and larger ones take ff, ff ff
// and a DWORD. The WORD form has to stop before 65534, because ff fe ff is the mark that opens a
// wide string. The cases sit on both sides of each switch.
TEST_F(ArchiveTest, StringLengthForms) {
    struct Case {
        size_t length;
        const char* prefix;
    } cases[] = {
        {0, "00"},
        {254, "fe"},
        {255, "ff ff 00"},
        {65533, "ff fd ff"},
        {65534, "ff ff ff fe ff 00 00"},
    };
    for (const Case& c : cases) {
        const std::string s(c.length, 'x');
        std::vector<uint8_t> bytes = Stored([&](CArchive& ar) { ar.WriteString(s); });
        const std::string prefix = c.prefix;
        // Each byte is two hex digits, with a space between bytes, so "ff ff 00" has 8 characters
        // and (8 + 1) / 3 gives 3 bytes.
        const size_t prefixBytes = (prefix.size() + 1) / 3;
        // The size must be asserted first, since the next line takes an iterator `prefixBytes`
        // into the vector.
        ASSERT_EQ(bytes.size(), prefixBytes + c.length) << c.length;
        EXPECT_EQ(Hex(std::vector<uint8_t>(bytes.begin(), bytes.begin() + prefixBytes)), prefix) << c.length;
        CArchive in(bytes.data(), bytes.size());
        EXPECT_EQ(in.ReadString(), s) << c.length;
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// A count is one WORD up to 65534. The value 0xFFFF is the escape for a DWORD that follows, so
// 65535 itself already needs the long form. 70000 is 0x00011170 and is stored as ff ff 70 11 01
// 00.
TEST_F(ArchiveTest, CountForms) {
    struct Case {
        uint32_t count;
        const char* hex;
    } cases[] = {{0, "00 00"}, {65534, "fe ff"}, {65535, "ff ff ff ff 00 00"}, {70000, "ff ff 70 11 01 00"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(Hex(bytes), c.hex);
        CArchive in(bytes.data(), bytes.size());
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST_F(ArchiveTest, WideStringsAreReadAsUtf8) {
    // "A", e-acute, a surrogate pair (U+1F600) and an unpaired high surrogate.
    std::vector<uint8_t> bytes = FromHex("ff fe ff 05 41 00 e9 00 3d d8 00 de 00 d8");
    // The length byte 05 counts UTF-16 units, not characters: the surrogate pair takes two of the
    // five. The lone surrogate at the end has no UTF-8 form and is expected back as U+FFFD, the
    // bytes ef bf bd.
    CArchive in(bytes.data(), bytes.size());
    EXPECT_EQ(in.ReadString(), "A\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd");
    EXPECT_EQ(in.Remaining(), 0u);

    // The long length form inside the wide form, and a wide length past the end.
    std::vector<uint8_t> longForm = FromHex("ff fe ff ff ff ff 01 00 00 00 41 00");
    // After the wide mark ff fe ff the length uses the same escapes as a narrow string: ff, then
    // ff ff, then the DWORD 1, so a single unit 41 00 follows.
    CArchive in2(longForm.data(), longForm.size());
    EXPECT_EQ(in2.ReadString(), "A");
    // Length 0x10 promises 16 units, or 32 bytes, while 2 are present. The read has to throw
    // instead of returning a shortened string.
    std::vector<uint8_t> shortWide = FromHex("ff fe ff 10 41 00");
    CArchive in3(shortWide.data(), shortWide.size());
    EXPECT_THROW(in3.ReadString(), CArchiveException);
}

// Past index 32766 class and object references take the long form: WORD 0x7FFF and a DWORD.
TEST_F(ArchiveTest, LongIndexFormsAndTheRememberedSchema) {
    // Classes and objects share one numbering that starts at 1. One class and 32767 objects use up
    // 1 to 32768, which pushes the next class past the short form's limit. The objects stay alive
    // in the vector, so every address written to the archive is distinct.
    std::vector<std::unique_ptr<CTestData>> data(32767);
    for (auto& d : data) d = std::make_unique<CTestData>();
    CTestGen gen1, gen2;
    CArchive out;
    for (auto& d : data) out.WriteObject(d.get());  // class 1, objects 2 .. 32768
    out.WriteObject(&gen1);                         // class 32769, object 32770
    // `mark` is where gen2's record starts. Its class is already known under index 32769 (0x8001),
    // so the record opens with ff 7f and the DWORD 0x80008001, whose top bit says that this is a
    // class index.
    const size_t mark = out.Bytes().size();
    out.WriteObject(&gen2);
    // Writing an object a second time stores just a reference. data[0] has index 2 and fits the
    // short form 02 00, while gen1 has index 32770 and needs ff 7f 02 80 00 00. Together these are
    // the last 8 bytes checked below.
    out.WriteObject(data[0].get());
    out.WriteObject(&gen1);
    const std::vector<uint8_t>& bytes = out.Bytes();
    EXPECT_EQ(Hex(std::vector<uint8_t>(bytes.begin() + mark, bytes.begin() + mark + 6)), "ff 7f 01 80 00 80");
    EXPECT_EQ(Hex(std::vector<uint8_t>(bytes.end() - 8, bytes.end())), "02 00 ff 7f 02 80 00 00");

    // Reading: a versionable class stored with an older schema keeps it for every later
    // object of the class, also one that names the class in the long form.
    CArchive in0;
    // The stream is put together by hand because WriteObject would store the current schema and
    // pick the short class form. Tag, schema 1, name length and the 8 name bytes make a 14-byte
    // class record.
    in0.WriteWord(0xFFFF);
    in0.WriteWord(1);
    in0.WriteWord(8);
    in0.WriteRaw("CTestGen", 8);
    // Calling Serialize directly writes the body alone, without a class tag, so it can follow the
    // handmade record.
    gen1.Serialize(in0);
    in0.WriteWord(0x7FFF);
    in0.WriteDWord(0x80000001u);
    gen2.Serialize(in0);
    std::vector<uint8_t> stream = in0.TakeBytes();
    // Schema 1 has no value: drop the stored ints (after each 18-byte CNamed body).
    stream.erase(stream.begin() + 14 + 18, stream.begin() + 14 + 22);
    // The second value is addressed from the end of the stream, so the erase above, which shifts
    // everything behind it, does not disturb this one.
    stream.erase(stream.end() - 4, stream.end());
    CArchive in(stream.data(), stream.size());
    auto a = in.ReadObjectOf<CTestGen>();
    auto b = in.ReadObjectOf<CTestGen>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetLoadedSchema(), 1u);
    EXPECT_EQ(b->GetLoadedSchema(), 1u);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(in.GetObjectSchema(), 0xFFFFFFFFu);  // nothing left over outside a body
}

// A project with a second folder, nested folders and resources of both test classes.
void BuildNestedTree(CDaxlabDoc& doc) {
    CFolder& root = doc.GetRootFolder();
    CFolder* a = AddTo<CFolder>(root, "A");
    CTestData* d = AddTo<CTestData>(*a, "Woofer");
    d->value = -5;
    d->SetDescription(std::string(300, 'd'));
    CFolder* b = AddTo<CFolder>(*a, "B", CNamed::kFlagReadOnly);
    AddTo<CTestGen>(*b, "Measurement")->value = 11;
    AddTo<CTestData>(root, "Top")->value = 3;
    doc.SetChannelDifferenceId(d->GetID());
    doc.SetMicResponseId(7);
    doc.SetAmpReferenceId(8);
}

// The second CFolder is tagged 01 80, the WORD 0x8001: class bit 0x8000 plus index 1, which
// CFolder received when the System folder was written. The root takes no index, or this number
// would be different.
TEST_F(ArchiveTest, SecondFolderRefersToItsClassByIndex) {
    CDaxlabDoc doc;
    CFolder* a = AddTo<CFolder>(doc.GetRootFolder(), "A");
    std::string expected = "d3 04 00 00 00 00 00 00 00 00 00 00 00 00 " + CNamedFieldsHex("04 52 6f 6f 74", 0, 3) +
                           " 02 00 ff ff ec 00 07 00 43 46 6f 6c 64 65 72 " +
                           CNamedFieldsHex("06 53 79 73 74 65 6d", doc.GetSystemFolderId(), 3) + " 00 00 01 80 " +
                           CNamedFieldsHex("01 41", a->GetID(), 0) + " 00 00";
    EXPECT_EQ(Hex(doc.SaveToBytes()), expected);
}

TEST_F(ArchiveTest, NestedTreeReadsBackIdentical) {
    CDaxlabDoc doc;
    BuildNestedTree(doc);
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    WriteFuzzSeed("fuzz_project", "nested.cvd", bytes);

    CDaxlabDoc back;
    ASSERT_TRUE(back.LoadFromBytes(bytes.data(), bytes.size()));
    // Saving the loaded copy and comparing bytes covers every stored field at once. The checks
    // that follow cover what the bytes can't show.
    EXPECT_EQ(Hex(back.SaveToBytes()), Hex(bytes));
    EXPECT_EQ(back.GetSystemFolderId(), doc.GetSystemFolderId());
    EXPECT_EQ(back.GetMicResponseId(), 7u);
    EXPECT_EQ(back.GetAmpReferenceId(), 8u);
    CNamed* gen = back.GetRootFolder().FindByName("Measurement", true);
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(static_cast<CTestGen*>(gen)->value, 11);
    // Root and document must be those of `back`, which proves that the load links new objects into
    // its own tree down to the third level.
    EXPECT_EQ(gen->GetRoot(), &back.GetRootFolder());
    EXPECT_EQ(gen->GetDocument(), &back);
    EXPECT_TRUE(gen->GetParent()->IsReadOnly());
    // Filling the tree during a load must not count as an edit.
    EXPECT_FALSE(back.IsModified());
}

// Turns a current file into the older layout by hand and checks that it loads with a zero
// amplifier reference and is saved in the current layout.
TEST_F(ArchiveTest, Version1234ReadsWithoutAmplifierReferenceAndIsWrittenAs1235) {
    CDaxlabDoc doc;
    BuildNestedTree(doc);
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    // Old layout: version 1234 and no amplifier-reference DWORD.
    bytes[0] = 0xd2;
    // The version word and the first two DWORDs take bytes 0 to 9, so the third DWORD lies at 10
    // to 13.
    bytes.erase(bytes.begin() + 10, bytes.begin() + 14);
    WriteFuzzSeed("fuzz_project", "v1234.cvd", bytes);

    CDaxlabDoc back;
    ASSERT_TRUE(back.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(back.GetAmpReferenceId(), 0u);
    EXPECT_EQ(back.GetMicResponseId(), 7u);
    std::vector<uint8_t> again = back.SaveToBytes();
    EXPECT_EQ(Hex(std::vector<uint8_t>(again.begin(), again.begin() + 2)), "d3 04");
    // The source document still holds reference 8, which the older layout could not carry. With it
    // cleared, both documents must save the same bytes.
    doc.SetAmpReferenceId(0);
    EXPECT_EQ(Hex(again), Hex(doc.SaveToBytes()));
}

// A fresh directory for one test, removed with its contents when the object goes out of scope,
// also when an ASSERT leaves the test early.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/calvenor-core-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename());
        // directory_iterator gives entries in no fixed order; sorting lets tests compare against a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string path;
};

// Replaces any earlier content. The stream is flushed and closed on return, so the caller can open
// the file straight away.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the raw bytes with no whitespace skipping. A file that can't be opened gives an empty
// vector, the same as an empty file.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ArchiveTest, OtherVersionWordsAreRefusedAndNothingOpens) {
    TempDir dir;
    CDaxlabDoc source;
    BuildNestedTree(source);
    // 1233 and 1236 lie directly outside the two versions that load, 1234 and 1235.
    for (uint16_t version : {uint16_t(1233), uint16_t(1236), uint16_t(0)}) {
        std::vector<uint8_t> bytes = source.SaveToBytes();
        // Copies the word in the host's byte order, which matches the file's low-byte-first order
        // on a little-endian machine.
        std::memcpy(bytes.data(), &version, 2);
        WriteFile(dir.File("v.cvd"), bytes);
        CDaxlabDoc doc;
        const std::vector<uint8_t> before = doc.SaveToBytes();
        // Messages pile up in the test environment. Clearing them before each attempt lets the
        // check demand exactly one message.
        env.ui.messages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(dir.File("v.cvd"))) << version;
        EXPECT_EQ(env.ui.messages, std::vector<std::string>{"Unexpected file format: \u201c" + dir.File("v.cvd") +
                                                            "\u201d is not a Calvenor project."})
            << version;
        EXPECT_EQ(Hex(doc.SaveToBytes()), Hex(before)) << version;
        EXPECT_EQ(doc.GetPathName(), "") << version;
    }
    // A missing file, and a directory or a pipe given as the project path (a directory
    // reports a huge size and a pipe may never end), are refused before anything is read.
    std::filesystem::create_directory(dir.File("folder.cvd"));
    // Opening a pipe for reading normally blocks until a writer appears, so a loader that opened
    // this one in the plain way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(dir.File("pipe.cvd").c_str(), 0600), 0);
    const std::pair<const char*, const char*> refused[] = {{"missing.cvd", "No such file or directory"},
                                                           {"folder.cvd", "Is a directory"},
                                                           {"pipe.cvd", "it is not a regular file"}};
    for (const auto& [name, cause] : refused) {
        env.ui.messages.clear();
        CDaxlabDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(dir.File(name))) << name;
        EXPECT_EQ(env.ui.messages, std::vector<std::string>{"Failed to open document \u201c" + dir.File(name) +
                                                            "\u201d: " + cause + "."});
    }
}

// Writes a project header and root, then `count` children written by `children`.
std::vector<uint8_t> ProjectWith(uint32_t count, const std::function<void(CArchive&)>& children) {
    return Stored([&](CArchive& ar) {
        ar.WriteWord(1235);
        for (int i = 0; i < 3; ++i) ar.WriteDWord(0);
        ar.WriteString("Root");
        ar.WriteString("");
        // These are the root's id, created time, modified time and flags, giving 0, 0, 0, 3.
        for (int i = 0; i < 4; ++i) ar.WriteDWord(i == 3 ? 3 : 0);
        ar.WriteCount(count);
        children(ar);
    });
}

// Writes the record that introduces a class: the new-class tag, the schema, then the name with a
// WORD length and no terminator. CFolder with schema 236 becomes ff ff ec 00 07 00 and seven
// letters. The class takes the next free index, and the object that follows takes the one after
// it.
void ClassRecord(CArchive& ar, const std::string& name, uint16_t schema) {
    ar.WriteWord(0xFFFF);
    ar.WriteWord(schema);
    ar.WriteWord(static_cast<uint16_t>(name.size()));
    ar.WriteRaw(name.data(), name.size());
}

// Writes a CNamed body in stored order: name, empty description, id, both times and flags, the
// last three zero. Class-specific data, such as a folder's child count, has to be written by the
// caller.
void NamedFields(CArchive& ar, const std::string& name, uint32_t id) {
    ar.WriteString(name);
    ar.WriteString("");
    ar.WriteDWord(id);
    ar.WriteDWord(0);
    ar.WriteDWord(0);
    ar.WriteDWord(0);
}

TEST_F(ArchiveTest, VersionableClassReadsItsOlderLayout) {
    std::vector<uint8_t> bytes = ProjectWith(1, [](CArchive& ar) {
        ClassRecord(ar, "CTestGen", 1);  // older schema: no value
        NamedFields(ar, "Old", 40);
    });
    CDaxlabDoc doc;
    ASSERT_TRUE(doc.LoadFromBytes(bytes.data(), bytes.size()));
    auto* gen = static_cast<CTestGen*>(doc.FindObject(40));
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetLoadedSchema(), 1u);
    // The stream holds no value for schema 1, so the object must come out with 7 and must not take
    // bytes that belong to something else.
    EXPECT_EQ(gen->value, 7);
    EXPECT_EQ(doc.GetSystemFolderId(), 0u);  // the file has none
    // An object created after the load must get an id beyond the 40 read from the file, so the two
    // cannot collide.
    CTestData next;
    EXPECT_EQ(next.GetID(), 42u);
}

// Each case damages one aspect of a project that otherwise starts with a valid header and root,
// except the last two, which are too short to hold them. A refused load must leave the document's
// content and its modified flag as they were.
TEST_F(ArchiveTest, HostileFilesAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"unknown class", ProjectWith(1, [](CArchive& ar) { ClassRecord(ar, "CNoSuchClass", 1); })},
        {"schema of a fixed class", ProjectWith(1, [](CArchive& ar) {
             // The body after the record is complete, so the schema number is what the load has to
             // object to.
             ClassRecord(ar, "CTestData", 225);
             NamedFields(ar, "x", 5);
             ar.WriteInt(0);
         })},
        {"class index not read yet", ProjectWith(1, [](CArchive& ar) { ar.WriteWord(0x8005); })},
        {"class index 0", ProjectWith(1, [](CArchive& ar) { ar.WriteWord(0x8000); })},
        {"big class index", ProjectWith(1, [](CArchive& ar) {
             // The long form of a class index, here 9, while no class has been read yet.
             ar.WriteWord(0x7FFF);
             ar.WriteDWord(0x80000009u);
         })},
        {"back reference to an object", ProjectWith(2, [](CArchive& ar) {
             // The class gets index 1 and the folder index 2, so the WORD 0x0002 below names the
             // folder itself as the second child. Accepting it would put one object into the tree
             // twice.
             ClassRecord(ar, "CFolder", 236);
             NamedFields(ar, "f", 5);
             ar.WriteCount(0);
             ar.WriteWord(0x0002);
         })},
        {"no object where a child is needed", ProjectWith(1, [](CArchive& ar) { ar.WriteWord(0); })},
        {"count beyond the bytes", ProjectWith(0xFFFFFFF0u, [](CArchive& ar) { ar.WriteWord(0); })},
        {"string beyond the bytes", ProjectWith(1, [](CArchive& ar) {
             // The name uses the longest length form and announces 0xFFFFFFF0 bytes. The length
             // has to be checked against what remains before memory is set aside for it.
             ClassRecord(ar, "CFolder", 236);
             ar.WriteByte(0xFF);
             ar.WriteWord(0xFFFF);
             ar.WriteDWord(0xFFFFFFF0u);
         })},
        {"class name too long", ProjectWith(1, [](CArchive& ar) { ClassRecord(ar, std::string(64, 'C'), 1); })},
        {"not a resource class", ProjectWith(1, [](CArchive& ar) { ClassRecord(ar, "CObject", 0xFFFF); })},
        {"nesting too deep", ProjectWith(1, [](CArchive& ar) {
             // Every folder announces one child, and that child is the next folder, so the nesting
             // goes 10 levels past kMaxDepth. The first folder introduces the class and the later
             // ones refer to it as class index 1.
             for (int i = 0; i < CArchive::kMaxDepth + 10; ++i) {
                 if (i == 0)
                     ClassRecord(ar, "CFolder", 236);
                 else
                     ar.WriteWord(0x8001);
                 NamedFields(ar, "f", 100 + i);
                 ar.WriteCount(1);
             }
         })},
        {"empty file", {}},
        {"version only", FromHex("d3 04")},
    };
    for (const Case& c : cases) {
        CDaxlabDoc doc;
        BuildNestedTree(doc);
        // Building the tree may have marked the document as modified. Starting from a cleared flag
        // makes a load that sets it visible.
        doc.SetModifiedFlag(false);
        const std::vector<uint8_t> before = doc.SaveToBytes();
        EXPECT_FALSE(doc.LoadFromBytes(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(Hex(doc.SaveToBytes()), Hex(before)) << c.what;
        EXPECT_FALSE(doc.IsModified()) << c.what;
        // The pointer difference is the case's position, so the seeds are named hostile-0,
        // hostile-1 and so on. Inserting a case in the middle renumbers those after it.
        WriteFuzzSeed("fuzz_project", std::string("hostile-") + std::to_string(&c - cases), c.bytes);
    }
}

// Gives the bytes at most `chunk` at a time; fails past `failAt`.
class ChunkedSource : public CArchiveSource {
public:
    ChunkedSource(const std::vector<uint8_t>& bytes, size_t chunk, size_t failAt = SIZE_MAX)
        : m_bytes(bytes), m_chunk(chunk), m_failAt(failAt) {}
    size_t Read(void* p, size_t n) override {
        // The limit is tested before the read, not within it. With full chunks of 4096 and a limit
        // of 200000, the read starting at 196608 still succeeds and ends at 200704, and the next
        // one throws.
        if (m_at >= m_failAt) throw CArchiveException("read failed");
        // A result smaller than `n` is normal here and 0 means the end, so the archive has to keep
        // asking until it has what it needs.
        const size_t got = std::min({n, m_chunk, m_bytes.size() - m_at});
        std::memcpy(p, m_bytes.data() + m_at, got);
        m_at += got;
        return got;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_chunk, m_at = 0, m_failAt;
};

TEST_F(ArchiveTest, ASourceReadsAsMemoryDoesWhateverItsChunks) {
    // Small items across the window's edges, a long string, a wide string and blocks on
    // either side of the size that bypasses the window.
    std::vector<int32_t> small(1000), middle(5000), large(70000);
    for (size_t i = 0; i < middle.size(); ++i) middle[i] = static_cast<int32_t>(i * 7);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<int32_t>(i * 2654435761u);
    for (size_t i = 0; i < small.size(); ++i) small[i] = -static_cast<int32_t>(i);
    CArchive out;
    for (int round = 0; round < 3; ++round) {
        out.WriteString("name " + std::to_string(round));
        out.WriteString(std::string(70000, static_cast<char>('a' + round)));
        // A wide string made by hand from ff, fe ff, the length 2 and two units.
        out.WriteByte(0xFF);
        out.WriteWord(0xFFFE);
        out.WriteByte(2);
        out.WriteWord(0xD83D);  // one code point as a surrogate pair
        out.WriteWord(0xDE00);
        out.WriteRaw(small.data(), small.size() * 4);
        out.WriteRaw(middle.data(), middle.size() * 4);  // large, yet within one window
        out.WriteDouble(round + 0.5);
        out.WriteRaw(large.data(), large.size() * 4);
        out.WriteByte(static_cast<uint8_t>(round));
    }
    const std::vector<uint8_t> bytes = out.TakeBytes();
    // Reads the items back in the order they were written and gathers the small ones, with the
    // count of bytes left, into one text. The reading from memory provides the text that each
    // chunked reading has to match.
    auto readAll = [&](CArchive& in) {
        std::string text;
        for (int round = 0; round < 3; ++round) {
            text += in.ReadString() + "|" + in.ReadString() + "|" + in.ReadString() + "|";
            std::vector<int32_t> s(small.size()), m(middle.size()), l(large.size());
            in.ReadRaw(s.data(), s.size() * 4);
            in.ReadRaw(m.data(), m.size() * 4);
            EXPECT_EQ(m, middle);
            const double d = in.ReadDouble();
            in.ReadRaw(l.data(), l.size() * 4);
            EXPECT_EQ(s, small);
            EXPECT_EQ(l, large);
            text += std::to_string(d) + "|" + std::to_string(in.ReadByte()) + "|";
        }
        return text + std::to_string(in.Remaining());
    };
    CArchive memory(bytes.data(), bytes.size());
    const std::string expected = readAll(memory);
    ASSERT_EQ(expected.back(), '0');
    // Chunks of 1 and 7 split the 4-byte and 8-byte items across reads, 65539 is an odd size that
    // shifts every later boundary, and the last gives the source no limit below the full size.
    for (size_t chunk : {size_t(1), size_t(7), size_t(65539), bytes.size()}) {
        ChunkedSource source(bytes, chunk);
        CArchive in(source, bytes.size());
        EXPECT_EQ(readAll(in), expected) << chunk;
    }
    // A source that ends before the size it was given, or fails, stops the read.
    ChunkedSource shortSource(bytes, 4096);
    // The archive is told of one byte more than the source has. All real items must still be
    // readable, and the failure may come no earlier than the request for the extra byte.
    CArchive promised(shortSource, bytes.size() + 1);
    EXPECT_NO_THROW(readAll(promised));
    EXPECT_THROW(promised.ReadByte(), CArchiveException);
    // The last round ends with the large block and one byte, so dropping 10 bytes makes that block
    // come up short.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 10);
    ChunkedSource truncated(cut, 4096);
    CArchive ending(truncated, bytes.size());
    EXPECT_THROW(readAll(ending), CArchiveException);
    // Offset 200000 lies in the first round's large block, which spans 94030 to 374030, so the
    // source fails in the middle of an item.
    ChunkedSource failing(bytes, 4096, 200000);
    CArchive broken(failing, bytes.size());
    EXPECT_THROW(readAll(broken), CArchiveException);
}

// Cuts a project at every length from 0 to one byte short of complete. The reported position has
// to be the cut itself, whatever item was being read there. One document serves for all lengths,
// so anything a refused load left behind would show in the comparison.
TEST_F(ArchiveTest, EveryTruncationIsRefused) {
    CDaxlabDoc source;
    BuildNestedTree(source);
    const std::vector<uint8_t> bytes = source.SaveToBytes();
    CDaxlabDoc doc;
    const std::vector<uint8_t> before = doc.SaveToBytes();
    for (size_t n = 0; n < bytes.size(); ++n) {
        size_t at = 0;
        ASSERT_FALSE(doc.LoadFromBytes(bytes.data(), n, nullptr, &at)) << n;
        ASSERT_EQ(at, n);
        ASSERT_EQ(doc.SaveToBytes(), before) << n;
    }
    // Opened from a file, the message names the file and where it ends.
    TempDir dir;
    const std::string path = dir.File("Short.cvd");
    // The header takes 14 bytes, the root's fields 22 and the child count 2, so a cut at 40 falls
    // directly after the first child's ff ff tag.
    WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
    env.ui.messages.clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(env.ui.messages,
              std::vector<std::string>{"Unexpected file format: \u201c" + path + "\u201d is truncated at byte 40."});
}

TEST_F(ArchiveTest, SaveReplacesTheFileAndClearsHistory) {
    TempDir dir;
    const std::string path = dir.File("Project1.cvd");
    WriteFile(path, {1, 2, 3});
    // An existing file's permissions must survive the save, so the test sets a mode that it can
    // recognise afterwards.
    chmod(path.c_str(), 0640);
    CDaxlabDoc doc;
    BuildNestedTree(doc);
    // Child 0 is the System folder, so this renames A. It goes through COperation so that there is
    // an undo step for the save to clear.
    COperation::Run(std::make_unique<COpRename>(doc.GetRootFolder().GetChild(1), "Renamed"));
    ASSERT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.GetUndoCount(), 1u);

    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(ReadFile(path), doc.SaveToBytes());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    EXPECT_EQ(doc.GetTitle(), "Project1.cvd");
    EXPECT_EQ(env.views.retitles, 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the project itself may remain, so no helper file from the save is left beside
    // it.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Project1.cvd"});

    CDaxlabDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_EQ(opened.GetTitle(), "Project1.cvd");
    EXPECT_EQ(opened.SaveToBytes(), doc.SaveToBytes());
}

TEST_F(ArchiveTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
    TempDir dir;
    const std::string path = dir.File("Keep.cvd");
    const std::vector<uint8_t> old = {9, 8, 7, 6};
    WriteFile(path, old);
    CDaxlabDoc doc;
    BuildNestedTree(doc);
    doc.SetModifiedFlag(true);

    // Writes beyond the file-size limit fail part-way through the temporary file.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 16;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns the error "File too large", which is the case under test.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = doc.OnSaveDocument(path);
    // The limit applies to the whole process, so it is lifted before any check can write output.
    // It is restored ahead of the handler, so the signal stays ignored for as long as the low
    // limit holds.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(doc.IsModified());
    // The path must not be taken over from a save that failed.
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(env.ui.messages,
              std::vector<std::string>{"Failed to save document \u201c" + path + "\u201d: File too large."});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Keep.cvd"});  // no temporary left behind

    // A target that cannot be replaced (a directory with contents) fails the same way.
    std::filesystem::create_directory(dir.File("Dir.cvd"));
    WriteFile(dir.File("Dir.cvd") + "/inside", old);
    env.ui.messages.clear();
    EXPECT_FALSE(doc.OnSaveDocument(dir.File("Dir.cvd")));
    ASSERT_EQ(env.ui.messages.size(), 1u);
    // Checks the quoted path and the colon but leaves the cause open, unlike the exact message
    // compared above.
    EXPECT_NE(env.ui.messages[0].find("\u201c" + dir.File("Dir.cvd") + "\u201d: "), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("Dir.cvd") + "/inside"), old);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Dir.cvd", "Keep.cvd"}));
}

}  // namespace
