/*
 * Checks datasets in memory and in stored form. Amplitudes and phases are raw integers in
 * thousandths, placed on the grid x = start + step i, and the mode decides how an amplitude is
 * converted to and from them. The tests build a dataset with Make, store it through an archive,
 * look points up by x and ask for ranges and level crossings. The faster lookups are compared with
 * plain reference versions on seeded random data, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "platform/NumericCast.h"
#include "support/TestEnv.h"

namespace {

class DataSetTest : public EnvTest {
protected:
    void SetUp() override { RegisterDatasetClasses(); }

    // A dataset with the given raw amplitudes (and phases when given) on x = start + step i.
    static std::unique_ptr<CDataSet> Make(float start, float step, std::vector<int32_t> amps,
                                          std::vector<int32_t> phases = {}) {
        // The mode stays at its default, decibels of 20 log. Phases may be fewer than amplitudes
        // or missing, which several tests rely on.
        auto ds = std::make_unique<CDataSet>();
        ds->SetXStart(start);
        ds->SetXStep(step);
        ds->Amplitudes() = std::move(amps);
        ds->Phases() = std::move(phases);
        return ds;
    }

    static std::vector<uint8_t> Store(CDataSet& ds) {
        // An archive made without input bytes is a storing one; made from bytes, as in the tests
        // below, it loads.
        CArchive ar;
        ds.Serialize(ar);
        return ar.TakeBytes();
    }
};

// The front part shared by both expected forms. It fits the name, the id and the fixed clock of
// the test below, so changing any of these breaks the match.
const char* kHeader = "01 57 00 05 00 00 00 00 ca 9a 3b 00 ca 9a 3b 00 00 00 00";
const char* kTail = "00 ca 9a 3b 00 00 00 00 00 00 20 41 00 00 00 3f 01 00 00 00";

TEST_F(DataSetTest, StoredFormGoldenBytesWithAndWithoutPhase) {
    auto ds = Make(10.0f, 0.5f, {1000, -2500});
    ds->SetName("W");
    ds->SetID(5);
    ds->SetDomain(DatasetDomain::Frequency);
    EXPECT_EQ(Hex(Store(*ds)),
              std::string(kHeader) + " 02 00 e8 03 00 00 3c f6 ff ff 00 00 " + kTail);

    // Adding phases changes just the phase section between the amplitudes and the tail.
    ds->Phases() = {45000, -90000};
    std::vector<uint8_t> bytes = Store(*ds);
    EXPECT_EQ(Hex(bytes), std::string(kHeader) +
                              " 02 00 e8 03 00 00 3c f6 ff ff 02 00 c8 af 00 00 70 a0 fe ff " + kTail);

    CDataSet back;
    CArchive in(bytes.data(), bytes.size());
    back.Serialize(in);
    EXPECT_EQ(back.Amplitudes(), ds->Amplitudes());
    EXPECT_EQ(back.Phases(), ds->Phases());
    EXPECT_EQ(back.GetXStart(), 10.0f);
    EXPECT_EQ(back.GetXStep(), 0.5f);
    EXPECT_EQ(back.GetDomain(), DatasetDomain::Frequency);
    EXPECT_EQ(back.GetDataDate(), TestEnv::kTime);
    // Nothing may be left over: inside a project, unread bytes would be taken for the next object.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(DataSetTest, LoadingRefusesBadCountsAndClampsTheDomain) {
    auto ds = Make(0, 1, {1, 2});
    ds->SetName("W");
    std::vector<uint8_t> good = Store(*ds);
    // Fixed by the length of the name, so a longer name than "W" would move it; the check below
    // catches that.
    const size_t countAt = 19;  // after the named part of "W"
    ASSERT_EQ(good[countAt], 2);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> huge = good;
    // A 16-bit count of 0xFFFF announces a 32-bit count behind it. The claim must be checked
    // against the bytes that remain before memory is reserved for it.
    huge[countAt] = 0xFF;
    huge[countAt + 1] = 0xFF;
    huge.insert(huge.begin() + countAt + 2, {0xFF, 0xFF, 0xFF, 0x0F});  // 2^28 points claimed
    std::vector<uint8_t> badPhase = good;
    // Two bytes of count and two 4-byte amplitudes lie before the phase count.
    badPhase[countAt + 2 + 8] = 1;  // one phase for two points
    // Supplies the four bytes of the claimed phase, right after its 16-bit count. The data is then
    // long enough, and the unequal lengths are the reason for the refusal.
    badPhase.insert(badPhase.begin() + countAt + 12, {0, 0, 0, 0});
    std::vector<uint8_t> shortTail(good.begin(), good.end() - 1);
    for (const Case& c : {Case{"count beyond bytes", huge}, Case{"phase count", badPhase},
                          Case{"truncated", shortTail}}) {
        CDataSet into;
        CArchive in(c.bytes.data(), c.bytes.size());
        EXPECT_THROW(into.Serialize(in), CArchiveException) << c.what;
    }
    // EXPECT_THROW checks just the type, so the same bytes are loaded once more for the message.
    // That they do throw is established by the loop above.
    try {
        CDataSet into;
        CArchive in(badPhase.data(), badPhase.size());
        into.Serialize(in);
    } catch (const CArchiveException& e) {
        EXPECT_STREQ(e.what(), "phase and amplitude of unequal length");
    }

    std::vector<uint8_t> domain = good;
    // Changes the first two of the record's last four bytes. An unknown domain loads as None and
    // does not make the file unreadable.
    domain[domain.size() - 4] = 0x07;
    domain[domain.size() - 3] = 0x80;  // 0x8007 read without sign extension
    CDataSet into;
    CArchive in(domain.data(), domain.size());
    into.Serialize(in);
    EXPECT_EQ(into.GetDomain(), DatasetDomain::None);
    EXPECT_EQ(into.GetDataKind(), 3);
}

TEST_F(DataSetTest, IndexOf) {
    auto ds = Make(100.0f, 10.0f, std::vector<int32_t>(11));
    struct Case {
        double x;
        int index;
    };
    // A hundredth of a step is added before the floor, so x values just short of a grid point
    // count as that point: (0.1 + 19.9999) / 10 gives index 2, while (0.1 + 19) / 10 gives 1. NaN
    // and values below the start give 0, values past the end the last index.
    for (Case c : {Case{99.0, 0}, Case{std::nan(""), 0}, Case{100.0, 0}, Case{119.9999, 2},
                   Case{119.0, 1}, Case{200.0, 10}, Case{250.0, 10}, Case{155.0, 5}}) {
        EXPECT_EQ(ds->IndexOf(c.x), c.index) << c.x;
    }
    auto empty = Make(5.0f, 1.0f, {});
    EXPECT_EQ(empty->IndexOf(4.0), 0);
    // Without points, an x at or above the start gives -1, so callers must check the index before
    // using it.
    EXPECT_EQ(empty->IndexOf(5.0), -1);
    auto flat = Make(5.0f, 0.0f, {1, 2, 3});
    for (double x : {4.0, 5.0, 9.0}) EXPECT_EQ(flat->IndexOf(x), 0) << x;
    auto fresh = Make(5.0f, 0.0f, {});
    EXPECT_EQ(fresh->IndexOf(4.0), 0);
    EXPECT_EQ(fresh->IndexOf(5.0), -1);
    EXPECT_EQ(fresh->IndexOf(9.0), -1);
}

TEST_F(DataSetTest, IndexOfAgreesWithTheFloorOfTheGridPosition) {
    // The lookup as it was written first, with the floor taken in every case.
    auto reference = [](const CDataSet& d, double x) {
        const double s = d.GetXStart(), step = d.GetXStep();
        const int n = d.GetCount();
        // Written as a negation so that NaN, which fails every comparison, also ends here.
        if (!(x >= s)) return 0;
        if (step == 0) return n > 0 ? 0 : -1;
        // With no points the limit lies one step before the start, and n - 1 gives -1.
        if ((n - 1) * step + s < x) return n - 1;
        // An infinite step would make the division below infinity by infinity, which is NaN.
        if (!std::isfinite(step)) return 0;
        return SaturatingCast<int>(std::floor((step * 0.01 + x - s) / step));
    };
    struct Grid {
        float start, step;
        int count;
    };
    // Includes falling, empty and single-point grids, and steps that are tiny beside the start or
    // too small for a normal float.
    const Grid grids[] = {{0, 10, 2001}, {20, 0.5f, 4000}, {-100, 3, 50}, {5, -1, 0}, {5, -1, 1}, {5, -2, 7},
                          {1e7f, 0.25f, 9}, {1e-30f, 1e-35f, 100}, {100, 1e-3f, 3}, {0, 1, 0}};
    std::mt19937 rng(7);
    for (const Grid& g : grids) {
        auto ds = Make(g.start, g.step, std::vector<int32_t>(static_cast<size_t>(g.count)));
        // The step may be negative, so the ends of the grid have to be sorted.
        const double lo = std::min<double>(g.start, g.start + g.step * g.count);
        const double hi = std::max<double>(g.start, g.start + g.step * g.count);
        std::vector<double> xs = {lo, hi, g.start, std::nextafter(static_cast<double>(g.start), 1e300), -0.0,
                                  std::numeric_limits<double>::infinity(), std::nan("")};
        for (int k = 0; k <= g.count && k < 300; ++k) {
            const double x = g.start + static_cast<double>(g.step) * k;
            // Tries each grid point with the nearest double on either side, where a shortcut for
            // the floor would first go wrong.
            xs.insert(xs.end(), {x, std::nextafter(x, -1e300), std::nextafter(x, 1e300)});
        }
        for (int k = 0; k < 300; ++k) xs.push_back(std::uniform_real_distribution<double>(lo - 1, hi + 1)(rng));
        for (double x : xs) EXPECT_EQ(ds->IndexOf(x), reference(*ds, x)) << g.start << " " << g.step << " " << x;
    }
}

TEST_F(DataSetTest, SetPointAndConversionsByMode) {
    auto ds = Make(0, 1, {0, 0, 0}, {0, 0});
    // An amplitude of 10 is stored as 20 log 10 = 20 dB, raw 20000.
    ds->SetPoint(0, 10.0, 45.5);
    // Zero has no logarithm and is stored as raw 0, as is the negative amplitude in the next call.
    ds->SetPoint(1, 0.0, -10.0);
    ds->SetPoint(2, -3.0, 90.0);  // no phase slot: dropped
    EXPECT_EQ(ds->Amplitudes(), (std::vector<int32_t>{20000, 0, 0}));
    EXPECT_EQ(ds->Phases(), (std::vector<int32_t>{45500, -10000}));
    EXPECT_NEAR(ds->GetAmplitude(0, 1), 10.0, 1e-9);
    EXPECT_NEAR(ds->ConvertAmplitude(20.0, 1), 10.0, 1e-9);  // x10 linear
    EXPECT_NEAR(ds->ConvertAmplitude(20.0, 3), 10.0, 1e-9);

    ds->SetMode(AmplitudeMode::Db10Log);
    // In this mode 10 is stored as 10 log 10 = 10 dB, and a purely imaginary value has a phase of
    // 90 degrees.
    ds->SetComplex(0, 0.0, 10.0);
    EXPECT_EQ(ds->GetRawAmplitude(0), 10000);
    EXPECT_EQ(ds->GetRawPhase(0), 90000);

    auto watts = Make(0, 1, {1500, -200}), volts = Make(0, 1, {1500, -200});
    watts->SetMode(AmplitudeMode::Watts);
    volts->SetMode(AmplitudeMode::Volts);
    // Watts and volts are both linear here, so equal raw values read alike, and negative ones are
    // allowed.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(watts->GetAmplitude(i, 1), volts->GetAmplitude(i, 1));
    watts->SetPoint(0, -2.0, 0);
    EXPECT_EQ(watts->GetRawAmplitude(0), -2000);

    // Huge and NaN values saturate instead of overflowing.
    volts->SetPoint(0, 1e30, 0);
    volts->SetPoint(1, std::nan(""), 0);
    EXPECT_EQ(volts->GetRawAmplitude(0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(volts->GetRawAmplitude(1), 0);
}

TEST_F(DataSetTest, ComplexInterpolationKeepsPhaseAcrossAWrap) {
    auto ds = Make(0, 10, {0, 1000, 2000}, {10000, 30000, -170000});
    ds->SetMode(AmplitudeMode::Volts);
    float re, im;
    ds->GetComplexAt(5.0, re, im);  // half way: 1.5 at 20 degrees
    // Halfway between the raw amplitudes 0 and 1000 is 0.5, and halfway between 10 and 30 degrees
    // is 20.
    EXPECT_NEAR(std::hypot(re, im), 0.5, 1e-6);
    EXPECT_NEAR(std::atan2(im, re) * 180 / M_PI, 20.0, 1e-4);
    // From 30 to -170 is more than 180 degrees and is taken as a wrap. Interpolating it would
    // sweep through angles the curve does not have, so the left point's 30 degrees stand.
    ds->GetComplexAt(15.0, re, im);  // 200 degree jump: amplitude interpolated, phase kept
    EXPECT_NEAR(std::hypot(re, im), 1.5, 1e-6);
    EXPECT_NEAR(std::atan2(im, re) * 180 / M_PI, 30.0, 1e-4);
    ds->GetComplexAt(50.0, re, im);  // past the end: the last point
    EXPECT_NEAR(re, -2.0 * std::cos(10 * M_PI / 180), 1e-5);

    auto db = Make(0, 1, {0, 20000});
    db->GetComplexAt(0.5, re, im);  // interpolated in dB: 10 dB
    // 10 dB is a factor of 3.162. Interpolating the linear values 1 and 10 would give 5.5 instead.
    EXPECT_NEAR(re, std::sqrt(10.0), 1e-5);
    // Without phases the result is real, with an imaginary part of exactly 0.
    EXPECT_EQ(im, 0.0f);
}

TEST_F(DataSetTest, Extremes) {
    auto ds = Make(1.0f, 2.0f, {5, -7, 9, 3}, {100, 200, -300, 0});
    // Kind 0 is x, kind 1 the amplitude and kind 2 the phase. The x values are 1, 3, 5 and 7.
    EXPECT_FLOAT_EQ(ds->GetMinimum(0), 1.0f);
    EXPECT_FLOAT_EQ(ds->GetMaximum(0), 7.0f);
    EXPECT_FLOAT_EQ(ds->GetMinimum(1), -0.007f);
    EXPECT_FLOAT_EQ(ds->GetMaximum(1), 0.009f);
    EXPECT_FLOAT_EQ(ds->GetMinimum(2), -0.3f);
    // Both limits fall on index 1, so a range of one point gives that point's value.
    EXPECT_FLOAT_EQ(ds->GetMaximumIn(1, 3.0, 3.0), -0.007f);
    EXPECT_FLOAT_EQ(ds->GetMinimumIn(1, 5.0, 100.0), 0.003f);
    // A reversed range contains no point, and the results are the start values of the search, the
    // largest and smallest 32-bit integers in thousandths. An empty dataset gives 0 instead, or
    // its start for x.
    EXPECT_FLOAT_EQ(ds->GetMinimumIn(1, 5.0, 1.0), 2147483.647f);
    EXPECT_FLOAT_EQ(ds->GetMaximumIn(1, 5.0, 1.0), -2147483.648f);
    auto empty = Make(4.0f, 1.0f, {});
    EXPECT_EQ(empty->GetMaximum(0), 4.0f);
    EXPECT_EQ(empty->GetMaximum(1), 0.0f);
    EXPECT_EQ(empty->GetMinimumIn(2, 0, 10), 0.0f);
}

TEST_F(DataSetTest, RangesAgreeWithAPointByPointScan) {
    // Lengths around the vector widths, phases stored for all, some or none of the points,
    // values up to the stored extremes, and ranges inside, across, past and reversed.
    std::mt19937 random(5);
    for (int n : {1, 2, 7, 8, 9, 15, 16, 17, 33, 64, 1000}) {
        for (int stored : {n, n / 2, 0}) {
            std::vector<int32_t> amps(static_cast<size_t>(n)), phases(static_cast<size_t>(stored));
            auto value = [&] {
                // Two cases in five give the extremes of the type, which would expose a start
                // value or a comparison that overflows.
                switch (random() % 5) {
                    case 0: return std::numeric_limits<int32_t>::min();
                    case 1: return std::numeric_limits<int32_t>::max();
                    default: return static_cast<int32_t>(random() % 200001) - 100000;
                }
            };
            for (int32_t& a : amps) a = value();
            for (int32_t& p : phases) p = value();
            auto ds = Make(10.0f, 0.5f, amps, phases);
            for (int round = 0; round < 20; ++round) {
                // Quarter steps from 8 on a grid that starts at 10 with step 0.5: limits fall
                // before, on, between and past the points, and x0 may exceed x1.
                const double x0 = 8.0 + 0.25 * static_cast<double>(random() % static_cast<unsigned>(2 * n + 12));
                const double x1 = 8.0 + 0.25 * static_cast<double>(random() % static_cast<unsigned>(2 * n + 12));
                for (int kind : {1, 2}) {
                    int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
                    // Clamped here as the range functions must do it. If the loop runs over
                    // nothing, lo and hi keep their start values, matching the result for a
                    // reversed range.
                    for (int i = std::max(ds->IndexOf(x0), 0); i <= std::min(ds->IndexOf(x1), n - 1); ++i) {
                        const int32_t v = kind == 1 ? ds->GetRawAmplitude(i) : ds->GetRawPhase(i);
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                    float mn = 0, mx = 0;
                    ds->GetRangeIn(kind, x0, x1, mn, mx);
                    // Compared exactly, since both sides should narrow the same product to float.
                    EXPECT_EQ(mn, static_cast<float>(lo * 0.001)) << n << " " << stored << " " << x0 << ".." << x1;
                    EXPECT_EQ(mx, static_cast<float>(hi * 0.001)) << n << " " << stored << " " << x0 << ".." << x1;
                    EXPECT_EQ(ds->GetMinimumIn(kind, x0, x1), mn);
                    EXPECT_EQ(ds->GetMaximumIn(kind, x0, x1), mx);
                }
            }
        }
    }
}

TEST_F(DataSetTest, KeptBlocksAnswerEveryRangeAsAPlainScan) {
    // Scanned stretches that start and end inside, on and between blocks, then ranges inside,
    // across and past them, of every length around a block; another array gets no help.
    std::mt19937 random(11);
    const int B = RawBlocks::kBlock;
    // The extra 7 values leave the last block incomplete.
    std::vector<int32_t> v(static_cast<size_t>(20 * B + 7)), other(v.size());
    for (int32_t& x : v) x = static_cast<int32_t>(random());
    for (int32_t& x : other) x = static_cast<int32_t>(random());
    const int n = static_cast<int>(v.size());
    // Whole blocks, stretches cut by one value on either side, one that contains no full block, an
    // empty one and a single value.
    const int stretches[][2] = {{0, n - 1}, {1, n - 2}, {B, 3 * B - 1}, {B - 1, 3 * B}, {5, B + 3},
                                {2 * B + 1, 3 * B + 2}, {7, 6}, {0, 0}};
    auto plain = [](const std::vector<int32_t>& a, int first, int last) {
        int32_t lo, hi;
        RawRange(a.data(), first, last, lo, hi);
        return std::pair(lo, hi);
    };
    for (const auto& s : stretches) {
        RawBlocks blocks;
        int32_t lo, hi;
        // Scan answers for its own stretch, and the object is then asked for other ranges that
        // overlap the stretch partly or not at all.
        blocks.Scan(v.data(), s[0], s[1], lo, hi);
        EXPECT_EQ(std::pair(lo, hi), plain(v, s[0], s[1])) << s[0] << ".." << s[1];
        for (int round = 0; round < 400; ++round) {
            const int first = static_cast<int>(random() % static_cast<unsigned>(n));
            // One round in three takes any length; the others stay below three blocks, where the
            // handling of the ends matters.
            const int length = round % 3 == 0 ? static_cast<int>(random() % static_cast<unsigned>(n))
                                              : static_cast<int>(random() % (3 * B));
            const int last = std::min(n - 1, first + length);
            blocks.Range(v.data(), first, last, lo, hi);
            EXPECT_EQ(std::pair(lo, hi), plain(v, first, last)) << s[0] << ".." << s[1] << ": " << first << ".." << last;
            // The blocks were kept for v. Using them for another array would give the extremes of
            // the wrong data.
            blocks.Range(other.data(), first, last, lo, hi);
            EXPECT_EQ(std::pair(lo, hi), plain(other, first, last));
        }
    }
}

TEST_F(DataSetTest, FindLevelCrossing) {
    // Rises through 5 at index 3 (x = 30); a one-point blip at index 1 does not count.
    auto ds = Make(0, 10, {0, 6000, 0, 6000, 7000, 8000, 9000});
    float x = -1;
    // The value has to stay beyond the level for several points: index 1 falls back at once, while
    // 6, 7 and 8 from index 3 on hold.
    EXPECT_EQ(ds->FindLevelCrossing(x, 1, 5.0f, 0.0f, 1.0f), 1);
    EXPECT_FLOAT_EQ(x, 30.0f);
    // Backward from the end only single points lie below 5: no crossing.
    x = -1;
    EXPECT_EQ(ds->FindLevelCrossing(x, 1, 5.0f, 100.0f, -1.0f), 0);
    // When nothing is found, x is left as the caller set it.
    EXPECT_EQ(x, -1.0f);
    // Three crossings exactly at the end with nothing after them: not found.
    auto edge = Make(0, 1, {0, 0, 9000, 9000, 9000});
    EXPECT_EQ(edge->FindLevelCrossing(x, 1, 5.0f, 0.0f, 1.0f), 0);
    // Points 2 to 4 already lie above 5; the added sixth point is the one needed after them, and
    // the crossing is then reported at index 2.
    edge->AppendAmplitude(9000);
    EXPECT_EQ(edge->FindLevelCrossing(x, 1, 5.0f, 0.0f, 1.0f), 1);
    EXPECT_FLOAT_EQ(x, 2.0f);
}

TEST_F(DataSetTest, DuplicateCopiesEverythingButTheId) {
    auto ds = Make(2.0f, 3.0f, {1, 2, 3}, {4, 5, 6});
    ds->SetName("Woofer");
    ds->SetDescription("d");
    ds->SetDomain(DatasetDomain::Impedance);
    ds->SetMode(AmplitudeMode::Volts);
    // Values unlikely to arise by themselves, so a member forgotten in the copy would show.
    ds->SetReserved(7);
    ds->SetDataDate(1234);
    auto copy = ds->DuplicateDataSet();
    EXPECT_NE(copy->GetID(), ds->GetID());
    EXPECT_EQ(copy->GetName(), "Woofer");
    EXPECT_EQ(copy->GetDescription(), "d");
    EXPECT_EQ(copy->GetCreated(), ds->GetCreated());
    EXPECT_EQ(copy->Amplitudes(), ds->Amplitudes());
    EXPECT_EQ(copy->Phases(), ds->Phases());
    EXPECT_EQ(copy->GetXStart(), 2.0f);
    EXPECT_EQ(copy->GetXStep(), 3.0f);
    EXPECT_EQ(copy->GetDomain(), DatasetDomain::Impedance);
    EXPECT_EQ(copy->GetMode(), AmplitudeMode::Volts);
    EXPECT_EQ(copy->GetReserved(), 7u);
    EXPECT_EQ(copy->GetDataDate(), 1234);
    // Three amplitudes and three phases of 4 bytes each, plus the fixed 108: 132 bytes.
    EXPECT_EQ(ds->GetObjectSize(false), 6u * 4 + 108);
    // For a dataset the second argument is matched against the domain: this impedance set answers
    // to 2 and not to 1.
    EXPECT_TRUE(copy->IsType(kTypeDataSet, 2));
    EXPECT_FALSE(copy->IsType(kTypeDataSet, 1));
}

TEST_F(DataSetTest, ProjectWithDatasetsSavesAndLoads) {
    CDaxlabDoc doc;
    auto folder = std::make_unique<CFolder>();
    folder->SetName("Drivers");
    auto withPhase = Make(20.0f, 10.0f, {1000, 2000, 3000}, {-1000, 0, 1000});
    withPhase->SetName("Woofer.Frequency");
    withPhase->SetDomain(DatasetDomain::Frequency);
    auto timeData = Make(0.0f, 0.125f, {5, -5});
    timeData->SetName("Pulse");
    timeData->SetMode(AmplitudeMode::Volts);
    folder->AddChild(std::move(withPhase));
    doc.GetRootFolder().AddChild(std::move(folder));
    doc.GetRootFolder().AddChild(std::move(timeData));
    std::vector<uint8_t> bytes = doc.SaveToBytes();
    WriteFuzzSeed("fuzz_project", "datasets.cvd", bytes);

    CDaxlabDoc loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(bytes.data(), bytes.size()));
    // The cast is unchecked, so it relies on these names belonging to datasets; a failed lookup
    // stays null and is caught below.
    auto* f = static_cast<CDataSet*>(loaded.GetRootFolder().FindByName("Woofer.Frequency", true));
    auto* t = static_cast<CDataSet*>(loaded.GetRootFolder().FindByName("Pulse", true));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(f->Phases(), (std::vector<int32_t>{-1000, 0, 1000}));
    EXPECT_EQ(f->GetDomain(), DatasetDomain::Frequency);
    EXPECT_EQ(t->Amplitudes(), (std::vector<int32_t>{5, -5}));
    EXPECT_FALSE(t->HasPhase());
    EXPECT_EQ(t->GetMode(), AmplitudeMode::Volts);
    // Saving what was loaded must give the same bytes, which also covers ids, dates and the order
    // of children that the checks above do not look at.
    EXPECT_EQ(loaded.SaveToBytes(), bytes);
}

}  // namespace
