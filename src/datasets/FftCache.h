// The process-wide sine and cosine tables of the FFT, kept for the size of the last transform
// so that a series of equal-size transforms computes them once.
#pragma once

#include <cstdint>
#include <vector>

class FftTwiddleCache {
public:
    static FftTwiddleCache& Instance();

    // Makes the tables hold size n (a power of two, at least 2); rebuilds them only when the
    // size differs from the cached one.
    void Prepare(int n);
    // Frees the tables (the cache is empty afterwards).
    void Clear();

    int Size() const { return m_size; }
    // sin(2 pi i / N) and cos(2 pi i / N), i = 0 .. N/2 - 1 (null when empty).
    const double* Sine() const { return m_size ? m_stageSin.data() + m_size / 2 : nullptr; }
    const double* Cosine() const { return m_size ? m_stageCos.data() + m_size / 2 : nullptr; }
    // Twiddles of the butterfly stage of half-span h at [h, 2h): entry h + i is the table
    // value at i * N / (2h). Each stage reads its own run sequentially; the last stage's run
    // is the table itself.
    const double* StageSine() const { return m_stageSin.data(); }
    const double* StageCosine() const { return m_stageCos.data(); }
    // Bit-reversal permutation as (i, j) pairs with i < j, for the reordering of small sizes.
    const std::vector<uint32_t>& SwapPairs() const { return m_swaps; }
    // For sizes of 2^10 and more, which reorder in tiles of 5 + 5 outer bits: the reversal of
    // the middle bits.
    const std::vector<uint32_t>& MiddleReversal() const { return m_middle; }
    // How often the tables were (re)built; lets callers see the cache at work.
    uint64_t BuildCount() const { return m_builds; }

private:
    FftTwiddleCache() = default;
    int m_size = 0;
    uint64_t m_builds = 0;
    std::vector<double> m_stageSin, m_stageCos;
    std::vector<uint32_t> m_swaps;
    std::vector<uint32_t> m_middle;
};
