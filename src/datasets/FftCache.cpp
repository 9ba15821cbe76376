#include "datasets/FftCache.h"

#include <cmath>

#include "datasets/Fft.h"

FftTwiddleCache& FftTwiddleCache::Instance() {
    // A function-local static is freed at exit, after everything made before it.
    static FftTwiddleCache cache;
    return cache;
}

void FftTwiddleCache::Clear() {
    m_size = 0;
    std::vector<double>().swap(m_stageSin);
    std::vector<double>().swap(m_stageCos);
    std::vector<uint32_t>().swap(m_swaps);
    std::vector<uint32_t>().swap(m_middle);
}

void FftTwiddleCache::Prepare(int n) {
    if (n == m_size || n < 2) return;
    Clear();
    const size_t half = static_cast<size_t>(n) / 2;
    m_stageSin.assign(static_cast<size_t>(n), 0.0);
    m_stageCos.assign(static_cast<size_t>(n), 0.0);
    double* sine = m_stageSin.data() + half;
    double* cosine = m_stageCos.data() + half;
    sine[0] = 0.0;
    cosine[0] = 1.0;
    const double twoPi = 6.283185307179586;
    for (size_t i = 1; i < half; ++i) {
        sine[i] = std::sin(static_cast<double>(i) * twoPi / n);
        cosine[i] = std::cos(static_cast<double>(i) * twoPi / n);
    }
    for (size_t h = 1; h < half; h *= 2) {
        const size_t stride = half / h;
        for (size_t i = 0; i < h; ++i) {
            m_stageSin[h + i] = sine[i * stride];
            m_stageCos[h + i] = cosine[i * stride];
        }
    }
    int bits = 0;
    while ((size_t{1} << bits) < static_cast<size_t>(n)) ++bits;
    if (bits >= 10) {
        const uint32_t middles = uint32_t{1} << (bits - 10);
        m_middle.resize(middles);
        for (uint32_t b = 0; b < middles; ++b) m_middle[b] = ReverseBits(b, bits - 10);
    } else {
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            const uint32_t j = ReverseBits(i, bits);
            if (j > i) {
                m_swaps.push_back(i);
                m_swaps.push_back(j);
            }
        }
    }
    m_size = n;
    ++m_builds;
}
