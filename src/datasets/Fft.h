// The radix-2 FFT over split real and imaginary arrays, and the dataset routines built on it.
#pragma once

#include <cstdint>

class CDataSet;

// The largest transform size.
inline constexpr int kMaxFftPoints = 1 << 24;

// In place. n is a power of two from 1 to kMaxFftPoints. direction >= 1 is the forward
// transform X[k] = sum x[n] e^(-j 2 pi n k / N), unscaled; direction <= 0 the inverse, scaled
// by 1/N. Answers 0, or 1 (nothing changed) for any other n.
int Fft(double* re, double* im, int n, int direction);

// The reordering step of Fft: every element swapped with the one at its bit-reversed index.
void BitReverseSwap(double* re, double* im, int bits);
// The lowest `bits` bits of index in reverse order.
uint32_t ReverseBits(uint32_t index, int bits);

// The smallest power of two not below n (n itself for 0 and 1); above kMaxFftPoints it
// answers 2 * kMaxFftPoints, which every transform refuses.
int FftSizeFor(int64_t n);

// The spectrum of source points start .. end - 1 in result (frequency, 20-log dB, DC dropped).
// Answers 0, or 1 with result unchanged for an empty range, more than kMaxFftPoints points or
// a source step that is zero or not finite.
int ComputeFft(CDataSet& result, const CDataSet& source, int start, int end, int window);

// The time signal of source's frequency points start .. end - 1; result's XStep (the sample
// interval in ms) is set by the caller. Answers 0, or 1 with result unchanged for fewer than
// two points, a transform above kMaxFftPoints, or a result step that is zero or not finite.
int InverseFftToTime(CDataSet& result, const CDataSet& source, int start, int end);
