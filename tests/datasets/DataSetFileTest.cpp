// The ".IMP", ".FRD" and ".ZMA" text files and the line reader.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "datasets/TextFile.h"
#include "support/TestEnv.h"

namespace {

// Reads in binary mode so that the CR LF line ends are compared as they stand in the file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Golden(const std::string& name) { return std::string(CALVENOR_TEST_DATA) + "/datasets/" + name; }

// Gives each test a directory of its own, made in SetUp and removed in TearDown, so files of the
// same name in different tests cannot meet.
class DataSetFileTest : public EnvTest {
protected:
    void SetUp() override {
        RegisterDatasetClasses();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/calvenor-ds-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string dir;
};

TEST_F(DataSetFileTest, TimeFileGoldenExportAndImport) {
    CDataSet ds;
    ds.SetName("Woofer");
    ds.SetXStep(0.125f);
    ds.Amplitudes() = {32767000, 16383500, -32767000};
    const std::string path = dir + "/out.IMP";
    ASSERT_EQ(ds.Export(path), 0);
    EXPECT_EQ(ReadAll(path), ReadAll(Golden("woofer.imp")));

    CDataSet in;
    in.Amplitudes() = {1, 2, 3, 4, 5, 6, 7};  // replaced
    ASSERT_EQ(in.Import(Golden("woofer.imp")), 0);
    // Import sets its own scale: the exported peak of 32767000 comes back as 16384000, while the
    // proportions 2 : 1 : -2 are kept. The seven points that were there before are gone.
    EXPECT_EQ(in.Amplitudes(), (std::vector<int32_t>{16384000, 8192000, -16384000}));
    EXPECT_FALSE(in.HasPhase());
    EXPECT_EQ(in.GetDomain(), DatasetDomain::Time);
    EXPECT_EQ(in.GetMode(), AmplitudeMode::Volts);
    EXPECT_EQ(in.GetXStart(), 0.0f);
    EXPECT_FLOAT_EQ(in.GetXStep(), 0.125f);
    // rfind with position 0 tests for a prefix, which leaves the date after it unchecked.
    EXPECT_EQ(in.GetDescription().rfind("Imported from file: " + Golden("woofer.imp") + " on ", 0), 0u);
    EXPECT_EQ(in.GetDescription().back(), '\n');
}

TEST_F(DataSetFileTest, TimeExportCutsToAPowerOfTwoAndCountsBoundTheImport) {
    CDataSet ds;
    ds.SetName("W");
    ds.SetXStep(1.0f);
    // 3000 points are written as 2048, the largest power of two below that. The 300 points of the
    // second export come back complete.
    ds.SetPointCounts(3000, 0);
    ASSERT_EQ(ds.Export(dir + "/a.imp"), 0);
    std::string text = ReadAll(dir + "/a.imp");
    EXPECT_EQ(text.rfind("2048\r\n2048\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n2047\r\n1.0000000E+00\r\n"), std::string::npos);
    ds.SetPointCounts(300, 0);
    ASSERT_EQ(ds.Export(dir + "/b.imp"), 0);
    CDataSet back;
    ASSERT_EQ(back.Import(dir + "/b.imp"), 0);
    EXPECT_EQ(back.GetCount(), 300);

    CDataSet in;
    ASSERT_EQ(in.Import(Write("c.imp", "3\n3\n1000\n1\n0.1\n0.2\nxx\n0.4\n0.5\n")), 0);
    EXPECT_EQ(in.GetCount(), 2);  // the unparseable line uses up the count
    // The count is an upper bound and not a promise. nan, inf and 1e999, which overflows a double,
    // are skipped, leaving 0.1 and the last line, which has no line end.
    ASSERT_EQ(in.Import(Write("d.imp", "9\n9\n1000\n1\n0.1\nnan\ninf\n1e999\n0.5")), 0);
    EXPECT_EQ(in.GetCount(), 2);
    // A count of -1 sets no bound, so the file is read to its end.
    ASSERT_EQ(in.Import(Write("e.imp", "-1\n0\n1000\n1\n0.1\n0.2\n0.3\n")), 0);
    EXPECT_EQ(in.GetCount(), 3);
}

TEST_F(DataSetFileTest, TimeFileWithoutAUsableRateDoesNotImport) {
    // The rate gives the x step, so it has to be a finite number above zero. Refusal comes before
    // anything else in the dataset changes, as the kept description shows.
    for (const char* rate : {"0", "-44100", "nan", "inf", "rate", ""}) {
        CDataSet in;
        in.SetDescription("kept");
        EXPECT_EQ(in.Import(Write("r.imp", std::string("2\n2\n") + rate + "\n1\n0.5\n0.5\n")), 2) << rate;
        EXPECT_EQ(in.GetCount(), 0) << rate;
        EXPECT_EQ(in.GetDescription(), "kept");
    }
    CDataSet in;
    // Result 2 means a file that opened but cannot be used, here for a count line that is no
    // number. A file that cannot be opened gives 1.
    EXPECT_EQ(in.Import(Write("n.imp", "count\n2\n1000\n1\n0.5\n")), 2);
}

TEST_F(DataSetFileTest, FrequencyAndImpedanceGoldenFiles) {
    CDataSet ds;
    ds.SetDomain(DatasetDomain::Frequency);
    ds.SetXStart(100);
    ds.SetXStep(50);
    // Raw values are thousandths: 1500 is 1.5 and the phase -90500 is -90.5 degrees.
    ds.Amplitudes() = {1500, -2250, 0};
    ds.Phases() = {45000, -90500, 0};
    ASSERT_EQ(ds.Export(dir + "/r.FRD"), 0);
    EXPECT_EQ(ReadAll(dir + "/r.FRD"), ReadAll(Golden("response.frd")));

    CDataSet frd;
    ASSERT_EQ(frd.Import(Golden("response.frd")), 0);
    // Unlike the time form, this one brings back the same raw integers without any rescaling.
    EXPECT_EQ(frd.Amplitudes(), ds.Amplitudes());
    EXPECT_EQ(frd.Phases(), ds.Phases());
    EXPECT_EQ(frd.GetXStart(), 100.0f);
    EXPECT_EQ(frd.GetXStep(), 50.0f);
    EXPECT_EQ(frd.GetDomain(), DatasetDomain::Frequency);
    EXPECT_EQ(frd.GetMode(), AmplitudeMode::Db20Log);

    CDataSet zma;
    ASSERT_EQ(zma.Import(Golden("impedance.zma")), 0);
    EXPECT_EQ(zma.Amplitudes(), (std::vector<int32_t>{6500, 7000, 8000}));
    EXPECT_EQ(zma.Phases(), (std::vector<int32_t>{-12250, -10000, 0}));
    EXPECT_EQ(zma.GetXStart(), 10.0f);
    EXPECT_EQ(zma.GetXStep(), 10.0f);
    // Both point formats have the same three columns; the extension alone decides that these are
    // impedances with linear amplitudes and not decibels over frequency.
    EXPECT_EQ(zma.GetDomain(), DatasetDomain::Impedance);
    EXPECT_EQ(zma.GetMode(), AmplitudeMode::Volts);
    std::string ext, filter;
    zma.GetFileFilter(ext, filter);
    EXPECT_EQ(ext, "ZMA");
}

TEST_F(DataSetFileTest, OwnPointFilesReadBackWithoutLosingAThousandth) {
    // 12.345 is written as "12.345000"; times 1000 in binary it lies just below 12345, and
    // a plain truncation would read it back one thousandth low on every round trip.
    CDataSet ds;
    ds.SetDomain(DatasetDomain::Frequency);
    ds.SetXStart(20);
    ds.SetXStep(10);
    ds.Amplitudes() = {12345, -12345, 4100, -70001, 1, 999999};
    ds.Phases() = {-45123, 179999, 10, -1, 33333, 0};
    ASSERT_EQ(ds.Export(dir + "/round.FRD"), 0);
    CDataSet back;
    ASSERT_EQ(back.Import(dir + "/round.FRD"), 0);
    EXPECT_EQ(back.Amplitudes(), ds.Amplitudes());
    EXPECT_EQ(back.Phases(), ds.Phases());
    // A value written with more decimals than a thousandth is still cut toward zero.
    CDataSet cut;
    // 1.2349 times 1000 is 1234.9 and becomes 1234, and its negative becomes -1234, so the cut
    // goes toward zero and not downward. The allowance for binary error must stay far smaller than
    // these remainders.
    ASSERT_EQ(cut.Import(Write("cut.FRD", "10 1.2349 -1.2349\r\n20 0.0009 0\r\n")), 0);
    EXPECT_EQ(cut.Amplitudes(), (std::vector<int32_t>{1234, 0}));
    EXPECT_EQ(cut.Phases(), (std::vector<int32_t>{-1234, 0}));
}

TEST_F(DataSetFileTest, LogSpacedFileWithHeaderIsResampledOntoTheFinestSpacing) {
    CDataSet ds;
    ASSERT_EQ(ds.Import(Golden("logspaced.frd")), 0);
    EXPECT_EQ(ds.GetXStart(), 100.0f);
    EXPECT_EQ(ds.GetXStep(), 100.0f);
    // The third point, at x = 300, is interpolated: halfway between 86 and 92 is 89.
    EXPECT_EQ(ds.Amplitudes(), (std::vector<int32_t>{80000, 86000, 89000, 92000}));
    // 170 after -90 is a wrap: interpolated through -140 along the unwrapped curve.
    EXPECT_EQ(ds.Phases(), (std::vector<int32_t>{0, -90000, -140000, 170000}));

    // Very fine spacing somewhere is capped at 2^20 points over the whole span.
    CDataSet big;
    // A step of 0.000001 over a span of nearly a million would ask for about 10^12 points. The cap
    // widens the step instead, so the last point still lands on the end of the file's range.
    ASSERT_EQ(big.Import(Write("big.frd", "1 0 0\n1.000001 0 0\n1000000 6 0\n")), 0);
    EXPECT_EQ(big.GetCount(), 1 << 20);
    EXPECT_NEAR(big.GetMaximum(0), 1000000.0, 1.0);
    EXPECT_NEAR(big.GetRawAmplitude(big.GetCount() - 1), 6000, 1);
}

TEST_F(DataSetFileTest, LongSpectrumOfOursReadsBackOnItsOwnGrid) {
    // 32768 points of 44100/65536 Hz: the x values as written carry float and "%f" rounding
    // that adds up along the file, yet the file is evenly spaced and must not be resampled.
    CDataSet ds;
    ds.SetDomain(DatasetDomain::Frequency);
    ds.SetXStart(44100.0f / 65536);
    ds.SetXStep(44100.0f / 65536);
    ds.SetSize(32768);
    // Neighbouring amplitudes differ by at least one whole unit, so a resampled or shifted grid
    // would give other integers.
    for (int i = 0; i < ds.GetCount(); ++i) ds.SetRawPoint(i, 500 + i % 1000 * 1000, -(i % 360) * 1000);
    const std::string path = dir + "/long.frd";
    ASSERT_EQ(ds.Export(path), 0);
    CDataSet in;
    ASSERT_EQ(in.Import(path), 0);
    ASSERT_EQ(in.GetCount(), ds.GetCount());
    // The step is recovered from rounded text and may differ slightly; the raw values below must
    // match exactly.
    EXPECT_NEAR(in.GetXStep(), ds.GetXStep(), 1e-5);
    EXPECT_EQ(in.Amplitudes(), ds.Amplitudes());
    EXPECT_EQ(in.Phases(), ds.Phases());
}

TEST_F(DataSetFileTest, PointFileLineRules) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<int32_t> amps;
        float start, step;
    };
    // A single data line becomes two equal points with step 0. In the last row the spacing of
    // 1e-300 underflows to 0 as a float, yet the three points are kept as they are.
    const Case cases[] = {
        {"CR LF reads as LF", "1 2 3\r\n2 4 6\r\n3 5 7\r\n", {2000, 4000, 5000}, 1, 1},
        {"LF", "1 2 3\n2 4 6\n3 5 7\n", {2000, 4000, 5000}, 1, 1},
        {"one data line", "5 1.5 0\n", {1500, 1500}, 5, 0},
        {"titles and non-finite lines skipped", "f a p\n1 2 3\nnan 1 1\n2 4 6\n1 inf 0\n3 5 7", {2000, 4000, 5000}, 1, 1},
        {"spacing finer than a float holds", "0 1 0\n1e-300 2 0\n3e-300 3 0\n", {1000, 2000, 3000}, 0, 0},
    };
    for (const Case& c : cases) {
        CDataSet ds;
        ASSERT_EQ(ds.Import(Write("x.frd", c.text)), 0) << c.what;
        EXPECT_EQ(ds.Amplitudes(), c.amps) << c.what;
        EXPECT_EQ(ds.GetXStart(), c.start) << c.what;
        EXPECT_EQ(ds.GetXStep(), c.step) << c.what;
    }
    // The extension is matched without regard to case.
    for (const char* name : {"x.frd", "X.FRD", "X.Frd"}) {
        CDataSet ds;
        ASSERT_EQ(ds.Import(Write(name, "1 2 3\n2 4 6\n")), 0);
        EXPECT_EQ(ds.GetCount(), 2) << name;
    }
    // Text files hold the same three columns.
    CDataSet other;
    ASSERT_EQ(other.Import(Write("notes.TXT", "1 2 3\n2 4 6\n")), 0);
    EXPECT_EQ(other.Amplitudes(), (std::vector<int32_t>{2000, 4000}));
    EXPECT_EQ(other.GetDomain(), DatasetDomain::Frequency);
    EXPECT_NE(other.GetDescription().find("notes.TXT"), std::string::npos);
    // A file that gives no point fails, and leaves no point behind.
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"empty.frd", ""}, {"titles.zma", "f a p\njust text\n"}, {"data.xyz", "1 2 3\n2 4 6\n"},
             {"none.imp", "0\n0\n1000\n1\n"}}) {
        // Puts a point in first, so a count of 0 afterwards shows that the failed import cleared
        // it.
        other.Amplitudes() = {1};
        EXPECT_NE(other.Import(Write(name, text)), 0) << name;
        EXPECT_EQ(other.GetCount(), 0) << name;
    }
    EXPECT_EQ(other.Import(dir + "/missing.frd"), 1);
    EXPECT_EQ(other.Export(dir + "/no/such/dir.frd"), 1);
}

TEST_F(DataSetFileTest, NumbersUseAPointWhateverTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the string returned by setlocale may be overwritten by the next
    // call.
    std::string saved = previous ? previous : "C";
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            comma = true;
            break;
        }
    }
    CDataSet ds;
    ds.SetDomain(DatasetDomain::Impedance);
    ds.SetXStart(10);
    ds.SetXStep(10);
    ds.Amplitudes() = {6500};
    ds.Phases() = {-12250};
    // EXPECT and not ASSERT up to the restore below: an early return would leave the decimal-comma
    // locale set for the tests that follow.
    EXPECT_EQ(ds.Export(dir + "/l.zma"), 0);
    CDataSet back;
    EXPECT_EQ(back.Import(Golden("impedance.zma")), 0);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(ReadAll(dir + "/l.zma"), "10.000000 6.500000 -12.250000\r\n");
    EXPECT_EQ(back.GetRawAmplitude(0), 6500);
    if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
}

TEST_F(DataSetFileTest, ReadFileLineSplitsLongLines) {
    // 250 letters do not fit the buffer: the first read gives 199, the second the other 51.
    std::string path = Write("long.txt", std::string(250, 'a') + "\r\nb");
    CTextFile file;
    ASSERT_TRUE(file.Open(path));
    char buffer[kLineBufferSize];
    // The result is the number of bytes still to read and has to be passed to the next call.
    int64_t left = ReadFileLine(file, buffer, file.GetLength());
    EXPECT_EQ(std::string(buffer), std::string(199, 'a'));
    left = ReadFileLine(file, buffer, left);
    // The LF is dropped but the CR stays in the line, so callers have to cope with it.
    EXPECT_EQ(std::string(buffer), std::string(51, 'a') + "\r");
    left = ReadFileLine(file, buffer, left);
    EXPECT_EQ(std::string(buffer), "b");
    EXPECT_EQ(left, 0);
    // With nothing left the buffer becomes an empty string, so no text of the previous line
    // remains in it.
    EXPECT_EQ(ReadFileLine(file, buffer, 0), 0);
    EXPECT_EQ(std::string(buffer), "");
}

}  // namespace
