// The process-wide sine and cosine tables of the FFT, kept for the size of the last transform
// so that a series of equal-size transforms computes them once.
#pragma once

#include <cstdint>
#include <vector>

class FftTwiddleCache {
public:
    static constexpr int kTiledReorderBits = 8;
    // From this size on the tiles are of 5 + 5 outer bits, below of 4 + 4.
    static constexpr int kWideTileBits = 13;

    static FftTwiddleCache& Instance();

    // Makes the tables hold size n (a power of two, at least 2); rebuilds them only when the
    // size differs from the cached one.
    void Prepare(int n);
    // Frees the tables (the cache is empty afterwards).
    void Clear();

    int Size() const { return m_size; }
    // sin(2 pi i / N) and cos(2 pi i / N), i = 0 .. N/2 - 1 (null when empty).
    const double* Sine() const { return m_size ? m_stageSin + m_size / 2 : nullptr; }
    const double* Cosine() const { return m_size ? m_stageCos + m_size / 2 : nullptr; }
    // Twiddles of the butterfly stage of half-span h at [h, 2h): entry h + i is the table
    // value at i * N / (2h). Each stage reads its own run sequentially; the last stage's run
    // is the table itself.
    const double* StageSine() const { return m_stageSin; }
    const double* StageCosine() const { return m_stageCos; }
    // The progress shown as the stage of half-span 2^k starts, k = 0 .. log2 N - 1.
    const std::vector<int>& StageProgress() const { return m_progress; }
    // Bit-reversal permutation as (i, j) pairs with i < j, for the reordering of small sizes.
    const std::vector<uint32_t>& SwapPairs() const { return m_swaps; }
    // For sizes of 2^kTiledReorderBits and more, which reorder in tiles (below, the swaps are
    // cheaper than moving whole tiles): the reversal of the middle bits.
    const std::vector<uint32_t>& MiddleReversal() const { return m_middle; }
    // Sizes up to this have a scratch array for the imaginary parts (see Fft).
    static constexpr int kStaggerMaxBits = 16;
    // Room for Size() points starting half a page from re's offset in its page; made on the
    // first call for the size.
    double* StaggeredScratch(const double* re);
    // How often the tables were (re)built; lets callers see the cache at work.
    uint64_t BuildCount() const { return m_builds; }

private:
    FftTwiddleCache() = default;
    int m_size = 0;
    uint64_t m_builds = 0;
    // Both tables live in one block, aligned to cache lines and staggered against each other
    // and against the page boundaries where large data arrays start, so that the streams of a
    // butterfly do not all fall into the same cache sets.
    std::vector<double> m_tables;
    double* m_stageSin = nullptr;
    double* m_stageCos = nullptr;
    std::vector<int> m_progress;
    std::vector<uint32_t> m_swaps;
    std::vector<uint32_t> m_middle;
    std::vector<double> m_scratch;
};
