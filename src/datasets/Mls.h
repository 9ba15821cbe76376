// Correlation of a recorded maximum-length sequence with the sequence itself, by a
// permutation, a fast Walsh-Hadamard transform and a second permutation.
#pragma once

#include <cstdint>
#include <vector>

// The two permutation tables of one sequence length, kept for the process so that a series
// of measurements at one size builds them once.
class MlsCorrelationCache {
public:
    static MlsCorrelationCache& Instance();

    // Makes the tables hold sequence size L (2^m, the sequence has L - 1 points); answers 0,
    // or 1 for a size that is not a power of two from 4 to the longest sequence, or whose
    // sequence does not visit every m-bit pattern once.
    int Prepare(int size);
    void Clear();

    // The sequence length N the tables belong to (0 when empty), its order m and the tables:
    // T[j] = w(j) - 1 (w(j) the m-bit window ending at bit j), U the output permutation.
    int Length() const { return m_length; }
    int Order() const { return m_order; }
    const std::vector<int32_t>& Tags() const { return m_tags; }
    const std::vector<int32_t>& Outputs() const { return m_outputs; }
    uint64_t BuildCount() const { return m_builds; }

private:
    MlsCorrelationCache() = default;
    int m_length = 0;
    int m_order = 0;
    uint64_t m_builds = 0;
    std::vector<int32_t> m_tags, m_outputs;
};

// The sequence bits of size L (L - 1 of them): 1 where the generated sample is negative.
std::vector<uint8_t> MlsSequenceBits(int size);

// In place over 2^m values: (p[k], p[k + h]) = (p[k] + p[k + h], p[k] - p[k + h]) for every
// half-span h (m from 1 to 30). 64-bit sums, so full-scale recordings of the longest
// sequences cannot overflow.
void FastHadamard(int64_t* p, int m);

// The circular cross-correlation of one recorded period with the sequence the cache holds,
// divided by N: in and out are N raw amplitudes (thousandths). work holds L values.
void MlsCorrelate(const MlsCorrelationCache& cache, const int32_t* in, int32_t* out, std::vector<int64_t>& work);
