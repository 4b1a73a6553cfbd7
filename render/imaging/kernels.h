#pragma once
// Five-tap resampling kernels sampled at 128 sub-pixel phases. Every tiled
// image carries one table; the interpolators index it by phase and tap, so no
// kernel is evaluated per sample.
//
// A sample at level coordinate x (pixel centres on whole numbers) has the
// nearest pixel n = trunc(x + 0.5), the fraction f = x + 0.5 - n and the phase
// trunc(128 f); tap k weighs pixel n + 2 - k.

#include <cstdint>

constexpr int32_t kKernelPhases = 128;
constexpr int32_t kKernelTaps = 5;
constexpr int32_t kKernelUnit8 = 2048;    // integer weights for 8-bit pixels
constexpr int32_t kKernelUnit16 = 32768;  // integer weights for 16-bit pixels

constexpr int32_t kKernelLanczos = 0;   // box-averaged Lanczos-2, sharp
constexpr int32_t kKernelGaussian = 1;  // truncated Gaussian, no negative lobes

// The same weights in three forms, each [tap][phase]. For every phase the
// integer weights sum exactly to their unit (tap 4 takes the remainder of
// rounding) and the floats sum to 1 within single-precision rounding.
struct KernelTable {
  int32_t weights2048[kKernelTaps][kKernelPhases];
  int32_t weights32768[kKernelTaps][kKernelPhases];
  float weightsF[kKernelTaps][kKernelPhases];
  // weights2048 by phase in texel order (entry i is tap 4 - i, which weighs
  // texel n - 2 + i), so that a lookup reads a phase's five weights at once.
  int32_t texelWeights2048[kKernelPhases][kKernelTaps];
};

// kind 0 Lanczos, 1 Gaussian; any other kind leaves the table as it is.
void BuildKernelTable(KernelTable* table, int32_t kind);
void BuildLanczosKernel(KernelTable* table);
void BuildGaussianKernel(KernelTable* table);
