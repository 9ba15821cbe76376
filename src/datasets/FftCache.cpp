/*
 * Holds the tables for one transform size at a time; Prepare discards the old set and builds the
 * new one. Fft calls Prepare first and then reads through pointers into these vectors, which stay
 * valid only until Clear or a Prepare for another size.
 */
#include "datasets/FftCache.h"

#include <cmath>
#include <cstdint>

#include "datasets/Fft.h"
#include "platform/NumericCast.h"

FftTwiddleCache& FftTwiddleCache::Instance() {
    // A function-local static is freed at exit, after everything made before it.
    static FftTwiddleCache cache;
    return cache;
}

void FftTwiddleCache::Clear() {
    m_size = 0;
    // Swapping with an empty temporary gives the memory back, which clear() need not do. The stage
    // pointers point into this block and so are reset with it.
    std::vector<double>().swap(m_tables);
    m_stageSin = m_stageCos = nullptr;
    std::vector<int>().swap(m_progress);
    std::vector<uint32_t>().swap(m_swaps);
    std::vector<uint32_t>().swap(m_middle);
    std::vector<double>().swap(m_scratch);
}

double* FftTwiddleCache::StaggeredScratch(const double* re) {
    constexpr size_t kPage = 4096 / sizeof(double);
    if (m_scratch.empty()) m_scratch.resize(static_cast<size_t>(m_size) + 2 * kPage);
    const size_t base = (reinterpret_cast<uintptr_t>(m_scratch.data()) / sizeof(double)) % kPage;
    const size_t target = (reinterpret_cast<uintptr_t>(re) / sizeof(double) + kPage / 2) % kPage;
    // With the block at offset 100 and re at 50 (in doubles), target is 306 and the shift 206. The
    // shift is at most 511, within the spare 1024.
    return m_scratch.data() + (target + kPage - base) % kPage;
}

void FftTwiddleCache::Prepare(int n) {
    if (n == m_size || n < 2) return;
    Clear();
    const size_t half = static_cast<size_t>(n) / 2;
    // Cosines start 512 bytes into a cache line-aligned block, sines 1.5 KB past the end of
    // the cosines.
    constexpr size_t kLine = 8, kCosineLead = 64, kSineGap = 192;
    // Enough for the worst case: 7 to align, 64 lead, n cosines, 192 gap and n sines make 2n +
    // 263.
    m_tables.assign(static_cast<size_t>(2 * n) + kLine + kCosineLead + kSineGap, 0.0);
    const size_t misalign = (reinterpret_cast<uintptr_t>(m_tables.data()) / sizeof(double)) % kLine;
    m_stageCos = m_tables.data() + (kLine - misalign) % kLine + kCosineLead;
    m_stageSin = m_stageCos + n + kSineGap;
    double* sine = m_stageSin + half;
    double* cosine = m_stageCos + half;
    sine[0] = 0.0;
    cosine[0] = 1.0;
    const double twoPi = 6.283185307179586;
    for (size_t i = 1; i < half; ++i) {
        sine[i] = std::sin(static_cast<double>(i) * twoPi / n);
        cosine[i] = std::cos(static_cast<double>(i) * twoPi / n);
    }
    for (size_t h = 1; h < half; h *= 2) {
        // For n = 16 and h = 2 the stride is 4, so entries 2 and 3 hold the angles 0 and pi/2.
        const size_t stride = half / h;
        for (size_t i = 0; i < h; ++i) {
            m_stageSin[h + i] = sine[i * stride];
            m_stageCos[h + i] = cosine[i * stride];
        }
    }
    int bits = 0;
    while ((size_t{1} << bits) < static_cast<size_t>(n)) ++bits;
    // 10 at the first stage, rising towards 100 at the last.
    for (int k = 0; k < bits; ++k)
        m_progress.push_back(10 + SaturatingCast<int>(90.0 * std::log(double(int64_t{1} << k)) / std::log(double(n))));
    if (bits >= kTiledReorderBits) {
        // Tiles take 5 or 4 bits at each end; this choice must match ReorderFirstStages. At 8 bits
        // no middle is left and the table is the single entry 0.
        const int middleBits = bits - (bits >= kWideTileBits ? 10 : 8);
        m_middle.resize(size_t{1} << middleBits);
        for (uint32_t b = 0; b < m_middle.size(); ++b) m_middle[b] = ReverseBits(b, middleBits);
    } else {
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            const uint32_t j = ReverseBits(i, bits);
            // Lists each pair once and skips fixed points: n = 8 gives (1, 4) and (3, 6).
            if (j > i) {
                m_swaps.push_back(i);
                m_swaps.push_back(j);
            }
        }
    }
    // Set last, so that an allocation that throws leaves size 0 and the next Prepare builds again.
    m_size = n;
    ++m_builds;
}
