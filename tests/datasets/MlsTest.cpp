#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "datasets/DataSet.h"
#include "datasets/Mls.h"
#include "datasets/MlsTaps.h"
#include "datasets/OpCorrelate.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "support/TestEnv.h"

namespace {

// A time recording of raw amplitudes (samples times 1000), in the document's root folder.
CDataSet* Recording(CDaxlabDoc& doc, const std::vector<int32_t>& raw) {
    auto owned = std::make_unique<CDataSet>();
    CDataSet* d = owned.get();
    doc.GetRootFolder().AddChild(std::move(owned));
    d->SetDomain(DatasetDomain::Time);
    d->SetMode(AmplitudeMode::Volts);
    d->SetXStep(static_cast<float>(1000.0 / 44100));
    d->SetPointCounts(static_cast<int>(raw.size()), static_cast<int>(raw.size()));
    for (size_t i = 0; i < raw.size(); ++i) d->SetRawPoint(static_cast<int>(i), raw[i], 5000);
    return d;
}

// The sequence's samples as +1 / -1 (a set bit is a negative sample).
std::vector<int> Levels(int size) {
    std::vector<int> levels;
    for (uint8_t b : MlsSequenceBits(size)) levels.push_back(b ? -1 : 1);
    return levels;
}

// Direct circular cross-correlation of one period with the sequence, over N.
std::vector<int32_t> DirectCorrelation(const std::vector<int32_t>& raw, int size) {
    const int n = size - 1;
    const std::vector<int> s = Levels(size);
    std::vector<int32_t> out(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
        int64_t sum = 0;
        for (int j = 0; j < n; ++j) {
            const int64_t x = j < static_cast<int>(raw.size()) ? raw[static_cast<size_t>(j)] / 1000 : 0;
            sum += x * s[static_cast<size_t>(((j - t) % n + n) % n)];
        }
        out[static_cast<size_t>(t)] = static_cast<int32_t>(std::trunc(static_cast<double>(sum) * 1000.0 / n));
    }
    return out;
}

int Correlate(CDataSet& d, int size) {
    COpCorrelate op(&d);
    op.Size = size;
    return op.Perform();
}

}  // namespace

class MlsTest : public EnvTest {
protected:
    CDaxlabDoc doc;
};

TEST_F(MlsTest, SequenceFollowsTheTapTable) {
    // Length 16: taps 4 and 1.
    const std::vector<uint8_t> b16{1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(MlsSequenceBits(16), b16);
    EXPECT_EQ(MlsFeedbackMask(MlsTapRow(16)), 0x9u);
    EXPECT_EQ(MlsFeedbackMask(MlsTapRow(1024)), 0x240u);
    const std::vector<uint8_t> b1024 = MlsSequenceBits(1024);
    const std::vector<uint8_t> start{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    EXPECT_EQ(std::vector<uint8_t>(b1024.begin(), b1024.begin() + 12), start);
    // Every row gives a true MLS: 2^(n-1) negative and 2^(n-1) - 1 positive samples.
    for (int row = 0; row < kMlsTapRows; ++row) {
        const int size = 1 << (row + 3);
        const std::vector<uint8_t> bits = MlsSequenceBits(size);
        int ones = 0;
        for (uint8_t b : bits) ones += b;
        EXPECT_EQ(ones, size / 2) << size;
        EXPECT_EQ(MlsTapRow(size), row);
    }
}

TEST_F(MlsTest, FastPathEqualsDirectCorrelation) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> sample(-32768, 32767);
    struct Case {
        int size;
        int length;  // recorded points
    };
    // Exact, longer (cut to one period) and shorter (padded with zeros) recordings.
    const Case cases[] = {{16, 15}, {64, 63}, {1024, 1023}, {64, 100}, {1024, 700}, {8, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<int32_t> raw(static_cast<size_t>(c.length));
        for (int32_t& v : raw) v = sample(rng) * 1000 + sample(rng) % 1000;
        CDataSet* d = Recording(doc, raw);
        ASSERT_EQ(Correlate(*d, c.size), 0);
        ASSERT_EQ(d->GetCount(), c.size - 1);
        EXPECT_EQ(d->GetPhaseCount(), 0);
        EXPECT_EQ(d->Amplitudes(), DirectCorrelation(raw, c.size));
    }
}

TEST_F(MlsTest, DelayedSequenceGivesItsPeakAtTheDelay) {
    // Up to full scale at 131071 points, where the sums pass the 32-bit range.
    for (int size : {1024, 131072}) {
        for (int delay : {0, 1, 77}) {
            SCOPED_TRACE(delay);
            const int n = size - 1;
            const std::vector<int> s = Levels(size);
            std::vector<int32_t> raw(static_cast<size_t>(n));
            for (int j = 0; j < n; ++j) raw[static_cast<size_t>(j)] = 32767 * 1000 * s[static_cast<size_t>(((j - delay) % n + n) % n)];
            CDataSet* d = Recording(doc, raw);
            ASSERT_EQ(Correlate(*d, size), 0);
            EXPECT_EQ(d->GetRawAmplitude(delay), 32767 * 1000);
            // Off the peak an MLS correlates to -1/N of it.
            EXPECT_EQ(d->GetRawAmplitude(delay + 1), static_cast<int32_t>(std::trunc(-32767.0 * 1000 / n)));
        }
    }
}

TEST_F(MlsTest, TablesAreBuiltOncePerLength) {
    MlsCorrelationCache& cache = MlsCorrelationCache::Instance();
    cache.Clear();
    const uint64_t before = cache.BuildCount();
    std::vector<int32_t> raw(255, 1000);
    CDataSet* d = Recording(doc, raw);
    Correlate(*d, 256);
    Correlate(*d, 256);
    EXPECT_EQ(cache.BuildCount(), before + 1);
    Correlate(*d, 128);
    Correlate(*d, 256);
    EXPECT_EQ(cache.BuildCount(), before + 3);
    EXPECT_EQ(cache.Length(), 255);
    // T is a permutation of 0 .. N - 1.
    std::vector<int> seen(255, 0);
    for (int32_t t : cache.Tags()) ++seen[static_cast<size_t>(t)];
    EXPECT_EQ(seen, std::vector<int>(255, 1));
}

TEST_F(MlsTest, RefusesSizesThatAreNoSequence) {
    // Not a power of two, below 4, past the tap table, or (4) too short for its taps.
    for (int size : {-8, 0, 1, 2, 3, 4, 6, 100, 1000, kMlsMaxLength * 2}) {
        SCOPED_TRACE(size);
        CDataSet* d = Recording(doc, {1000, 2000, 3000});
        EXPECT_EQ(Correlate(*d, size), 1);
        EXPECT_EQ(d->Amplitudes(), (std::vector<int32_t>{1000, 2000, 3000}));
        EXPECT_EQ(d->GetPhaseCount(), 3);
    }
}

TEST(FastHadamard, SumsInSixtyFourBits) {
    // Against the definition: out[y] = sum over x of p[x] (-1)^popcount(x & y).
    const int m = 5, n = 1 << m;
    std::vector<int64_t> p(n), in(n);
    for (int i = 0; i < n; ++i) in[i] = p[i] = (i * 37 % 11 - 5) * int64_t{1000000000};
    FastHadamard(p.data(), m);
    for (int y = 0; y < n; ++y) {
        int64_t sum = 0;
        for (int x = 0; x < n; ++x) sum += (__builtin_popcount(x & y) % 2 ? -1 : 1) * in[x];
        EXPECT_EQ(p[y], sum) << y;
    }
}
