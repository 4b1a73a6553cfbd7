/*
 * Checks the kernel tables at three depths: the sum of the weights at every phase, chosen phases
 * against reference weights, and the handling of an unknown kind. Tests build their tables through
 * one helper, and the reference checks share another that compares a phase tap by tap.
 */
#include "render/imaging/kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<KernelTable> Built(int32_t kind) {
  auto table = std::make_unique<KernelTable>();
  BuildKernelTable(table.get(), kind);
  return table;
}

// Floats are compared within a tolerance because the references are rounded decimals, integers
// exactly; a null ints2048 skips the integer check.
void ExpectPhase(const KernelTable& t, int32_t phase, const float floats[5], const int32_t ints2048[5]) {
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(t.weightsF[k][phase], floats[k], 5e-4) << "phase " << phase << " tap " << k;
    if (ints2048 != nullptr) {
      EXPECT_EQ(t.weights2048[k][phase], ints2048[k]) << "phase " << phase << " tap " << k;
    }
  }
}

}  // namespace

TEST(Kernels, EveryPhaseSumsExactlyToItsUnit) {
  for (int32_t kind : {kKernelLanczos, kKernelGaussian}) {
    auto t = Built(kind);
    for (int32_t i = 0; i < kKernelPhases; ++i) {
      int32_t sum8 = 0, sum16 = 0;
      float sumF = 0.0f;
      for (int32_t k = 0; k < kKernelTaps; ++k) {
        sum8 += t->weights2048[k][i];
        sum16 += t->weights32768[k][i];
        sumF += t->weightsF[k][i];
      }
      EXPECT_EQ(sum8, 2048) << "kind " << kind << " phase " << i;
      EXPECT_EQ(sum16, 32768) << "kind " << kind << " phase " << i;
      // Tap 4 is 1 minus the others added in a different order, so this sum may miss 1 by
      // rounding.
      EXPECT_NEAR(sumF, 1.0f, 1e-6f) << "kind " << kind << " phase " << i;
    }
  }
}

TEST(Kernels, GaussianCheckValues) {
  auto t = Built(kKernelGaussian);
  const float f64[5] = {0.0f, 0.05554f, 0.88891f, 0.05554f, 0.0f};
  // Truncation leaves 113 + 1820 + 113 = 2046, so tap 4 becomes 2 although its float weight is
  // about 0.
  const int32_t i64[5] = {0, 113, 1820, 113, 2};
  ExpectPhase(*t, 64, f64, i64);
  const float f0[5] = {0.0f, 0.00193f, 0.49807f, 0.49807f, 0.00193f};
  ExpectPhase(*t, 0, f0, nullptr);
  // The 1/32768 form is the floats truncated, tap 4 taking the remainder.
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(t->weights32768[k][64], static_cast<int32_t>(32768.0f * t->weightsF[k][64]));
  }
  // No negative lobes, and tap 0 is zero up to phase 64.
  for (int32_t i = 0; i < kKernelPhases; ++i) {
    // Tap 4 is left out: as a float remainder it can round slightly below zero.
    for (int32_t k = 0; k < 4; ++k) EXPECT_GE(t->weightsF[k][i], 0.0f);
    if (i <= 64) {
      EXPECT_EQ(t->weightsF[0][i], 0.0f) << i;
    }
  }
}

TEST(Kernels, LanczosCheckValues) {
  auto t = Built(kKernelLanczos);
  const float f0[5] = {0.0f, -0.0465f, 0.5944f, 0.4973f, -0.0452f};
  const int32_t i0[5] = {0, -95, 1217, 1018, -92};
  ExpectPhase(*t, 0, f0, i0);
  const float f58[5] = {-0.0104f, 0.0849f, 0.8518f, 0.0840f, -0.0103f};
  ExpectPhase(*t, 58, f58, nullptr);
  // The 20 sub-positions average 9.5/21, not 1/2, so phase 64 is lopsided while phase 58 is nearly
  // symmetric.
  const float f64[5] = {-0.0135f, 0.1164f, 0.8485f, 0.0562f, -0.0077f};
  ExpectPhase(*t, 64, f64, nullptr);
}

TEST(Kernels, UnknownKindLeavesTableUntouched) {
  auto t = Built(kKernelGaussian);
  auto before = std::make_unique<KernelTable>(*t);
  BuildKernelTable(t.get(), 2);
  BuildKernelTable(t.get(), -1);
  EXPECT_EQ(std::memcmp(t.get(), before.get(), sizeof(KernelTable)), 0);
  BuildKernelTable(t.get(), kKernelLanczos);
  // Shows that the comparison does notice a rebuilt table.
  EXPECT_NE(std::memcmp(t.get(), before.get(), sizeof(KernelTable)), 0);
}
