/*
 * Sorts a recorded period by the m-bit sequence window at each position, so that one Hadamard
 * transform yields the correlation sums for every lag at once. Prepare derives both permutations
 * from the sequence bits and must succeed before MlsCorrelate uses them. MlsCorrelate scatters the
 * input through the first table, transforms it in place and gathers the lags through the second.
 */
#include "datasets/Mls.h"

#include <cmath>

#include "core/Progress.h"
#include "datasets/DatasetStrings.h"
#include "datasets/MlsTaps.h"
#include "platform/NumericCast.h"

#if defined(__x86_64__) && defined(__clang__) && !defined(CALVENOR_NO_CLONES)
#define CALV_MLS_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define CALV_MLS_KERNEL
#endif

namespace {

void ReportStage(int h, int n) {
    SetProgress(10 + SaturatingCast<int>(80.0 * std::log(double(h)) / std::log(double(n))));
}

CALV_MLS_KERNEL void HadamardStage(int64_t* p, int n, int h) {
    for (int b = 0; b < n; b += 2 * h) {
        int64_t* __restrict lo = p + b;
        int64_t* __restrict hi = p + b + h;
        for (int i = 0; i < h; ++i) {
            const int64_t a = lo[i], c = hi[i];
            lo[i] = a + c;
            hi[i] = a - c;
        }
    }
}

// Half-spans h and 2h in one walk over the data; the same sums as two separate stages.
CALV_MLS_KERNEL void HadamardStagePair(int64_t* p, int n, int h) {
    for (int b = 0; b < n; b += 4 * h) {
        int64_t* __restrict p0 = p + b;
        int64_t* __restrict p1 = p0 + h;
        int64_t* __restrict p2 = p1 + h;
        int64_t* __restrict p3 = p2 + h;
        for (int i = 0; i < h; ++i) {
            const int64_t a = p0[i] + p1[i], c = p0[i] - p1[i];
            const int64_t d = p2[i] + p3[i], e = p2[i] - p3[i];
            p0[i] = a + d;
            p2[i] = a - d;
            p1[i] = c + e;
            p3[i] = c - e;
        }
    }
}

}  // namespace

MlsCorrelationCache& MlsCorrelationCache::Instance() {
    static MlsCorrelationCache cache;
    return cache;
}

void MlsCorrelationCache::Clear() {
    m_length = 0;
    m_order = 0;
    // Swapping with an empty temporary gives the memory back, which clear() need not do.
    std::vector<int32_t>().swap(m_tags);
    std::vector<int32_t>().swap(m_outputs);
}

std::vector<uint8_t> MlsSequenceBits(int size) {
    std::vector<uint8_t> bits;
    if (size < 2) return bits;
    CMlsRegister reg(MlsFeedbackMask(MlsTapRow(size)));
    bits.resize(static_cast<size_t>(size) - 1);
    for (auto& b : bits) b = reg.Next() ? 1 : 0;
    return bits;
}

int MlsCorrelationCache::Prepare(int size) {
    if (size < 4 || size > kMlsMaxLength || (size & (size - 1)) != 0) return 1;
    const int n = size - 1;
    if (n == m_length) return 0;
    CProgressGuard progress(dsstr::kProgressCalculating, 100);
    // Dropping the old tables first means a sequence rejected below leaves the cache empty, with
    // length 0.
    Clear();
    int m = 0;
    for (int v = size / 2; v > 0; v >>= 1) ++m;
    const std::vector<uint8_t> s = MlsSequenceBits(size);
    SetProgress(20);

    std::vector<int32_t> tags(static_cast<size_t>(n));
    std::vector<int32_t> inverse(static_cast<size_t>(n), -1);
    // The window ending at j: bits s[j - m + 1] .. s[j], s[j] lowest; rolled along the sequence.
    uint32_t w = 0;
    // The sequence is circular, so the window for j = 0 is the last m - 1 bits followed by s[0].
    // For size 8 the bits are 1110100 and it starts as 001, giving tag 0.
    for (int k = n - m + 1; k < n + 1; ++k) w = (w << 1) | s[static_cast<size_t>(k % n)];
    const uint32_t mask = (uint32_t{1} << m) - 1;
    for (int j = 0; j < n; ++j) {
        if (j > 0) w = ((w << 1) | s[static_cast<size_t>(j)]) & mask;
        else w &= mask;
        const int32_t t = static_cast<int32_t>(w) - 1;
        // A sequence that misses a pattern is no MLS of this length; its tables would be garbage.
        if (t < 0 || inverse[static_cast<size_t>(t)] >= 0) return 1;
        tags[static_cast<size_t>(j)] = t;
        inverse[static_cast<size_t>(t)] = j;
    }
    SetProgress(40);
    SetProgress(60);

    std::vector<int32_t> outputs(static_cast<size_t>(n));
    int32_t offsets[32];
    // offsets[b] is the position whose window has bit b alone set. Every sequence bit is an XOR of
    // window bits, so these m positions fix the Hadamard row for a lag: bit b of v is the sequence
    // bit t places before offsets[b]. At lag 0 this gives v = 1, the row that follows s[j] itself.
    for (int b = 0; b < m; ++b) offsets[b] = inverse[(size_t{1} << b) - 1];
    for (int t = 0; t < n; ++t) {
        const int j = n - t;
        uint32_t v = 0;
        for (int b = m - 1; b >= 0; --b) v = (v << 1) | s[static_cast<size_t>((j + offsets[b]) % n)];
        outputs[static_cast<size_t>(t)] = static_cast<int32_t>(v) - 1;
    }
    SetProgress(80);
    m_tags = std::move(tags);
    m_outputs = std::move(outputs);
    m_length = n;
    m_order = m;
    ++m_builds;
    return 0;
}

void FastHadamard(int64_t* p, int m) {
    if (m <= 0 || m > 30) return;
    const int n = 1 << m;
    int h = 1;
    // Each pass does two stages, so h grows fourfold, and an odd m leaves one stage over. For m =
    // 3 the pair handles half-spans 1 and 2, the single stage 4.
    for (; 2 * h < n; h *= 4) {
        ReportStage(h, n);
        ReportStage(2 * h, n);
        HadamardStagePair(p, n, h);
    }
    if (h < n) {
        ReportStage(h, n);
        HadamardStage(p, n, h);
    }
}

void MlsCorrelate(const MlsCorrelationCache& cache, const int32_t* in, int32_t* out, std::vector<int64_t>& work) {
    const int n = cache.Length();
    if (n <= 0) return;
    // Slot 0 stays zero, because no window of the sequence is all zeros.
    work.assign(static_cast<size_t>(n) + 1, 0);
    const int32_t* tags = cache.Tags().data();
    int64_t* b = work.data();
    // Raw amplitudes hold samples times 1000; the transform works on the samples.
    for (int j = 0; j < n; ++j) b[tags[j] + 1] = in[j] / 1000;
    SetProgress(10);
    FastHadamard(b, cache.Order());
    const int32_t* outputs = cache.Outputs().data();
    // A recording of the sequence itself at sample value 7 with N = 7 sums to 49 at lag 0, stored
    // as 7000, and to -7 at other lags, stored as -1000.
    for (int t = 0; t < n; ++t) out[t] = SaturatingCast<int32_t>(static_cast<double>(b[outputs[t] + 1]) * 1000.0 / n);
}
