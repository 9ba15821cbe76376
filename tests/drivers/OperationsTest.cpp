// The undoable estimate and the enclosure's calculation: what one Undo takes back, what a
// refusal leaves, and which responses the switches select.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/SubChart.h"
#include "core/Folder.h"
#include "core/SettingsRecords.h"
#include "drivers/DriverFixtures.h"
#include "drivers/Enclosure.h"
#include "drivers/OpEstimateDriver.h"

namespace {

// Runs the driver estimate and the enclosure's calculation on a document and checks what they
// change, what they leave alone and what Undo takes back. The helpers build a driver with a
// synthetic free-air curve and a box linked to it by id; the document holds them while the tests
// keep plain pointers. Results are looked up by name, which is the resource's name plus a suffix
// such as ".Estimate". States before and after a step are compared as stored bytes or as raw
// points. Measured has to run before a test reads freeAir, since it is what sets it.
class OperationsTest : public DriverTest {
protected:
    // The curve is computed from known values (Re 6, Fs 40, Qms 4, Qes 0.5) at 2000 points 1 Hz
    // apart, so a correct estimate must come back to 40 Hz. Only the free-air link is set; Vas and
    // the other links keep their defaults.
    CDriver* Measured() {
        double p[7];
        ModelOf({6.0, 40.0, 4.0, 0.5}, p);
        freeAir = Add(MakeCurve("W.Free Air", p, 1.0, 1.0, 2000));
        CDriver* d = AddDriver("W");
        d->FreeAirId = freeAir->GetID();
        return d;
    }
    // Gives null both when the name is missing and when it belongs to something other than a
    // dataset.
    CDataSet* Find(const std::string& name) {
        return dynamic_cast<CDataSet*>(doc.GetRootFolder().FindByName(name, true));
    }
    // A null driver gives link id 0, meaning no driver. With the default start of 20 Hz and step
    // of 1 Hz, the 100 points run from 20 to 119 Hz.
    CEnclosure* AddBox(CDriver* d) {
        auto e = std::make_unique<CEnclosure>();
        e->SetName("Box");
        e->Chamber1.DriverId = d ? d->GetID() : 0;
        e->Chamber1.Volume = 0.02f;
        e->RangePoints = 100;
        return Add(std::move(e));
    }
    CDataSet* freeAir = nullptr;
};

// A snapshot by value that survives later changes to the object. It sees only stored members: a
// changed ResponseId, for example, would not show up in a comparison.
std::vector<uint8_t> Stored(CNamed& r) {
    CArchive ar;
    ar.WriteObject(&r);
    return ar.TakeBytes();
}

TEST_F(OperationsTest, EstimateUndoAndRedo) {
    CDriver* d = Measured();
    const std::vector<uint8_t> before = Stored(*d);
    auto op = std::make_unique<COpEstimateDriver>(d);
    ASSERT_EQ(op->QueryParameters(), 1);
    EXPECT_EQ(op->UseRange, 0);  // no record: the entire range
    ASSERT_EQ(COperation::Run(std::move(op)), kOpDone);
    ASSERT_EQ(doc.GetUndoCount(), 1u);
    CDataSet* estimate = Find("W.Estimate");
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->GetCount(), freeAir->GetCount());
    EXPECT_NEAR(d->Fs, 40.0, 0.04);
    // Taken before the undo, so that redo can be held to the exact bytes of the first run, fitted
    // model included.
    const std::vector<uint8_t> after = Stored(*d);

    doc.OnEditUndo();
    EXPECT_EQ(Stored(*d), before);
    EXPECT_FALSE(Find("W.Estimate"));  // the dataset it made goes too

    // Redo may build a new dataset, so the checks look it up by name again instead of using the
    // pointer from before the undo.
    doc.OnEditRedo();
    EXPECT_EQ(Stored(*d), after);
    ASSERT_TRUE(Find("W.Estimate"));
    EXPECT_EQ(Find("W.Estimate")->GetCount(), freeAir->GetCount());

    // A second run from the same data gives the same result.
    ASSERT_EQ(COperation::Run(std::make_unique<COpEstimateDriver>(d)), kOpDone);
    // The stored form includes the seven model values, so equal bytes mean that the first run's
    // results do not shift the second run's fit.
    EXPECT_EQ(Stored(*d), after);
}

TEST_F(OperationsTest, RefusedEstimateIsNotRecorded) {
    CDriver* d = Measured();
    const std::vector<uint8_t> before = Stored(*d);
    // The root folder's bytes are compared as well as the driver's, which catches a leftover under
    // a name the lookup below does not try.
    const std::vector<uint8_t> project = Stored(doc.GetRootFolder());
    auto op = std::make_unique<COpEstimateDriver>(d);
    op->UseRange = 1;
    op->RangeFrom = 200.0f;  // above the resonance
    op->RangeTo = 1000.0f;
    EXPECT_NE(COperation::Run(std::move(op)), kOpDone);
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    EXPECT_EQ(Stored(*d), before);
    // No estimate dataset is left behind.
    EXPECT_EQ(Find("W.Estimate"), nullptr);
    EXPECT_EQ(Stored(doc.GetRootFolder()), project);
    // Must be an ASSERT, because the next line indexes the first message.
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_NE(env.ui.messages[0].find("resonance"), std::string::npos);
}

TEST_F(OperationsTest, EstimateRangeFromItsRecord) {
    CDriver* d = Measured();
    struct Case {
        int32_t mode;
        int32_t useRange;
        float from, to;
    } cases[] = {{0, 0, 20.0f, 1000.0f}, {1, 1, 15.0f, 300.0f}, {2, 1, 30.0f, 700.0f}};
    env.app->SetMarkerSettings(2, MarkerEntry{1, 15.0f, 300.0f});
    for (const Case& c : cases) {
        // The record carries 30 to 700 Hz in all three cases. Mode 0 ignores it, mode 1 must
        // return the marker pair 15 to 300 instead, and mode 2 must return the record's own
        // limits.
        WriteDriverEstimateInfo(DriverEstimateInfo{30.0f, 700.0f, c.mode});
        COpEstimateDriver op(d);
        EXPECT_EQ(op.QueryParameters(), 1);
        EXPECT_EQ(op.UseRange, c.useRange) << c.mode;
        if (c.useRange) {
            EXPECT_EQ(op.RangeFrom, c.from) << c.mode;
            EXPECT_EQ(op.RangeTo, c.to) << c.mode;
        }
    }
    // A record that does not read gives the defaults.
    env.settings.SetBinary("DriverEstimateInfo", std::vector<uint8_t>(20, 1));
    // Taken at face value, bytes of 1 would give a RangeMode of 0x01010101 and tiny limits, so 20,
    // 1000 and 0 can only come from the defaults.
    DriverEstimateInfo info = ReadDriverEstimateInfo();
    EXPECT_EQ(info.RangeFrom, 20.0f);
    EXPECT_EQ(info.RangeTo, 1000.0f);
    EXPECT_EQ(info.RangeMode, 0);
}

TEST_F(OperationsTest, CalculateSelectedResponses) {
    CDriver* d = Measured();
    // Typed in instead of estimated, so that the closed-box figures below can be worked out by
    // hand.
    d->Fs = 40.0f; d->Re = 6.0f; d->Qts = 0.444f; d->Qes = 0.5f; d->Qms = 4.0f; d->Vas = 0.025f;
    CEnclosure* e = AddBox(d);
    // Every response but the group delay.
    env.app->SetEnclosureInfo(0x1F & ~CEnclosure::ResponseBit(kResponseGroupDelay));
    e->Calculate();
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        CDataSet* ds = Find(std::string("Box") + CEnclosure::ResponseSuffix(kind));
        if (kind == kResponseGroupDelay) {
            EXPECT_FALSE(ds);
            continue;
        }
        ASSERT_TRUE(ds) << kind;
        EXPECT_EQ(ds->GetCount(), 100);
        EXPECT_EQ(ds->GetXStart(), 20.0f);
        EXPECT_EQ(ds->HasPhase(), kind != kResponseTransient);
    }
    CDataSet* fr = Find("Box.Frequency Response");
    EXPECT_EQ(e->ResponseId, fr->GetID());
    EXPECT_EQ(fr->GetDomain(), DatasetDomain::Frequency);
    EXPECT_EQ(fr->GetMode(), AmplitudeMode::Db20Log);
    EXPECT_EQ(Find("Box.Transient Response")->GetDomain(), DatasetDomain::Time);
    EXPECT_EQ(Find("Box.Impedance")->GetDomain(), DatasetDomain::Impedance);
    // The closed box's resonance: 20 log10(Qtc) at fc.
    const double alpha = 0.025 / 0.02, fc = 40.0 * std::sqrt(1.0 + alpha);
    // Here alpha is 1.25 and the square root of 2.25 is 1.5, so fc is 60 Hz, Qtc is 0.666 and the
    // expected level is about -3.53 dB.
    const double qtc = 0.444 * std::sqrt(1.0 + alpha);
    // Starting the grid at fc puts the resonance exactly on point 0, so no interpolation is
    // needed.
    e->RangeStart = static_cast<float>(fc);
    e->Calculate();
    EXPECT_NEAR(fr->GetAmplitude(0), 20.0 * std::log10(qtc), 0.002);

    // A switched-off response keeps its old points.
    CDataSet* ex = Find("Box.Cone Excursion");
    const std::vector<int32_t> old = ex->Amplitudes();
    env.app->SetEnclosureInfo(CEnclosure::ResponseBit(kResponseFrequency));
    // Moving the start would change any curve that is recalculated, so unchanged excursion points
    // show that it was skipped and not merely recomputed to the same values.
    e->RangeStart = 30.0f;
    e->Calculate();
    EXPECT_EQ(ex->Amplitudes(), old);
    EXPECT_EQ(fr->GetXStart(), 30.0f);
}

TEST_F(OperationsTest, GridSourcesAndRefusals) {
    CDriver* d = Measured();
    d->Vas = 0.025f;
    CEnclosure* e = AddBox(d);
    CDataSet* out[kResponseKinds];
    e->FindResponseDatasets(out);
    // Inherited: the free-air curve's grid.
    e->InheritRange = 1;
    ASSERT_EQ(e->ComputeResponses(out), 1);
    EXPECT_EQ(out[0]->GetCount(), freeAir->GetCount());
    EXPECT_EQ(out[0]->GetXStart(), 1.0f);
    // A free-air link to a missing dataset keeps the enclosure's own grid.
    d->FreeAirId = 999999;
    // The impedance link points at a good 2000-point curve, so a count of 100 also shows that this
    // link is not used as a fallback for the grid.
    d->ImpedanceId = freeAir->GetID();
    ASSERT_EQ(e->ComputeResponses(out), 1);
    EXPECT_EQ(out[0]->GetCount(), 100);

    // Grids and values the model cannot use leave the datasets alone.
    e->InheritRange = 0;
    const std::vector<int32_t> kept = out[0]->Amplitudes();
    // The unary plus turns each captureless lambda into a plain function pointer; without it every
    // lambda has its own type and the braced list would not compile.
    for (auto spoil : {+[](CEnclosure& x, CDriver&) { x.RangeStep = 0.0f; },
                       +[](CEnclosure& x, CDriver&) { x.RangeStep = -1.0f; },
                       +[](CEnclosure& x, CDriver&) { x.RangePoints = 0; },
                       +[](CEnclosure& x, CDriver&) { x.Chamber1.Volume = 0.0f; },
                       +[](CEnclosure&, CDriver& y) { y.Vas = 0.0f; },
                       +[](CEnclosure& x, CDriver&) { x.Chamber1.DriverId = 0; }}) {
        // Both objects are put back after each case, so that every refusal has a single cause.
        CEnclosure savedBox;
        savedBox.CopyFrom(*e);
        CDriver savedDriver;
        savedDriver.CopyFrom(*d);
        spoil(*e, *d);
        EXPECT_EQ(e->ComputeResponses(out), 0);
        EXPECT_EQ(out[0]->Amplitudes(), kept);
        e->CopyFrom(savedBox);
        d->CopyFrom(savedDriver);
    }
    // Points at or below 0 Hz are skipped.
    e->RangeStart = -5.0f;
    ASSERT_EQ(e->ComputeResponses(out), 1);
    EXPECT_EQ(out[0]->GetRawAmplitude(0), 0);
    // With a step of 1 Hz from -5 Hz, index 5 is 0 Hz and index 6 is 1 Hz, the first point to get
    // a value.
    EXPECT_EQ(out[0]->GetRawAmplitude(5), 0);
    EXPECT_NE(out[0]->GetRawAmplitude(6), 0);
}

TEST_F(OperationsTest, ApplyEditIsOneUndoStep) {
    CDriver* d = Measured();
    d->Vas = 0.025f;
    CEnclosure* e = AddBox(d);
    // Calculated before the edit, so that the edit overwrites existing datasets; the case where it
    // has to create them comes at the end.
    e->Calculate();
    CDataSet* fr = Find("Box.Frequency Response");
    const std::vector<int32_t> oldPoints = fr->Amplitudes();
    const std::vector<uint8_t> oldBox = Stored(*e);

    // Duplicate returns a pointer to the base type, so ownership is released and taken up again as
    // CEnclosure. The cast is valid because a duplicate has its source's class.
    auto copy = std::unique_ptr<CEnclosure>(static_cast<CEnclosure*>(e->Duplicate().release()));
    copy->Chamber1.Volume = 0.08f;
    e->ApplyEdit(std::move(copy));
    ASSERT_EQ(doc.GetUndoCount(), 1u);
    EXPECT_EQ(e->Chamber1.Volume, 0.08f);
    EXPECT_NE(fr->Amplitudes(), oldPoints);
    const std::vector<int32_t> newPoints = fr->Amplitudes();
    bool enabled = false;
    EXPECT_EQ(UndoMenuText(doc, enabled), "&Undo Edit Properties\tCtrl+Z");

    doc.OnEditUndo();
    EXPECT_EQ(e->Chamber1.Volume, 0.02f);
    // The pointer from before the edit is still in use, so undo and redo have to change the points
    // in place and not replace the dataset.
    EXPECT_EQ(fr->Amplitudes(), oldPoints);
    doc.OnEditRedo();
    EXPECT_EQ(e->Chamber1.Volume, 0.08f);
    EXPECT_EQ(fr->Amplitudes(), newPoints);
    doc.OnEditUndo();
    EXPECT_EQ(Stored(*e), oldBox);

    // Responses made by the edit are taken back with it.
    CEnclosure* fresh = AddBox(d);
    fresh->SetName("Fresh");
    // The copy is unchanged, yet applying it still calculates, and that is what creates the Fresh
    // datasets.
    fresh->ApplyEdit(std::unique_ptr<CEnclosure>(static_cast<CEnclosure*>(fresh->Duplicate().release())));
    EXPECT_TRUE(Find("Fresh.Impedance"));
    doc.OnEditUndo();
    EXPECT_FALSE(Find("Fresh.Impedance"));
}

TEST_F(OperationsTest, CompareCompanionAndCharts) {
    CDriver* d = Measured();
    d->Vas = 0.025f;
    CEnclosure* e = AddBox(d);
    ASSERT_EQ(e->CreateChart(nullptr), 1);  // calculates first
    auto* chart = dynamic_cast<CSubChart*>(e->GetChartObject());
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->title, "Box");
    EXPECT_EQ(chart->GetLineCount(), 1);
    EXPECT_TRUE(chart->FindLine(e->ResponseId));

    // Success is 0 here and in RecalculateCompare, whereas CreateChart above returns 1.
    ASSERT_EQ(e->MakeCompare(), 0);
    CEnclosure* q = e->GetCompareEnclosure();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->GetName(), "Compare");
    EXPECT_EQ(doc.GetSystemFolder()->FindByName("Compare", false), q);
    CDataSet* qfr = dynamic_cast<CDataSet*>(doc.GetSystemFolder()->FindByName("Compare.Frequency Response", false));
    ASSERT_TRUE(qfr);
    EXPECT_EQ(q->ResponseId, qfr->GetID());
    EXPECT_TRUE(chart->FindLine(qfr->GetID()));
    // A previewed design changes the companion only.
    const std::vector<int32_t> before = qfr->Amplitudes();
    q->Chamber1.Volume = 0.1f;
    EXPECT_EQ(e->RecalculateCompare(), 0);
    EXPECT_NE(qfr->Amplitudes(), before);
    EXPECT_EQ(e->Chamber1.Volume, 0.02f);
    EXPECT_EQ(doc.GetUndoCount(), 0u);
    // The companion is not copied with the enclosure, and a deleted one is gone.
    CEnclosure other;
    other.CopyFrom(*e);
    EXPECT_FALSE(other.GetCompareEnclosure());
    // After this q dangles, so the enclosure has to notice that its companion is gone instead of
    // handing out the old pointer.
    doc.GetSystemFolder()->DeleteChild(q->GetID());
    EXPECT_FALSE(e->GetCompareEnclosure());
    EXPECT_EQ(e->RecalculateCompare(), 1);

    // Without a driver there is no response and no chart.
    e->Chamber1.DriverId = 0;
    // The earlier calculation left a link to a dataset that still exists, so clearing the driver
    // alone would not leave the box without a response.
    e->ResponseId = 0;
    e->CreateChart(nullptr);
    EXPECT_FALSE(e->GetChartObject());

    // The driver's chart shows its on-axis response.
    d->CreateChart(nullptr);
    EXPECT_FALSE(d->GetChartObject());
    d->OnAxisId = freeAir->GetID();
    d->CreateChart(nullptr);
    auto* dc = dynamic_cast<CSubChart*>(d->GetChartObject());
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->title, "W");
    EXPECT_EQ(dc->GetLineCount(), 1);
}

}  // namespace
