// The feedback taps of the maximum-length sequences, shared by the signal generator and the
// MLS correlation so both see the same sequence.
#pragma once

#include <cstdint>

// Row k serves the sequence of order k + 3 (length 2^(k+3)); each row is zero-terminated.
inline constexpr int kMlsTapRows = 16;
inline constexpr int kMlsTapColumns = 10;
inline constexpr uint32_t kMlsTaps[kMlsTapRows][kMlsTapColumns] = {
    {3, 1},                                 // order 3
    {4, 1},                                 // 4
    {5, 2},                                 // 5
    {6, 1},                                 // 6
    {7, 1},                                 // 7
    {8, 6, 5, 1},                           // 8
    {9, 4},                                 // 9
    {10, 7},                                // 10
    {11, 2},                                // 11
    {12, 11, 10, 2},                        // 12
    {13, 12, 11, 9, 6, 5, 2, 1},            // 13
    {14, 12, 11, 1},                        // 14
    {15, 12, 11, 8, 7, 6, 4, 2},            // 15
    {16, 12, 11, 10, 7, 4, 3, 2},           // 16
    {17, 14, 11, 9, 6, 5},                  // 17
    {18, 7},                                // 18
};

// The tap row of a sequence length L: 0 below 16, else the number of right shifts that
// reduce L / 16 to 0 (n - 3 for L = 2^n).
constexpr int MlsTapRow(int64_t length) {
    if (length < 16) return 0;
    int row = 0;
    for (int64_t v = length / 16; v > 0; v >>= 1) ++row;
    return row;
}

// The feedback mask of a row: the OR of 2^(t-1) over its taps up to the first 0; 0 for a row
// outside the table.
constexpr uint32_t MlsFeedbackMask(int row) {
    if (row < 0 || row >= kMlsTapRows) return 0;
    uint32_t mask = 0;
    for (int c = 0; c < kMlsTapColumns && kMlsTaps[row][c] != 0; ++c) mask |= uint32_t{1} << (kMlsTaps[row][c] - 1);
    return mask;
}

// The longest sequence the table serves.
inline constexpr int kMlsMaxLength = 1 << (kMlsTapRows + 2);

// Sequence bit j (j = 0 .. L - 2) is 1 where the generated sample is negative: starting from
// register 1, an odd register gives a negative sample and shifts in the feedback mask.
class CMlsRegister {
public:
    explicit constexpr CMlsRegister(uint32_t mask) : m_mask(mask) {}
    constexpr bool Next() {
        const bool negative = (m_state & 1u) != 0;
        m_state = negative ? (m_state >> 1) ^ m_mask : m_state >> 1;
        return negative;
    }

private:
    uint32_t m_mask;
    uint32_t m_state = 1;
};
