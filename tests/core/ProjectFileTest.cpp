// The project file's byte format and the document's load and save.
#include <gtest/gtest.h>

#include <fstream>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "platform/Archive.h"
#include "support/TestEnv.h"

namespace {

std::string CNamedFieldsHex(const std::string& nameHex, uint32_t id, uint32_t flags) {
    // name, empty description, id, created, modified (the fixed clock), flags
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s 00 %02x %02x %02x %02x 00 ca 9a 3b 00 ca 9a 3b %02x %02x %02x %02x",
                  nameHex.c_str(), id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF, id >> 24, flags & 0xFF,
                  (flags >> 8) & 0xFF, (flags >> 16) & 0xFF, flags >> 24);
    return buf;
}

class ProjectFileTest : public EnvTest {};

TEST_F(ProjectFileTest, EmptyProjectGoldenBytes) {
    CDaxlabDoc doc;
    uint32_t systemId = doc.GetSystemFolderId();
    std::string expected = "d3 04 00 00 00 00 00 00 00 00 00 00 00 00 " +
                           CNamedFieldsHex("04 52 6f 6f 74", 0, 3) +
                           " 01 00 ff ff ec 00 07 00 43 46 6f 6c 64 65 72 " +
                           CNamedFieldsHex("06 53 79 73 74 65 6d", systemId, 3) + " 00 00";
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    EXPECT_EQ(Hex(bytes), expected);
    WriteFuzzSeed("fuzz_project", "empty.cvd", bytes);
}

}  // namespace
