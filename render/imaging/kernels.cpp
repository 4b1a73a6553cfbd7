#include "render/imaging/kernels.h"

#include <cassert>

#include "platform/elementary_math.h"

namespace {

// Lanczos-2 window in double precision; zero at and beyond +-2.
double LanczosWindow(double t) {
  constexpr double pi = 3.141592653;
  if (t == 0.0) return 1.0;
  if (t <= -2.0 || t >= 2.0) return 0.0;
  const double a = pi * t;
  const double b = a * 0.5;
  return (PortableSin(a) / a) * (PortableSin(b) / b);
}

// Normalises the raw weights of one phase and stores the three forms; the
// float sum s is formed by the caller in the order its kernel uses.
void StorePhase(KernelTable* table, int32_t phase, const float raw[kKernelTaps], float s) {
  const float r = static_cast<float>(1.0 / static_cast<double>(s));
  float f[kKernelTaps];
  for (int32_t k = 0; k < 4; ++k) f[k] = r * raw[k];
  f[4] = 1.0f - (((f[1] + f[0]) + f[2]) + f[3]);

  int32_t sum8 = 0;
  int32_t sum16 = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t a = static_cast<int32_t>(2048.0f * f[k]);
    const int32_t b = static_cast<int32_t>(32768.0f * f[k]);
    table->weights2048[k][phase] = a;
    table->weights32768[k][phase] = b;
    sum8 += a;
    sum16 += b;
  }
  // Tap 4 absorbs every rounding, so each integer row-set sums exactly.
  table->weights2048[4][phase] = kKernelUnit8 - sum8;
  table->weights32768[4][phase] = kKernelUnit16 - sum16;
  for (int32_t k = 0; k < kKernelTaps; ++k) table->weightsF[k][phase] = f[k];
  for (int32_t i = 0; i < kKernelTaps; ++i) table->texelWeights2048[phase][i] = table->weights2048[4 - i][phase];
}

float PhasePosition(int32_t phase) {
  return static_cast<float>(phase * 0.0078125 - 2.0);
}

}  // namespace

void BuildLanczosKernel(KernelTable* table) {
  assert(table != nullptr);
  for (int32_t i = 0; i < kKernelPhases; ++i) {
    const float x = PhasePosition(i);
    float w[kKernelTaps] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Average the window over 20 sub-positions 1/21 apart.
    for (int32_t j = 0; j < 20; ++j) {
      const float t = static_cast<float>(static_cast<double>(x) - j / 21.0);
      for (int32_t k = 0; k < kKernelTaps; ++k) {
        w[k] += static_cast<float>(LanczosWindow(static_cast<double>(t) + k));
      }
    }
    // Normalise so that the taps sum to 1.
    const float s = w[1] + w[0] + w[2] + w[3] + w[4];
    StorePhase(table, i, w, s);
  }
}

void BuildGaussianKernel(KernelTable* table) {
  assert(table != nullptr);
  const float floor16 = PortableExp2(-16.0f);
  for (int32_t i = 0; i < kKernelPhases; ++i) {
    const float x = PhasePosition(i);
    const float t0 = static_cast<float>(static_cast<double>(x) - 0.5);
    float w[kKernelTaps];
    for (int32_t k = 0; k < kKernelTaps; ++k) {
      double t = static_cast<double>(t0) + k;
      if (t < -2.0) t = -2.0;
      if (t > 2.0) t = 2.0;
      // 2^(-4 t^2) falls to exactly 2^-16 at |t| = 2, so the kernel ends in 0.
      const float exponent = static_cast<float>(-4.0 * t * t);
      w[k] = PortableExp2(exponent) - floor16;
    }
    const float s = w[4] + (((w[1] + w[0]) + w[2]) + w[3]);
    StorePhase(table, i, w, s);
  }
}

void BuildKernelTable(KernelTable* table, int32_t kind) {
  switch (kind) {
    case kKernelLanczos:
      BuildLanczosKernel(table);
      break;
    case kKernelGaussian:
      BuildGaussianKernel(table);
      break;
    default:
      break;
  }
}
