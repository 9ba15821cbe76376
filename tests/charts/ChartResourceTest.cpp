// The chart resource: its attached chart, its stored form in a project, and the charts that
// datasets build.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "charts/Chart.h"
#include "core/Folder.h"

namespace {

// Checks that a chart resource keeps its attached sub-chart through saving, loading, duplicating
// and being rebuilt from another source. Charts are added to the fixture's document, saved to
// bytes and loaded into a second document, where they are found again by name. The expected bytes
// are assembled from hex text, because ids are given out at run time and have to be written in,
// low byte first: 0x01020304 becomes "04 03 02 01". The later tests follow datasets into charts,
// both through the resource and through the dataset's own chart object.
std::string IdHex(uint32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x %02x %02x %02x", id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF, id >> 24);
    return buf;
}

// Name, empty description, id, both times at the fixed clock, no flags.
std::string NamedHex(const std::string& nameHex, uint32_t id) {
    // nameHex brings its own length byte, such as "01 43" for a one-letter name or "00" for none;
    // 17 fixed-size bytes follow it.
    return nameHex + " 00 " + IdHex(id) + " 00 ca 9a 3b 00 ca 9a 3b 00 00 00 00";
}

// All four axes of a new chart share these pens and steps, so a changed default shows up four
// times in the expected bytes.
const char* const kPens = "80 80 80 00 01 00 00 00 c0 c0 c0 00 01 00 01 00";
const char* const kSteps = "01 00 00 00 20 41 00 00 00 00 00 40";

class ChartResourceTest : public ChartTest {
protected:
    // The raw pointer is taken before the chart moves into the folder, which owns it from then on.
    // It is valid as long as the folder keeps the chart.
    CChart* AddChart(const std::string& name) {
        auto c = std::make_unique<CChart>();
        c->SetName(name);
        CChart* raw = c.get();
        doc.GetRootFolder().AddChild(std::move(c));
        return raw;
    }
    // The cast gives null both when nothing has this name and when the item found is not a chart,
    // so callers test the result first where either could happen.
    static CChart* FindChart(CDaxlabDoc& d, const std::string& name) {
        return dynamic_cast<CChart*>(d.GetRootFolder().FindByName(name, true));
    }
};

TEST_F(ChartResourceTest, NewChartInAProjectGoldenBytes) {
    // Measuring the project before the chart is added lets the test check the growth in size
    // without spelling out the rest of the project.
    const size_t emptySize = doc.SaveToBytes().size();
    CChart* chart = AddChart("C");
    CSubChart* sub = chart->GetSubChart();
    ASSERT_NE(sub, nullptr);
    const std::string expected =
        "ff ff ef 00 06 00 43 43 68 61 72 74 " + NamedHex("01 43", chart->GetID()) + " " + NamedHex("00", sub->GetID()) +
        // x: logarithmic, horizontal
        " 01 00 " + kPens + " 01 00 01 00 01 00 00 00 00 00 01 00 01 00 01 00 00 00 00 00 00 00 c8 42 " + kSteps +
        " 09 46 72 65 71 75 65 6e 63 79"
        // y: labels right-aligned
        " 01 00 " + kPens + " 01 00 01 00 00 00 01 00 01 00 01 00 01 00 01 00 00 00 00 00 00 00 c8 42 " + kSteps +
        " 09 41 6d 70 6c 69 74 75 64 65"
        // y2: -180 to 180
        " 01 00 " + kPens + " 01 00 01 00 00 00 01 00 00 00 01 00 01 00 01 00 00 00 34 c3 00 00 34 43 " + kSteps +
        " 05 50 68 61 73 65"
        // the fourth axis with the defaults
        " 01 00 " + kPens + " 01 00 01 00 00 00 01 00 00 00 01 00 01 00 01 00 00 00 00 00 00 00 c8 42 " + kSteps +
        " 00"
        // markers at the frequency defaults, hidden; legend hidden; border; no title; no lines
        " 00 00 00 00 a0 41 00 00 00 00 7a 44 00 00 01 00 01 00 00 00 00";
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    const std::string hex = Hex(bytes);
    ASSERT_GE(hex.size(), expected.size());
    // The new chart is the last thing in the saved project, so its bytes are compared with the
    // tail.
    EXPECT_EQ(hex.substr(hex.size() - expected.size()), expected);
    // In hex text each byte takes two digits and a space, except that the last has no space: 5
    // bytes are 14 characters, and (14 + 1) / 3 is 5 again.
    EXPECT_EQ(bytes.size(), emptySize + (expected.size() + 1) / 3);
    WriteFuzzSeed("fuzz_project", "chart.cvd", bytes);

    CDaxlabDoc loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(bytes.data(), bytes.size()));
    CChart* back = FindChart(loaded, "C");
    ASSERT_NE(back, nullptr);
    CSubChart* s = back->GetSubChart();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetID(), sub->GetID());
    EXPECT_EQ(s->GetLineCount(), 0);
    EXPECT_TRUE(s->title.empty());
    EXPECT_EQ(s->legend.visible, 0);
    EXPECT_EQ(s->x.logarithmic, 1);
    EXPECT_EQ(s->y.labelSide, 1);
    // An axis pointer cannot be stored, so loading has to bind the marker to the x axis of the
    // chart it now belongs to.
    EXPECT_EQ(s->marker1.axis, &s->x);
    EXPECT_EQ(loaded.SaveToBytes(), bytes);
}

TEST_F(ChartResourceTest, LinesSurviveSavingAndBadBytesAreRefused) {
    CDataSet* d = AddDataSet("Resp", DatasetDomain::Frequency, 20, 20, Ramp(100), std::vector<int32_t>(100, 1000));
    CChart* chart = AddChart("Resp.chart");
    chart->CreateChart(d);
    // The legend and the caption are changed after CreateChart, because that call replaces the
    // whole content of the chart and would undo them.
    chart->GetSubChart()->legend.visible = 1;
    chart->GetSubChart()->y.caption = "dB";
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    WriteFuzzSeed("fuzz_project", "chart_with_line.cvd", bytes);

    CDaxlabDoc loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(bytes.data(), bytes.size()));
    CSubChart* s = FindChart(loaded, "Resp.chart")->GetSubChart();
    ASSERT_EQ(s->GetLineCount(), 1);
    // The owner is not part of the line's own data either; it has to be the sub-chart just loaded,
    // through which the line's dataset is then found.
    EXPECT_EQ(s->GetLine(0)->GetOwner(), s);
    EXPECT_EQ(s->GetLine(0)->showPhase, 1);
    EXPECT_EQ(s->title, "Resp");
    EXPECT_EQ(s->y.caption, "dB");
    EXPECT_EQ(s->legend.visible, 1);
    // The line holds the dataset's id, so this works only if ids come back unchanged from the
    // file.
    ASSERT_NE(s->GetLineDataset(0), nullptr);
    EXPECT_EQ(s->GetLineDataset(0)->GetName(), "Resp");

    // Cut short, or claiming more lines than follow: refused whole.
    CDaxlabDoc refused;
    EXPECT_FALSE(refused.LoadFromBytes(bytes.data(), bytes.size() - 3));
    std::vector<uint8_t> bogus = bytes;
    const std::string hex = Hex(bogus);
    // The line count follows the border and the title "Resp".
    const size_t at = hex.rfind("01 00 04 52 65 73 70 01 00");
    ASSERT_NE(at, std::string::npos);
    // Dividing by 3 turns a character position into a byte index. The border takes 2 bytes, the
    // title's length 1 and its letters 4, so the count begins 7 bytes on. Overwriting both of its
    // bytes claims 65535 lines where one follows.
    const size_t countByte = at / 3 + 7;
    bogus[countByte] = 0xFF;
    bogus[countByte + 1] = 0xFF;
    EXPECT_FALSE(refused.LoadFromBytes(bogus.data(), bogus.size()));
}

TEST_F(ChartResourceTest, ChartsMadeFromDatasets) {
    CDataSet* pulse = AddDataSet("Pulse", DatasetDomain::Time, 0, 1, Ramp(20));
    CChart* chart = dynamic_cast<CChart*>(pulse->FindOrCreate("Pulse.chart", kTypeChart));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->CreateChart(pulse), 1);
    CSubChart* s = chart->GetSubChart();
    EXPECT_EQ(s->title, "Pulse");
    EXPECT_EQ(s->x.logarithmic, 0);
    EXPECT_EQ(s->x.caption, "Time");
    EXPECT_EQ(s->y2.visible, 0);
    ASSERT_EQ(s->GetLineCount(), 1);
    EXPECT_EQ(s->GetLine(0)->showPhase, 0);

    // Again for another dataset: the whole chart is replaced.
    CDataSet* resp = AddDataSet("Resp", DatasetDomain::Frequency, 20, 20, Ramp(20), std::vector<int32_t>(20, 0));
    // The extra line makes the next count meaningful: one line afterwards proves that rebuilding
    // replaces the lines rather than adding to them.
    s->AddLine(resp->GetID(), false);
    EXPECT_EQ(chart->CreateChart(resp), 1);
    ASSERT_EQ(s->GetLineCount(), 1);
    EXPECT_EQ(s->GetLine(0)->datasetId, resp->GetID());
    EXPECT_EQ(s->GetLine(0)->showPhase, 1);
    EXPECT_EQ(s->x.logarithmic, 1);
    EXPECT_EQ(s, chart->GetSubChart());  // the attached chart copied the new one

    // Another kind of source: a frequency chart named after it; none: an empty one.
    CFolder* folder = dynamic_cast<CFolder*>(doc.GetRootFolder().FindById(doc.GetSystemFolderId(), true));
    ASSERT_NE(folder, nullptr);
    chart->CreateChart(folder);
    EXPECT_EQ(s->title, "System");
    EXPECT_EQ(s->GetLineCount(), 0);
    // Null is an accepted source and clears the title left by the folder.
    chart->CreateChart(nullptr);
    EXPECT_TRUE(s->title.empty());
}

TEST_F(ChartResourceTest, DuplicateAndCopyCarryTheChart) {
    CDataSet* d = AddDataSet("D", DatasetDomain::Impedance, 10, 10, Ramp(20));
    CChart* chart = AddChart("Z");
    chart->CreateChart(d);
    auto dup = chart->Duplicate();
    auto* copy = dynamic_cast<CChart*>(dup.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), kTypeChart);
    EXPECT_EQ(copy->GetName(), "Z");
    // The copy needs a sub-chart of its own; with a shared one, a change to either chart would
    // appear in both.
    ASSERT_NE(copy->GetSubChart(), chart->GetSubChart());
    EXPECT_EQ(copy->GetSubChart()->GetLineCount(), 1);
    EXPECT_EQ(copy->GetSubChart()->y.caption, "Impedance");
}

TEST_F(ChartResourceTest, EveryDatasetCanBeCharted) {
    struct Case {
        DatasetDomain domain;
        int points;
        bool chart, phase;
    } cases[] = {
        {DatasetDomain::Time, 10, true, false},
        {DatasetDomain::Frequency, 10, true, true},
        {DatasetDomain::Impedance, 10, true, true},
        {DatasetDomain::Frequency, 0, false, false},
    };
    for (const Case& k : cases) {
        CDataSet* d = AddDataSet("S", k.domain, 1, 1, Ramp(k.points));
        // The call returns 1 even for the dataset without points, for which no chart object
        // exists. A caller therefore has to test GetChartObject rather than this result.
        EXPECT_EQ(d->CreateChart(nullptr), 1);
        auto* c = dynamic_cast<CSubChart*>(d->GetChartObject());
        ASSERT_EQ(c != nullptr, k.chart);
        if (!c) continue;
        EXPECT_TRUE(c->title.empty());
        ASSERT_EQ(c->GetLineCount(), 1);
        EXPECT_EQ(c->GetLine(0)->datasetId, d->GetID());
        // The flag follows the domain alone: these datasets carry no phase values, yet frequency
        // and impedance lines ask for phase until they are drawn.
        EXPECT_EQ(c->GetLine(0)->showPhase, k.phase ? 1 : 0);
        // The chart is not a child of the folder, but it must reach the root, since its line finds
        // the dataset there by id.
        EXPECT_EQ(c->GetRoot(), &doc.GetRootFolder());
        // The dataset's own chart draws it.
        RecordingDrawContext dc;
        c->Draw(dc);
        EXPECT_FALSE(dc.Of(RecordingDrawContext::Op::Line).empty());
    }
}

}  // namespace
