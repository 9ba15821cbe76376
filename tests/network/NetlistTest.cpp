// Netlist files: the golden file, values with prefixes, malformed lines, and files that
// read back with their drivers wired.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "network/NetlistText.h"
#include "network/NetworkFixtures.h"

namespace {

// The stream buffer is copied whole, so line endings and a missing final newline survive for the
// byte comparison with the golden file. A file that cannot be opened gives an empty string, which
// is why the golden text is checked for being non-empty before use.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a private directory under /tmp, created before its body runs and removed with
// everything in it afterwards, so files of one test cannot be seen by another.
class NetlistTest : public NetworkTest {
protected:
    NetlistTest() {
        // A writable array rather than a string literal, because mkdtemp replaces the X characters
        // in place.
        char tmpl[] = "/tmp/calvenor-netlist-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~NetlistTest() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed to Import.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    std::string dir;
};

// The default source, a resistor, a capacitor, an inductor and a driver.
void Populate(CNetwork& net) {
    auto r = CreatePart(kPartResistor);
    r->SetName("R1");
    r->SetValue(8.0);
    r->SetNodes(1, 2);
    r->SetPosition(120, 40);
    net.AddPart(std::move(r));
    auto c = CreatePart(kPartCapacitor);
    c->SetName("C 1");
    c->SetValue(10e-6);
    c->SetNodes(2, 0);
    c->SetPosition(180, 60);
    // A turn of 2 is deliberate: the text form keeps less than this, and the round trip checks
    // what comes back.
    c->SetOrientation(2);
    net.AddPart(std::move(c));
    // No position is set for the inductor, so the export also covers a part left at its default
    // place.
    auto l = CreatePart(kPartInductor);
    l->SetName("L1");
    l->SetValue(4700);
    l->SetNodes(2, 3);
    net.AddPart(std::move(l));
    auto d = std::make_unique<ZpDriver>();
    d->SetName("Woofer");
    d->SetNodes(3, 0);
    d->SetPosition(260, 50);
    net.AddDriverPart(std::move(d));
}

// Exports a populated network, compares the bytes with the stored golden file, then imports the
// export into a second network. Any change in number format, spacing, line order or line endings
// fails here until the golden file agrees.
TEST_F(NetlistTest, WritesTheGoldenFileAndReadsItBack) {
    CNetwork* net = AddNetwork("Net");
    Populate(*net);
    const std::string path = Path("out.cir");
    ASSERT_EQ(net->Export(path), 0);
    const std::string golden = ReadAll(std::string(CALVENOR_TEST_DATA) + "/network/crossover.cir");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadAll(path), golden);
    WriteFuzzSeed("fuzz_netlist", "crossover", std::vector<uint8_t>(golden.begin(), golden.end()));

    CNetwork* back = AddNetwork("Back");
    ASSERT_EQ(back->Import(path), 0);
    // Four parts are the source, R1, the capacitor and the inductor, in file order. The driver has
    // its own list and index, so it is not among them.
    ASSERT_EQ(back->GetPartCount(), 4);
    ASSERT_EQ(back->GetDriverCount(), 1);
    EXPECT_EQ(back->GetPart(0)->GetType(), kPartGenerator);
    EXPECT_EQ(back->GetPart(0)->GetName(), "Source");
    // The name has a space in it, so a reader that split the line at blanks would lose half of it.
    EXPECT_EQ(back->GetPart(2)->GetName(), "C 1");
    EXPECT_NEAR(back->GetPart(2)->GetValue(), 10e-6, 1e-12);
    EXPECT_EQ(back->GetPart(2)->GetOrientation(), 1);  // any turn reads back as vertical
    EXPECT_NEAR(back->GetPart(3)->GetValue(), 4700, 1e-3);
    // The driver keeps its wiring and place, so the circuit reads back whole.
    ZpDriver* d = back->GetDriverPart(0);
    EXPECT_EQ(d->GetName(), "Woofer");
    EXPECT_EQ(d->GetNode1(), 3u);
    EXPECT_EQ(d->GetNode2(), 0u);
    EXPECT_EQ(d->GetX(), 260);
    // The driver was never linked to a project driver, and reading it back must leave it unlinked
    // too.
    EXPECT_EQ(d->GetDriverId(), 0u);
    // The texts match although the capacitor's orientation went from 2 to 1, so the written form
    // does not tell those two apart.
    EXPECT_EQ(back->WriteNetlist(), net->WriteNetlist());

    // With a start position of 0, rfind answers 0 only when the text begins with this prefix.
    // Whatever follows "on " changes from run to run and is left unchecked.
    EXPECT_EQ(back->GetDescription().rfind("Imported from file: " + path + " on ", 0), 0u);
    EXPECT_EQ(back->GetDescription().back(), '\n');
}

TEST(NetlistLineTest, ValuesCarryTwoDecimalsOfTheirPrefix) {
    struct Case {
        double value;
        const char* text;
        double readBack;
    } cases[] = {
        {4700, "4.70K", 4700},
        {1000, "1000.00", 1000},
        {0.5, "500.00m", 0.5},
        {1.234567e-6, "1.23u", 1.23e-6},
        {0.0, "0.00p", 0.0},
        {2.2e6, "2.20M", 2.2e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NetlistFields f;
        f.letter = 'R';
        f.name = "R1";
        f.node1 = 1;
        f.node2 = 2;
        f.value = c.value;
        f.x = 120;
        f.y = 40;
        const std::string line = FormatNetlistLine(f);
        EXPECT_EQ(line, std::string("R_R1 $N_0001 $N_0002 ") + c.text + " 120 40 0");
        NetlistFields back;
        // The appended carriage return is what remains of a CRLF ending once a reader has split at
        // the newline; the parser must not let it disturb the last field.
        ASSERT_EQ(ParseNetlistLine(line + "\r", back), 0);
        // The tolerance is relative, so for the zero row it is 0 and the value must read back
        // exactly.
        EXPECT_NEAR(back.value, c.readBack, std::fabs(c.readBack) * 1e-6);
    }
}

// Rows marked refused must make the parser answer 1, and their other columns are unused. The rest
// must parse with bounded or default fields: x 99999 becomes 32767, y -5 becomes 0, and absent
// coordinates become 10, 10.
TEST(NetlistLineTest, MalformedLinesAreRefusedOrBounded) {
    // Forty characters is the first value length that is refused; the row with 39 digits shows the
    // longest one accepted.
    const std::string longToken(40, '1');
    struct Case {
        std::string line;
        bool refused;
        const char* name;
        uint32_t node1, node2;
        int32_t x, y;
    } cases[] = {
        {"R_R1 8.00 120 40 0", true, "", 0, 0, 0, 0},                             // no node fields
        {"R_R1 $N_0001 8.00 120 40 0", true, "", 0, 0, 0, 0},                     // one node field
        {"R_R1 $N_0001 $N_0002 " + longToken + " 1 1 0", true, "", 0, 0, 0, 0},   // value too long
        {"R_R1 $N_-001 $N_0002 8 1 1 0", true, "", 0, 0, 0, 0},                   // negative node
        {"R_R1 $N_0001 $N_99999999999 8", true, "", 0, 0, 0, 0},                  // node past 31 bits
        {"R_R1 $N_0001 $N_0002 " + std::string(39, '1') + " 1 1 0", false, "R1", 1, 2, 20, 1},
        {"R_R1 $N_0001 $N_0002 8.00 99999 -5 0", false, "R1", 1, 2, 32767, 0},
        {"R_    $N_0001 $N_0002 8", false, "", 1, 2, 10, 10},
        {"R_$N_0003 $N_0004 2.2u", false, "", 3, 4, 10, 10},
        {"R_R1 $N_0005 $N_0006", false, "R1", 5, 6, 10, 10},
        {"R_Big $N_70000 $N_0001 1 30 30 0", false, "Big", 70000, 1, 30, 30},
    };
    {
        // A value past the float range stays a number that writes and reads back.
        NetlistFields f;
        // 1e39 is already above the largest float, about 3.4e38, before the M multiplies it. The
        // result must be clamped to FLT_MAX, since an infinity could not be written and read as a
        // number.
        ASSERT_EQ(ParseNetlistLine("R_R1 $N_0001 $N_0002 1e39M 10 10 0", f), 0);
        EXPECT_EQ(f.value, static_cast<double>(FLT_MAX));
        f.letter = 'R';
        NetlistFields back;
        // The huge value's text must itself stay under the 40 characters at which a value is
        // refused.
        ASSERT_EQ(ParseNetlistLine(FormatNetlistLine(f), back), 0);
        EXPECT_NEAR(back.value, FLT_MAX, FLT_MAX * 1e-6);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NetlistFields f;
        if (c.refused) {
            EXPECT_EQ(ParseNetlistLine(c.line, f), 1);
            continue;
        }
        ASSERT_EQ(ParseNetlistLine(c.line, f), 0);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.node1, c.node1);
        EXPECT_EQ(f.node2, c.node2);
        // An expected x of 20 marks a row whose x is not compared; just the 39-digit row uses it.
        if (c.x != 20) EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
    }
}

// The name has to be shortened, not the finished line, because the nodes, value and position stand
// behind it and would be lost.
TEST(NetlistLineTest, ALongNameIsCutToFitTheLine) {
    NetlistFields f;
    f.letter = 'R';
    // The name is 252 bytes long, with a two-byte UTF-8 character at offsets 150 and 151. A cut
    // between those two would leave the lead byte 0xC3 at the end, which the last check detects by
    // its two top bits.
    f.name = std::string(150, 'a') + "\xC3\xA9" + std::string(100, 'b');
    f.node1 = 12;
    f.node2 = 13;
    f.value = 8;
    const std::string line = FormatNetlistLine(f);
    // The extra 1 leaves room for a terminator within the limit.
    EXPECT_LE(line.size() + 1, kNetlistLineMax);
    NetlistFields back;
    ASSERT_EQ(ParseNetlistLine(line, back), 0);
    EXPECT_EQ(back.node1, 12u);
    EXPECT_EQ(back.node2, 13u);
    EXPECT_EQ(f.name.compare(0, back.name.size(), back.name), 0);
    // No half character is left at the cut.
    EXPECT_NE(static_cast<unsigned char>(back.name.back()) & 0xC0, 0xC0);
}

// Title, blank and malformed lines are passed over without failing the import, and the last line
// counts although it has no line ending. The network's own default source is replaced, so the two
// parts are R1 and the file's source.
TEST_F(NetlistTest, ReadsOnlyPartLinesAndKeepsWideNodesApart) {
    const std::string path = Write("in.cir",
                                   "* a title line\r\n"
                                   "\r\n"
                                   "D_Tweeter $N_0070000 $N_0000 0.00p 200 50 1\r\n"
                                   "D_Broken 8.00 1 1 1\r\n"
                                   "R_R1 $N_0065536 $N_0070000 4.70K 10 10 0\r\n"
                                   "V_Source $N_65536 $N_0000 1.00 10 10 1");
    CNetwork* net = AddNetwork("Net");
    ASSERT_EQ(net->Import(path), 0);
    ASSERT_EQ(net->GetDriverCount(), 1);
    ASSERT_EQ(net->GetPartCount(), 2);
    EXPECT_EQ(net->GetDriverPart(0)->GetNode1(), 70000u);
    // Stored in 16 bits, the nodes are compacted rather than wrapped into ground.
    CArchive out;
    // Cut to 16 bits, node 65536 would become 0 and join ground, and 70000 would become 4464. The
    // checks below compare nodes with one another instead of expecting fixed numbers, because
    // compaction may renumber them as long as connections stay the same.
    net->Serialize(out);
    CNetwork loaded;
    CArchive in(out.Bytes().data(), out.Bytes().size());
    loaded.Serialize(in);
    const ZpPassive* r = loaded.GetPart(0);
    const ZpPassive* v = loaded.GetPart(1);
    const ZpDriver* d = loaded.GetDriverPart(0);
    EXPECT_EQ(r->GetNode1(), v->GetNode1());
    EXPECT_EQ(r->GetNode2(), d->GetNode1());
    EXPECT_NE(d->GetNode1(), 0u);
    EXPECT_NE(r->GetNode1(), r->GetNode2());
    EXPECT_EQ(d->GetNode2(), 0u);
}

// Open failures answer 1 and leave the default source in place, whereas a successful import
// replaces all parts, as the falling counts further down show.
TEST_F(NetlistTest, FileErrorsLeaveTheNetworkAlone) {
    CNetwork* net = AddNetwork("Net");
    EXPECT_EQ(net->Import(Path("missing.cir")), 1);
    EXPECT_EQ(net->GetPartCount(), 1);
    EXPECT_EQ(net->Export(Path("no/such/dir.cir")), 1);

    // A line past the reader's 199 characters comes in pieces, each read as a line.
    ASSERT_EQ(net->Import(Write("long.cir", std::string(199, 'X') + "R_R9 $N_0001 $N_0002 5\r\n" +
                                                "R_" + std::string(210, 'a') + " $N_0001 $N_0002 8\r\n")), 0);
    // The 199 X characters fill one piece exactly, so R_R9 begins the next and is read. The second
    // long line splits after "R_" and 197 letters: its first piece has no node fields, and the
    // rest begins with "a", which is no part letter.
    ASSERT_EQ(net->GetPartCount(), 1);
    EXPECT_EQ(net->GetPart(0)->GetName(), "R9");

    // A file of driver lines only gives unlinked drivers and no source.
    ASSERT_EQ(net->Import(Write("d.cir", "D_A $N_0001 $N_0000 0.00p 10 10 1\r\nD_B $N_0001 $N_0000 0.00p 10 10 1\r\n")), 0);
    // R9 from the previous import is gone, and no default source is put in its place.
    EXPECT_EQ(net->GetPartCount(), 0);
    EXPECT_EQ(net->GetDriverCount(), 2);
    // A file without a part line is not a netlist.
    EXPECT_NE(net->Import(Write("empty.cir", "* nothing here\r\n")), 0);
}

}  // namespace
