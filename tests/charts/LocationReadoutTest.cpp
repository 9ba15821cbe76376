// The values the mouse-location readout lists for a chart.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "charts/LocationReadout.h"
#include "core/Folder.h"

namespace {

// Feeds CLocationReadout a chart and a pixel and checks the names, values and marker differences
// it lists. The Chart helper adds the datasets to the document, adds a line for each and draws the
// chart once, because turning a pixel into an x value needs a laid-out plot. UpdateLocation does
// the work in all the tests; its result tells whether the number of rows changed, not whether the
// values did. The readout remembers the chart between calls, so the order of updates within a test
// matters.
class LocationReadoutTest : public ChartTest {
protected:
    // A drawn chart of the named impedance datasets, each 10 ohm above the one before.
    std::unique_ptr<CSubChart> Chart(const std::vector<std::string>& names) {
        auto c = NewChart();
        for (size_t k = 0; k < names.size(); ++k) {
            std::vector<int32_t> amps(100);
            // Stored in thousandths: point i of dataset k is i + 10k ohm, so point 9, at 100 Hz,
            // is 9 ohm in the first dataset and 19 in the second.
            for (int i = 0; i < 100; ++i) amps[static_cast<size_t>(i)] = (i + 10 * static_cast<int>(k)) * 1000;
            CDataSet* d = AddDataSet(names[k], DatasetDomain::Impedance, 10, 10, amps, std::vector<int32_t>(100, -5000));
            c->AddLine(d->GetID(), true);
        }
        RecordingDrawContext dc;
        c->Draw(dc);
        return c;
    }
    CLocationReadout readout;
};

TEST_F(LocationReadoutTest, NamesLoseTheirCommonPrefix) {
    // The prefix is the first name's text before its dot, dropped when the other names begin with
    // it too; the dot stays. "Woofer" is thus also cut from "Woofer2.Impedance", leaving
    // "2.Impedance". A single name, or a first name without a dot, is left whole.
    struct Case {
        std::vector<std::string> names, shown;
    } cases[] = {
        {{"Woofer.Impedance", "Woofer.Frequency Response"}, {".Impedance", ".Frequency Response"}},
        {{"Woofer.Impedance", "Tweeter.Impedance"}, {"Woofer.Impedance", "Tweeter.Impedance"}},
        {{"Woofer.Impedance", "Woofer2.Impedance"}, {".Impedance", "2.Impedance"}},
        {{"Woofer.Impedance"}, {"Woofer.Impedance"}},
        {{".Impedance", ".Other"}, {".Impedance", ".Other"}},
        {{"NoDot", "NoDot.Two"}, {"NoDot", "NoDot.Two"}},
    };
    for (const Case& k : cases) {
        // A fresh readout goes from no rows to some, so the update returns true. A shared one
        // would return false between two cases of two names.
        CLocationReadout r;
        auto c = Chart(k.names);
        EXPECT_TRUE(r.UpdateLocation(c.get(), {100, 100}));
        EXPECT_EQ(r.GetNames(), k.shown);
    }
}

TEST_F(LocationReadoutTest, ValuesAndMarkerDifferences) {
    env.app->SetMarkerSettings(2, {1, 100, 500});
    auto c = Chart({"A", "B"});
    const DrawRect P = c->GetPlotRect();
    // The pixel whose x is marker 1's (100 Hz: point 9) gives differences of 0.
    int px = P.left;
    while (c->XFromPixel(px) < 100 && px < P.right) ++px;
    ASSERT_TRUE(readout.UpdateLocation(c.get(), {px, 50}));
    // A pixel rarely falls on exactly 100 Hz, so the expected values use the x that the pixel
    // really stands for.
    const float x = c->XFromPixel(px);
    const CDataSet* a = c->GetLineDataset(0);
    EXPECT_EQ(readout.GetXText(), CLocationReadout::FormatValue(x));
    ASSERT_EQ(readout.GetAmplitudes().size(), 2u);
    EXPECT_FLOAT_EQ(readout.GetAmplitudes()[0], static_cast<float>(a->GetAmplitudeAt(x)));
    EXPECT_FLOAT_EQ(readout.GetAmplitudes()[1], readout.GetAmplitudes()[0] + 10);
    EXPECT_FLOAT_EQ(readout.GetPhases()[1], -5);
    EXPECT_EQ(CLocationReadout::FormatValue(readout.GetDifferences1()[0]), "  0.00");
    // Differences are taken within a line: the second curve lies 10 ohm higher, yet it too differs
    // by 0 from its own value at marker 1.
    EXPECT_EQ(CLocationReadout::FormatValue(readout.GetDifferences1()[1]), "  0.00");
    // Roughly 9 ohm at 100 Hz less 49 ohm at 500 Hz, so about -40.
    EXPECT_FLOAT_EQ(readout.GetDifferences2()[0], static_cast<float>(a->GetAmplitudeAt(x) - a->GetAmplitudeAt(500)));
}

TEST_F(LocationReadoutTest, StopsAtTheFirstLineWithoutADataset) {
    auto c = Chart({"First", "Second", "Third"});
    // The line stays in the chart with an id that no longer finds a dataset. "Third" still has its
    // dataset but is not listed either, since the listing ends at the gap.
    doc.GetRootFolder().DeleteChild(c->GetLine(1)->datasetId);
    readout.UpdateLocation(c.get(), {100, 100});
    EXPECT_EQ(readout.GetNames(), (std::vector<std::string>{"First"}));
    EXPECT_EQ(readout.GetAmplitudes().size(), 1u);

    // No dataset for the first line: no values at all, but the x is shown.
    auto lost = Chart({"Lost"});
    doc.GetRootFolder().DeleteChild(lost->GetLine(0)->datasetId);
    CLocationReadout r;
    // False because the row count stays at zero.
    EXPECT_FALSE(r.UpdateLocation(lost.get(), {100, 100}));
    EXPECT_TRUE(r.GetAmplitudes().empty());
    EXPECT_FALSE(r.GetXText().empty());
}

TEST_F(LocationReadoutTest, NamesAreKeptWhileChartAndLineCountStay) {
    auto c = Chart({"Woofer.Impedance", "Woofer.Phase"});
    EXPECT_TRUE(readout.UpdateLocation(c.get(), {100, 100}));
    EXPECT_FALSE(readout.UpdateLocation(c.get(), {120, 100}));
    EXPECT_EQ(readout.GetNameRebuilds(), 1);
    EXPECT_EQ(readout.GetNames()[0], ".Impedance");
    EXPECT_EQ(readout.GetAmplitudes().size(), 2u);

    readout.ForgetChart();
    // Forgetting the chart forces the names to be rebuilt, but two rows replace two rows, so the
    // result is still false.
    EXPECT_FALSE(readout.UpdateLocation(c.get(), {120, 100}));  // same number of rows
    EXPECT_EQ(readout.GetNameRebuilds(), 2);

    auto other = Chart({"One", "Two", "Three"});
    EXPECT_TRUE(readout.UpdateLocation(other.get(), {120, 100}));
    EXPECT_TRUE(readout.RemembersChart(other.get()));
    EXPECT_FALSE(readout.RemembersChart(c.get()));

    readout.SetVisible(false);
    // A hidden readout ignores the update altogether: it goes on remembering the other chart and
    // the rebuild count stays at 3.
    EXPECT_FALSE(readout.UpdateLocation(c.get(), {120, 100}));
    EXPECT_TRUE(readout.RemembersChart(other.get()));
    EXPECT_EQ(readout.GetNameRebuilds(), 3);
    EXPECT_FALSE(readout.UpdateLocation(nullptr, {0, 0}));
}

}  // namespace
