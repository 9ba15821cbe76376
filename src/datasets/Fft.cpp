#include "datasets/Fft.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Progress.h"
#include "datasets/DataSet.h"
#include "datasets/FftCache.h"
#include "datasets/FftWindow.h"
#include "platform/NumericCast.h"

// The butterflies run as fused pairs of radix-2 stages: each element sees the very same
// operations as in the stage-by-stage form, but the data is walked half as often. The
// kernels are built once plainly and once for AVX2 (without FMA, so both give the same bits),
// by either compiler; the loader picks the one the processor runs.
#if defined(__x86_64__) && !defined(CALVENOR_NO_CLONES)
#define CALV_FFT_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define CALV_FFT_KERNEL
#endif

namespace {

// Four values side by side, as one vector; an unaligned view of four doubles in place.
typedef double Quad __attribute__((vector_size(4 * sizeof(double))));
typedef double QuadAt __attribute__((vector_size(4 * sizeof(double)), aligned(sizeof(double)), may_alias));
// Macros rather than functions: a function taking or giving these vectors would change the
// calling convention between the two builds of each kernel.
#define QUAD(p) (*(QuadAt*)(p))
#define SPLAT(v) (Quad{v, v, v, v})
#define TRANSPOSE4(a, b, c, d)                               \
    do {                                                     \
        const Quad t0 = __builtin_shufflevector(a, b, 0, 4, 2, 6); \
        const Quad t1 = __builtin_shufflevector(a, b, 1, 5, 3, 7); \
        const Quad t2 = __builtin_shufflevector(c, d, 0, 4, 2, 6); \
        const Quad t3 = __builtin_shufflevector(c, d, 1, 5, 3, 7); \
        a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);     \
        b = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);     \
        c = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);     \
        d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);     \
    } while (0)

// Stages of half-span 1 and 2 together on one group of four, whose twiddles are 1 and -j;
// on doubles, or on vectors holding the same place of four groups. Arguments are taken by
// reference so that the vector form stays inside the kernel that inlines it.
template <class V>
__attribute__((always_inline)) inline void FirstTwoStages(V& r0, V& r1, V& r2, V& r3, V& i0, V& i1, V& i2, V& i3) {
    const V a0 = r0 + r1, a1 = r0 - r1, a2 = r2 + r3, a3 = r2 - r3;
    const V c0 = i0 + i1, c1 = i0 - i1, c2 = i2 + i3, c3 = i2 - i3;
    r0 = a0 + a2;
    i0 = c0 + c2;
    r2 = a0 - a2;
    i2 = c0 - c2;
    // (a3 + j c3) times -j is c3 - j a3.
    r1 = a1 + c3;
    i1 = c1 - a3;
    r3 = a1 - c3;
    i3 = c1 + a3;
}

// For the sizes below 256; from 256 on, the reordering runs these stages.
void FirstStages(double* re, double* im, int n) {
    for (int b = 0; b < n; b += 4) FirstTwoStages(re[b], re[b + 1], re[b + 2], re[b + 3], im[b], im[b + 1], im[b + 2], im[b + 3]);
}

// One forward radix-2 butterfly: (p, q) becomes (p + w q, p - w q) with w = c - j s; on
// doubles or on vectors of four.
template <class V>
__attribute__((always_inline)) inline void Butterfly(V& pr, V& pi, V& qr, V& qi, const V& c, const V& s) {
    const V tr = c * qr + s * qi;
    const V ti = c * qi - s * qr;
    qr = pr - tr;
    pr = pr + tr;
    qi = pi - ti;
    pi = pi + ti;
}

// The inner loops take every array as a restrict parameter: that is what lets the compiler
// vectorise them.
__attribute__((always_inline)) inline void StageRow(double* __restrict rq, double* __restrict iq,
                                                     double* __restrict rp, double* __restrict ip,
                                                     const double* __restrict cs, const double* __restrict sn, int h) {
    for (int i = 0; i < h; ++i) Butterfly(rq[i], iq[i], rp[i], ip[i], cs[i], sn[i]);
}

// One forward stage of half-span h.
CALV_FFT_KERNEL void Stage(double* re, double* im, int n, int h, const double* cs, const double* sn) {
    for (int b = 0; b < n; b += 2 * h) StageRow(re + b, im + b, re + b + h, im + b + h, cs, sn, h);
}

// Stages of half-span h and 2h over the four rows of h points at r (and m), four at a time in
// vectors, h a multiple of 4; c and s are the twiddles of the first stage, followed by those of
// the second. Every row and twiddle is addressed from these pointers, so that the loop needs
// few registers.
__attribute__((always_inline)) inline void PairRow(double* r, double* m, const double* c, const double* s, size_t h) {
    for (size_t i = 0; i < h; i += 4) {
        Quad a0 = QUAD(r + i), b0 = QUAD(m + i), a1 = QUAD(r + h + i), b1 = QUAD(m + h + i);
        Quad a2 = QUAD(r + 2 * h + i), b2 = QUAD(m + 2 * h + i), a3 = QUAD(r + 3 * h + i), b3 = QUAD(m + 3 * h + i);
        const Quad c1 = QUAD(c + i), s1 = QUAD(s + i);
        Butterfly(a0, b0, a1, b1, c1, s1);
        Butterfly(a2, b2, a3, b3, c1, s1);
        Butterfly(a0, b0, a2, b2, QUAD(c + h + i), QUAD(s + h + i));
        Butterfly(a1, b1, a3, b3, QUAD(c + 2 * h + i), QUAD(s + 2 * h + i));
        QUAD(r + i) = a0;
        QUAD(m + i) = b0;
        QUAD(r + h + i) = a1;
        QUAD(m + h + i) = b1;
        QUAD(r + 2 * h + i) = a2;
        QUAD(m + 2 * h + i) = b2;
        QUAD(r + 3 * h + i) = a3;
        QUAD(m + 3 * h + i) = b3;
    }
}

// Forward stages of half-span h and 2h in one walk.
CALV_FFT_KERNEL void StagePair(double* re, double* im, int n, int h, const double* cs, const double* sn) {
    const size_t span = static_cast<size_t>(h);
    for (size_t b = 0; b < static_cast<size_t>(n); b += 4 * span) PairRow(re + b, im + b, cs + span, sn + span, span);
}

// The same with the span of 16 known to the compiler, which runs it faster.
CALV_FFT_KERNEL void StagePair16(double* re, double* im, int n, const double* cs, const double* sn) {
    for (size_t b = 0; b < static_cast<size_t>(n); b += 64) PairRow(re + b, im + b, cs + 16, sn + 16, 16);
}

// The bit-reversal reordering in tiles, with the first four stages: index (a, b, c), with a
// and c of T bits each, goes to (rev c, rev b, rev a), so the points of middle part b fill
// exactly those of middle part rev b. Moving whole tiles through a small buffer reads and
// writes runs of 2^T neighbours instead of jumping across the arrays, which the caches punish
// at power-of-two strides. A run of the destination is the tile's column rev a, its rows in
// the order rev c, and holds 2^T / 16 groups for the stages; four neighbouring columns go side
// by side in vectors, every point seeing the operations of FirstStages and the stages of
// half-span 4 and 8. The imaginary parts are negated first if asked.
template <int T>
__attribute__((always_inline)) inline void LoadTile(double* tr, double* ti, const double* re, const double* im, size_t at,
                                                     int rowShift) {
    constexpr size_t side = size_t{1} << T;
    for (size_t a = 0; a < side; ++a)
        for (size_t c = 0; c < side; c += 4) {
            QUAD(tr + side * a + c) = QUAD(re + (a << rowShift) + at + c);
            QUAD(ti + side * a + c) = QUAD(im + (a << rowShift) + at + c);
        }
}

template <int T>
__attribute__((always_inline)) inline void StoreTileStages(double* re, double* im, const double* tr, const double* ti,
                                                            size_t at, int rowShift, bool negate, const double* cs,
                                                            const double* sn) {
    constexpr size_t side = size_t{1} << T;
    static constexpr int kRev4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    // rev_T(16 h + j) for place j of group h.
    auto rowOf = [](int h, int j) { return T == 4 ? kRev4[j] : 2 * kRev4[j] + h; };
    auto reversed = [](int c) { return T == 4 ? kRev4[c] : 2 * kRev4[c & 15] + (c >> 4); };
    for (int c = 0; c < static_cast<int>(side); c += 4) {
        for (int h = 0; h < static_cast<int>(side) / 16; ++h) {
            Quad x[16], y[16];
            // Unrolled in full: clang otherwise keeps these loops, and indexes the vector
            // arrays in memory.
#pragma GCC unroll 16
            for (int j = 0; j < 16; ++j) {
                x[j] = QUAD(tr + side * rowOf(h, j) + c);
                y[j] = negate ? -QUAD(ti + side * rowOf(h, j) + c) : QUAD(ti + side * rowOf(h, j) + c);
            }
#pragma GCC unroll 4
            for (int b = 0; b < 16; b += 4)
                FirstTwoStages(x[b], x[b + 1], x[b + 2], x[b + 3], y[b], y[b + 1], y[b + 2], y[b + 3]);
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) {
                const Quad c4 = SPLAT(cs[4 + k]), s4 = SPLAT(sn[4 + k]);
                const Quad c8 = SPLAT(cs[8 + k]), s8 = SPLAT(sn[8 + k]);
                const Quad c12 = SPLAT(cs[12 + k]), s12 = SPLAT(sn[12 + k]);
                Butterfly(x[k], y[k], x[4 + k], y[4 + k], c4, s4);
                Butterfly(x[8 + k], y[8 + k], x[12 + k], y[12 + k], c4, s4);
                Butterfly(x[k], y[k], x[8 + k], y[8 + k], c8, s8);
                Butterfly(x[4 + k], y[4 + k], x[12 + k], y[12 + k], c12, s12);
            }
            for (int b = 0; b < 16; b += 4) {
                TRANSPOSE4(x[b], x[b + 1], x[b + 2], x[b + 3]);
                TRANSPOSE4(y[b], y[b + 1], y[b + 2], y[b + 3]);
                for (int l = 0; l < 4; ++l) {
                    const size_t row = (static_cast<size_t>(reversed(c + l)) << rowShift) + at + 16 * h;
                    QUAD(re + row + b) = x[b + l];
                    QUAD(im + row + b) = y[b + l];
                }
            }
        }
    }
}

// For 2^(2 T) points and more; revM reverses the bits - 2 T middle bits.
template <int T>
__attribute__((always_inline)) inline void ReorderTiles(double* re, double* im, int bits, const uint32_t* revM,
                                                         bool negate, const double* cs, const double* sn) {
    constexpr size_t area = size_t{1} << (2 * T);
    const int rowShift = bits - T;
    alignas(32) double tiles[4][area];
    const size_t middles = size_t{1} << (bits - 2 * T);
    for (size_t b = 0; b < middles; ++b) {
        const size_t rb = revM[b];
        if (rb < b) continue;
        LoadTile<T>(tiles[0], tiles[1], re, im, b << T, rowShift);
        if (rb == b) {
            StoreTileStages<T>(re, im, tiles[0], tiles[1], b << T, rowShift, negate, cs, sn);
            continue;
        }
        LoadTile<T>(tiles[2], tiles[3], re, im, rb << T, rowShift);
        StoreTileStages<T>(re, im, tiles[0], tiles[1], rb << T, rowShift, negate, cs, sn);
        StoreTileStages<T>(re, im, tiles[2], tiles[3], b << T, rowShift, negate, cs, sn);
    }
}

CALV_FFT_KERNEL void ReorderFirstStages(double* re, double* im, int bits, const uint32_t* revM, bool negate,
                                        const double* cs, const double* sn) {
    if (bits >= FftTwiddleCache::kWideTileBits) ReorderTiles<5>(re, im, bits, revM, negate, cs, sn);
    else ReorderTiles<4>(re, im, bits, revM, negate, cs, sn);
}

CALV_FFT_KERNEL void Negate(double* v, int n) {
    for (int i = 0; i < n; ++i) v[i] = -v[i];
}

CALV_FFT_KERNEL void ConjugateScaled(double* re, double* im, int n, double scale) {
    for (int i = 0; i < n; ++i) {
        re[i] *= scale;
        im[i] = -im[i] * scale;
    }
}

// The block for the short stages: 4096 points (64 KB of real and imaginary parts, in the
// second-level cache) where that leaves an even number of long stages, to be run in pairs,
// else 2048.
int BlockFor(int bits) {
    if (bits <= 12) return 1 << bits;
    return bits % 2 ? 2048 : 4096;
}

// The stages of half-span `from` up to n / 2 over n points, two at a time where possible.
void RunStages(double* re, double* im, int n, int from, const double* cs, const double* sn) {
    int h = from;
    if (h == 1 && n >= 4) {
        FirstStages(re, im, n);
        h = 4;
    }
    for (; 2 * h < n; h *= 4) {
        if (h == 16) StagePair16(re, im, n, cs, sn);
        else StagePair(re, im, n, h, cs, sn);
    }
    if (h < n) Stage(re, im, n, h, cs + h, sn + h);
}

bool IsUsableStep(float step) { return step != 0.0f && std::isfinite(step); }

}  // namespace

uint32_t ReverseBits(uint32_t index, int bits) {
    uint32_t r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | (index & 1u);
        index >>= 1;
    }
    return r;
}

void BitReverseSwap(double* re, double* im, int bits) {
    const uint32_t n = uint32_t{1} << bits;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = ReverseBits(i, bits);
        if (j > i) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
}

int FftSizeFor(int64_t n) {
    if (n <= 1) return static_cast<int>(n < 0 ? 0 : n);
    if (n > kMaxFftPoints) return 2 * kMaxFftPoints;
    int size = 1;
    while (size < n) size <<= 1;
    return size;
}

int Fft(double* re, double* imag, int n, int direction) {
    if (n < 1 || n > kMaxFftPoints || (n & (n - 1)) != 0) return 1;
    FftTwiddleCache& cache = FftTwiddleCache::Instance();
    cache.Prepare(n);
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    // The butterflies walk both arrays at the same index: where they lie at nearly the same
    // offset in a page, their rows compete for the same cache sets, which costs more than
    // a copy of the imaginary parts half a page away.
    double* im = imag;
    const uintptr_t apart = (reinterpret_cast<uintptr_t>(imag) - reinterpret_cast<uintptr_t>(re)) % 4096;
    if (bits >= 11 && bits <= FftTwiddleCache::kStaggerMaxBits && (apart < 256 || apart > 4096 - 256)) {
        im = cache.StaggeredScratch(re);
        std::copy(imag, imag + n, im);
    }
    const bool inverse = direction <= 0;
    const double* cs = cache.StageCosine();
    const double* sn = cache.StageSine();
    // The inverse is the forward transform of the conjugate, conjugated; negation is exact, so
    // this gives the same bits as running the butterflies with the opposite sign. From 256
    // points on, the reordering does the first four stages as it goes, and the negation.
    int from = 16;
    if (bits >= FftTwiddleCache::kTiledReorderBits) {
        ReorderFirstStages(re, im, bits, cache.MiddleReversal().data(), inverse, cs, sn);
    } else {
        const std::vector<uint32_t>& swaps = cache.SwapPairs();
        for (size_t k = 0; k < swaps.size(); k += 2) {
            const uint32_t i = swaps[k], j = swaps[k + 1];
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        if (inverse) Negate(im, n);
        from = 1;
    }
    SetProgress(10);
    // A stage's twiddles depend only on the position inside its span, so the stages shorter
    // than a block run block by block while the block sits in the first-level cache; the
    // longer ones then walk the whole arrays.
    const int block = BlockFor(bits);
    // Progress reaches the bar only from the outermost level; short transforms in a series
    // skip the calls when there is none.
    const std::vector<int>& progress = cache.StageProgress();
    const bool shown = GetProgressDepth() == 1;
    int k = 0;
    for (int h = 1; h < block && shown; h *= 2) SetProgress(progress[static_cast<size_t>(k++)]);
    for (int b = 0; b < n; b += block) RunStages(re + b, im + b, block, from, cs, sn);
    for (int h = block; h < n && shown; h *= 2) SetProgress(progress[static_cast<size_t>(k++)]);
    RunStages(re, im, n, block, cs, sn);
    if (inverse) ConjugateScaled(re, im, n, 1.0 / n);
    if (im != imag) std::copy(im, im + n, imag);
    return 0;
}

int ComputeFft(CDataSet& result, const CDataSet& source, int start, int end, int window) {
    const int64_t count = static_cast<int64_t>(end) - start;
    if (count < 2 || count > kMaxFftPoints || !IsUsableStep(source.GetXStep())) return 1;
    const int n = static_cast<int>(count);
    const int size = FftSizeFor(n);
    result.CopyHeader(source);
    result.SetDomain(DatasetDomain::Frequency);
    result.SetMode(AmplitudeMode::Db20Log);

    std::vector<double> re(static_cast<size_t>(size), 0.0), im(static_cast<size_t>(size), 0.0);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double v = source.GetAmplitude(start + i, 1);
        // The window spans the padded length, not just the data.
        if (window != kWindowNone) v *= WindowValue(i, size, window);
        re[i] = v;
        sum += v;
    }
    const double mean = sum / n;
    for (int i = 0; i < n; ++i) re[i] -= mean;
    Fft(re.data(), im.data(), size, 1);

    const double df = 1.0 / (static_cast<double>(source.GetXStep()) * size * 0.001);
    result.SetXStart(static_cast<float>(df));
    result.SetXStep(static_cast<float>(df));
    const int half = size / 2;
    result.SetSize(half);
    for (int k = 1; k <= half; ++k) result.SetComplex(k - 1, re[k], im[k]);
    return 0;
}

int InverseFftToTime(CDataSet& result, const CDataSet& source, int start, int end) {
    if (static_cast<int64_t>(end) - start < 2 || !IsUsableStep(result.GetXStep())) return 1;
    const int size = FftSizeFor(2 * static_cast<int64_t>(end) - 2);
    if (size > kMaxFftPoints) return 1;
    const double f0 = source.GetValue(0, start);
    const double f1 = source.GetValue(0, end - 1);
    const double nyquist = 500.0 / result.GetXStep();
    const int half = size / 2;
    std::vector<double> re(static_cast<size_t>(size), 0.0), im(static_cast<size_t>(size), 0.0);
    // The bins land a rounding error off the source's own x values; a tiny fraction of the
    // bin spacing keeps the first and last of them inside the range.
    const double tolerance = 1e-6 * nyquist / half;
    for (int i = 1; i <= half; ++i) {
        const double f = i * nyquist / half;
        double a = 0.0, phi = 0.0;
        if (f0 - tolerance <= f && f <= f1 + tolerance) {
            a = source.GetAmplitudeAt(f, 1);
            phi = source.GetPhaseAt(f) * 0.017453292519943295;
        }
        re[i] = a * std::cos(phi);
        im[i] = a * std::sin(phi);
        if (i < half) {
            re[size - i] = re[i];
            im[size - i] = -im[i];
        }
    }
    Fft(re.data(), im.data(), size, 0);
    result.SetPointCounts(size, 0);
    for (int i = 0; i < size; ++i) result.SetRawAmplitude(i, SaturatingCast<int32_t>(re[i] * 1000.0));
    return 0;
}
