// The in-place transforms: limit, scale, invert, truncate, smooth, delay and combine.
#include <gtest/gtest.h>

#include <cmath>

#include "datasets/InPlaceOps.h"
#include "DatasetOpsSupport.h"

namespace {

// In the data below amplitudes and phases are stored thousandths: 6000 is 6 dB or 6 V depending on
// the mode, and 45000 is 45 degrees. The two numbers after the name are the start and the step of
// the x axis.
class InPlaceOpsTest : public DatasetOpsTest {};

TEST_F(InPlaceOpsTest, LimitClampsStoredValuesMinimumFirst) {
    CDataSet* ds = Add("W", 0, 1, {-3000, 500, 4000});
    COpLimit op(ds);
    op.UseMin = op.UseMax = 1;
    op.LimitMin = 2;  // above the maximum: the minimum wins for low values
    op.LimitMax = 1;
    ASSERT_EQ(op.Perform(), 0);
    // The first limit that applies ends the check. -3000 and 500 lie below 2 and become 2000
    // without being held against the maximum; 4000 is not below 2, so the maximum cuts it to 1000.
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{2000, 2000, 1000}));
}

TEST_F(InPlaceOpsTest, ScaleByMethodAndMode) {
    struct Case {
        const char* what;
        AmplitudeMode mode;
        int inDb, method;
        float db, factor;
        int32_t in, out;
    };
    // On dB data a dB value is simply added, 1 + 6 = 7. On volts it becomes the factor 10^(6 / 10)
    // = 3.981. Dividing by 0 uses the factor 0.01, so 2000 becomes 20.
    const Case cases[] = {
        {"+6 dB add on dB20", AmplitudeMode::Db20Log, 1, 0, 6, 0, 1000, 7000},
        {"+6 dB add on volts", AmplitudeMode::Volts, 1, 0, 6, 0, 1000, 3981},
        {"-6 dB subtract on dB20", AmplitudeMode::Db20Log, 1, 1, 6, 0, 1000, -5000},
        {"divide by zero is x0.01", AmplitudeMode::Volts, 0, 3, 0, 0, 2000, 20},
        {"add absolute", AmplitudeMode::Volts, 0, 0, 0, 0.5f, 2000, 2500},
        {"subtract absolute", AmplitudeMode::Volts, 0, 1, 0, 0.5f, 2000, 1500},
        {"multiply absolute", AmplitudeMode::Volts, 0, 2, 0, 3, 2000, 6000},
    };
    for (const Case& c : cases) {
        CDataSet* ds = Add(c.what, 0, 1, {c.in}, {45000}, DatasetDomain::Frequency, c.mode);
        COpScale op(ds);
        op.InDb = c.inDb;
        op.Method = c.method;
        op.DbValue = c.db;
        op.Factor = c.factor;
        ASSERT_EQ(op.Perform(), 0);
        EXPECT_NEAR(ds->GetRawAmplitude(0), c.out, 1) << c.what;
        // Scaling by a real factor leaves the phase alone.
        EXPECT_EQ(ds->GetRawPhase(0), 45000) << c.what;
    }
}

TEST_F(InPlaceOpsTest, InvertAmplitudeAndPhase) {
    CDataSet* db = Add("db", 0, 1, {6000, -3000}, {10000, -20000});
    CDataSet* volts = Add("v", 0, 1, {250, 0}, {}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    for (CDataSet* ds : {db, volts}) {
        COpInvert op(ds);
        // The volts dataset has no phases, so this also runs the phase inversion on an empty list.
        op.InvertAmplitude = op.InvertPhase = 1;
        ASSERT_EQ(op.Perform(), 0);
    }
    EXPECT_EQ(db->Amplitudes(), (std::vector<int32_t>{-6000, 3000}));
    EXPECT_EQ(db->Phases(), (std::vector<int32_t>{-10000, 20000}));
    // Inverting means the reciprocal: in dB a change of sign, in volts 1 / 0.25 = 4. A value of 0
    // has no reciprocal and stays 0.
    EXPECT_EQ(volts->Amplitudes(), (std::vector<int32_t>{4000, 0}));
}

TEST_F(InPlaceOpsTest, TruncateKeepsTheGridPointsOfTheRange) {
    CDataSet* ds = Add("W", 0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    COpTruncate op(ds);
    op.StartX = 2.5f;
    op.EndX = 6;
    ASSERT_EQ(op.Perform(), 0);
    // 2.5 lies between two points and the one below it, at 2, is taken. The point at the end value
    // 6 is still included.
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(ds->Phases(), (std::vector<int32_t>{20, 30, 40, 50, 60}));
    // The start has to move along with the removed points, or the rest would slide to the left on
    // the axis.
    EXPECT_EQ(ds->GetXStart(), 2.0f);

    CDataSet* flat = Add("flat", 0, 0, {1, 2});
    COpTruncate zeroStep(flat);
    zeroStep.StartX = 1;
    zeroStep.EndX = 2;
    // With a step of 0 no x value can be turned into an index, so the call fails and both points
    // stay.
    EXPECT_NE(zeroStep.Perform(), 0);
    EXPECT_EQ(flat->GetCount(), 2);
}

TEST_F(InPlaceOpsTest, TruncateDialogUsesTheMarkersOfTheDatasetsKind) {
    CDataSet* ds = Add("W", 0, 1, {0, 1, 2}, {}, DatasetDomain::Impedance, AmplitudeMode::Volts);
    MarkerEntry markers{0, 3.0f, 40.0f};
    // Marker entry 2 is the one used for impedance data. It has to be set before QueryParameters,
    // which hands it to the dialog.
    env.app->SetMarkerSettings(2, markers);
    dialogs.onTruncate = [](TruncateDialog& d) {
        EXPECT_EQ(d.marker1, 3.0f);
        EXPECT_EQ(d.marker2, 40.0f);
        EXPECT_EQ(d.values.useMarkers, 1);
    };
    COpTruncate op(ds);
    ASSERT_EQ(op.QueryParameters(), 1);
    // The dialog left useMarkers on, so the markers become the range, even though 40 lies beyond
    // the last point at 2.
    EXPECT_EQ(op.StartX, 3.0f);
    EXPECT_EQ(op.EndX, 40.0f);
}

// Window means taken point by point, as the definition reads.
std::vector<int32_t> DirectSmooth(const CDataSet& src, double fraction, int averaging) {
    // Results go into a copy while all windows read src. Writing into the source would mix
    // averaged points into later windows.
    CDataSet ds;
    ds.CopyFrom(src);
    const int n = ds.GetCount();
    // Half the window to each side on a logarithmic axis. For a third of an octave c = 2^(1/6),
    // about 1.1225, so 1000 Hz is averaged from 890.9 to 1122.5 Hz.
    const double c = std::pow(2.0, fraction / 2), start = ds.GetXStart(), last = ds.GetX(n - 1);
    for (int j = 0; j < n; ++j) {
        double f = ds.GetX(j);
        // No ratio window exists at or below 0, so such a point keeps its value.
        if (f <= 0) continue;
        double lo = f / c, hi = f * c;
        // A window that would start before the data is narrowed on both sides, which keeps f at
        // its geometric middle. With data from 100 Hz, the window of 110 Hz becomes 100 to 121 Hz.
        // The next line does the same at the upper end.
        if (start > lo) lo = start, hi = f * f / start;
        if (last < hi) hi = last, lo = f * f / last;
        double sa = 0, sb = 0;
        // IndexOf takes the point at or below: on a 10 Hz grid 890.9 Hz gives the one at 890 Hz,
        // so a window reaches slightly past its lower limit.
        int a = src.IndexOf(lo), b = src.IndexOf(hi);
        for (int i = a; i <= b; ++i) {
            double v = src.GetAmplitude(i, 1);
            // Mode 2 is the root mean square: squares are summed here and the root is taken after
            // the division.
            sa += averaging == 2 ? v * v : v;
            sb += src.GetPhase(i);
        }
        double k = b - a + 1;
        ds.SetPoint(j, averaging == 2 ? std::sqrt(sa / k) : sa / k, sb / k);
    }
    return ds.Amplitudes();
}

TEST_F(InPlaceOpsTest, SmoothingARampMatchesTheDirectDefinition) {
    // Third-octave smoothing equals the direct window means within a thousandth.
    auto smoothed = [](const CDataSet& ds, int averaging) {
        CDataSet copy;
        copy.CopyFrom(ds);
        // The expected values have to be worked out first, since the next call overwrites copy.
        std::vector<int32_t> expected = DirectSmooth(copy, 1.0 / 3, averaging);
        SmoothDataset(copy, 1.0 / 3, averaging);
        EXPECT_EQ(copy.GetCount(), ds.GetCount());
        for (int i = 0; i < copy.GetCount(); ++i) {
            EXPECT_NEAR(copy.GetRawAmplitude(i), expected[i], 1) << ds.GetName() << " " << averaging << " " << i;
        }
        return copy.Amplitudes();
    };
    // Linear amplitude x / 1000 at 100, 110, ... Hz.
    std::vector<int32_t> ramp;
    for (int i = 0; i < 3000; ++i) ramp.push_back(100 + 10 * i);
    CDataSet* ds = Add("ramp", 100, 10, ramp, {}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    std::vector<int32_t> absolute = smoothed(*ds, 0);
    // At 1 kHz the third-octave window holds points 79 to 102, centred on 1005 Hz.
    EXPECT_EQ(absolute[90], 1005);
    EXPECT_EQ(absolute[0], 100);  // the first point is averaged with itself
    smoothed(*ds, 2);

    // A dB value beyond the double range is infinite when made linear: it fills the windows
    // that hold it and no others.
    std::vector<int32_t> flat(400, 6000);
    // 7000 dB is a linear factor of 10^350, while a double ends near 1.8 * 10^308.
    flat[50] = 7000000;
    CDataSet* spike = Add("spike", 100, 10, flat, {}, DatasetDomain::Frequency, AmplitudeMode::Db20Log);
    for (int averaging : {0, 2}) {
        std::vector<int32_t> out = smoothed(*spike, averaging);
        // An infinite mean is stored as the largest raw value.
        EXPECT_EQ(out[50], INT32_MAX);
        // The last point, at 4090 Hz, is far from the spike at 600 Hz. A running sum that took
        // infinity away again would be NaN from there on and fail here.
        EXPECT_NEAR(out[399], 6000, 1);
    }
}

TEST_F(InPlaceOpsTest, SmoothingKeepsFlatDataAndPointsAtOrBelowZero) {
    std::vector<int32_t> flat(200, 3000), phase(200, 0);
    // The axis starts at -20, so points 0 and 1 are negative and point 2 is exactly 0.
    CDataSet* ds = Add("flat", -20, 10, flat, phase);
    ds->SetRawAmplitude(0, 9000);
    ds->SetRawAmplitude(2, -9000);  // x = 0
    COpSmooth op(ds);
    op.RangeIndex = 2;
    ASSERT_EQ(op.Perform(), 0);
    EXPECT_EQ(ds->GetRawAmplitude(0), 9000);
    EXPECT_EQ(ds->GetRawAmplitude(2), -9000);
    // Starts at 80 Hz because the windows of the lowest positive points can round down onto the
    // altered point at 0.
    for (int i = 10; i < 200; ++i) EXPECT_NEAR(ds->GetRawAmplitude(i), 3000, 1) << i;

    // Arithmetic averaging of a constant complex value keeps it.
    std::vector<int32_t> ph(200, 30000);
    CDataSet* cplx = Add("cplx", 10, 10, flat, ph);
    COpSmooth arith(cplx);
    arith.Averaging = 1;
    arith.RangeIndex = 8;
    arith.CustomFraction = 0.5f;
    ASSERT_EQ(arith.Perform(), 0);
    EXPECT_NEAR(cplx->GetRawAmplitude(100), 3000, 1);
    EXPECT_NEAR(cplx->GetRawPhase(100), 30000, 1);
}

TEST_F(InPlaceOpsTest, SmoothedPhaseOfADelayStaysWithinItsWindowsArc) {
    // A 0.1 ms delay: the phase falls 36 degrees per kHz and wraps at 5 and 15 kHz.
    const double delay = 1e-4, start = 10, step = 10;
    std::vector<int32_t> amps, phases;
    for (int i = 0; i < 2000; ++i) {
        amps.push_back(0);
        // std::remainder brings the angle into -180 to 180 degrees, which makes the jumps that
        // smoothing has to cope with.
        phases.push_back(static_cast<int32_t>(std::lround(std::remainder(-360 * (start + step * i) * delay, 360) * 1000)));
    }
    const double c = std::pow(2.0, 1.0 / 6);
    for (int averaging : {0, 2}) {
        CDataSet* ds = Add("delay", static_cast<float>(start), static_cast<float>(step), amps, phases,
                           DatasetDomain::Frequency, AmplitudeMode::Db20Log);
        const double last = ds->GetX(ds->GetCount() - 1);
        SmoothDataset(*ds, 1.0 / 3, averaging);
        for (int j = 0; j < ds->GetCount(); ++j) {
            const double f = ds->GetX(j);
            // The window's points lie between those taken for f / c and f * c, inside the data.
            const double lo = ds->GetX(ds->IndexOf(std::max(start, f / c)));
            const double hi = ds->GetX(ds->IndexOf(std::min(last, f * c)));
            // The phases at the window's ends without wrapping. The phase falls with frequency, so
            // the lower end has the larger angle.
            const double top = -360 * lo * delay, bottom = -360 * hi * delay;
            // Distance from the middle of the arc, modulo 360, so it does not matter on which turn
            // the result was stored.
            const double off = std::remainder(ds->GetPhase(j) - (top + bottom) / 2, 360);
            // At 1 kHz the points run from 890 to 1120 Hz, that is from -32.04 to -40.32 degrees:
            // the middle is -36.18 and the result may be 4.14 off. A plain mean across a wrap
            // would land far outside.
            EXPECT_LE(std::abs(off), (top - bottom) / 2 + 0.002) << averaging << " at " << f << " Hz";
            // Amplitudes are averaged apart from the phases, so the turning phase does not lower
            // the level.
            EXPECT_NEAR(ds->GetRawAmplitude(j), 0, 1);
        }
    }
}

TEST_F(InPlaceOpsTest, SmoothDialogRecordOverridesTheOperationsValues) {
    CDataSet* ds = Add("W", 10, 10, {1, 2, 3});
    COpSmooth first(ds);
    first.CustomFraction = 0.25f;
    // No record exists yet, so the dialog opens with the operation's own values. What is chosen
    // here is then stored.
    dialogs.onSmooth = [](SmoothDialog& d) {
        EXPECT_EQ(d.values.customFraction, 0.25f);
        EXPECT_EQ(d.values.rangeIndex, 0);
        d.values.rangeIndex = 5;
        d.values.averaging = 2;
    };
    ASSERT_EQ(first.QueryParameters(), 1);
    COpSmooth second(ds);
    // The second operation was never given range 5; it can only come from the record.
    dialogs.onSmooth = [](SmoothDialog& d) { EXPECT_EQ(d.values.rangeIndex, 5); };
    ASSERT_EQ(second.QueryParameters(), 1);
    EXPECT_EQ(second.RangeIndex, 5);
    EXPECT_EQ(second.Averaging, 2);
}

TEST_F(InPlaceOpsTest, DelayOfAPureTimeDelay) {
    // The phase of a 1 ms delay, wrapped into -180..180, at 100 Hz steps.
    const int n = 200;
    std::vector<int32_t> amps(n, 0), phases(n);
    for (int i = 0; i < n; ++i) {
        double f = 100.0 * (i + 1), p = -360.0 * f * 0.001;
        // Takes off the nearest whole number of turns: -396 degrees at 1100 Hz becomes -36.
        p -= 360 * std::round(p / 360);
        phases[i] = CDataSet::ToRaw(p);
    }
    CDataSet* ds = Add("W", 100, 100, amps, phases);
    COpDelay op(ds);
    // The operation estimates the delay itself and leaves the result in DelayMs.
    op.RemoveExcess = 1;
    ASSERT_EQ(op.Perform(), 0);
    // The estimate is 1 ms times the mean of (x(i) - x(9)) / x(i) from point 10 on.
    double mean = 0;
    for (int i = 10; i < n; ++i) mean += (ds->GetX(i) - ds->GetX(9)) / ds->GetX(i);
    mean /= n - 10;
    EXPECT_NEAR(op.DelayMs, mean, 1e-4);
    // The terms rise from 0.09 at 1100 Hz to 0.95 at 20 kHz, so the estimate stays below the true
    // 1 ms.
    EXPECT_LT(op.DelayMs, 1.0f);

    CDataSet* exact = Add("exact", 100, 100, amps, phases);
    COpDelay fixed(exact);
    fixed.DelayMs = 1;
    ASSERT_EQ(fixed.Perform(), 0);
    // Taking off the exact delay leaves no phase but rounding, at most 0.002 degrees.
    for (int i = 0; i < n; ++i) ASSERT_LE(std::abs(exact->GetRawPhase(i)), 2) << i;
    EXPECT_EQ(exact->Amplitudes(), amps);
}

TEST_F(InPlaceOpsTest, CombineCases) {
    CDataSet* self = Add("self", 0, 1, {6000, 0, -3000}, {10000, 20000, 30000});
    // Target and reference are the same dataset, so each value has to be read from both sides
    // before it is written.
    COpCombine sub(self, self);
    sub.Operator = 1;
    ASSERT_EQ(sub.Perform(), 0);
    EXPECT_EQ(self->Amplitudes(), (std::vector<int32_t>{0, 0, 0}));

    CDataSet* a = Add("a", 0, 1, {6000, -2000}, {170000, 0});
    CDataSet* b = Add("b", 0, 1, {1000, 1000}, {20000, -5000});
    COpCombine mul(a, b);
    mul.Operator = 2;
    ASSERT_EQ(mul.Perform(), 0);
    // Multiplying adds the levels, 6 + 1 = 7 dB, and the phases, 170 + 20 = 190 degrees, which
    // wraps to -170.
    EXPECT_EQ(a->Amplitudes(), (std::vector<int32_t>{7000, -1000}));
    EXPECT_EQ(a->Phases(), (std::vector<int32_t>{-170000, -5000}));

    // Linear division by zero keeps A; b is sampled at or below a's x.
    CDataSet* v = Add("v", 0, 1, {2000, 3000, 4000}, {}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    CDataSet* w = Add("w", 0, 2, {0, 2000}, {}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    CombineDatasets(*v, *w, 3);
    // At x = 0 and x = 1 the reference gives its point at 0, whose value 0 leaves 2 and 3 as they
    // are. At x = 2 the result is 4 / 2 = 2.
    EXPECT_EQ(v->Amplitudes(), (std::vector<int32_t>{2000, 3000, 2000}));

    // Complex addition of opposite phases cancels.
    CDataSet* p = Add("p", 0, 1, {2000}, {0}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    CDataSet* q = Add("q", 0, 1, {1000}, {180000}, DatasetDomain::Frequency, AmplitudeMode::Volts);
    CombineDatasets(*p, *q, 0);
    // 2 at 0 degrees plus 1 at 180 degrees leaves 1; adding the magnitudes alone would give 3.
    EXPECT_NEAR(p->GetRawAmplitude(0), 1000, 1);
}

TEST_F(InPlaceOpsTest, CombineDialogNeedsADatasetOfTheSameDomain) {
    CDataSet* a = Add("a", 0, 1, {1000});
    CDataSet* timeData = Add("t", 0, 1, {1000}, {}, DatasetDomain::Time);
    CDataSet* b = Add("b", 0, 1, {2000});
    EXPECT_EQ(CheckCombineChoice(&doc.GetRootFolder(), a->GetID(), timeData->GetID()),
              "You must select a valid reference dataset to calculate impedance.");
    // An ID that is not in the folder and a missing folder both give the same message.
    EXPECT_EQ(CheckCombineChoice(&doc.GetRootFolder(), a->GetID(), 9999), CheckCombineChoice(nullptr, 0, 0));
    EXPECT_EQ(CheckCombineChoice(&doc.GetRootFolder(), a->GetID(), b->GetID()), "");

    dialogs.onCombine = [&](CombineDialog& d) {
        EXPECT_EQ(d.targetId, a->GetID());
        d.values.otherId = b->GetID();
        d.values.op = 2;
    };
    // Built without a reference dataset. QueryParameters fills it in from the ID chosen in the
    // dialog, so it has to come before Run.
    auto op = std::make_unique<COpCombine>(a);
    ASSERT_EQ(op->QueryParameters(), 1);
    ASSERT_EQ(COperation::Run(std::move(op)), 0);
    // Operator 2 on dB data adds the levels, 1 + 2 = 3 dB.
    EXPECT_EQ(a->GetRawAmplitude(0), 3000);
}

}  // namespace
