#include "platform/crt_rand.h"

#include <gtest/gtest.h>

// The first values of the Windows C runtime's rand() after srand(1) (the
// default seed) and after srand(42), as the runtime itself produces them.
TEST(CrtRand, MatchesWindowsRuntimeSequence) {
  CrtSrand(1);
  const int32_t seed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int32_t expected : seed1) EXPECT_EQ(CrtRand(), expected);

  CrtSrand(42);
  const int32_t seed42[] = {175, 400, 17869, 30056, 16083};
  for (int32_t expected : seed42) EXPECT_EQ(CrtRand(), expected);
}

TEST(CrtRand, ReseedingRestartsAndValuesStayInRange) {
  CrtSrand(12345);
  int32_t first[16];
  for (int32_t& v : first) v = CrtRand();
  CrtSrand(12345);
  for (int32_t v : first) EXPECT_EQ(CrtRand(), v);
  for (int i = 0; i < 100000; ++i) {
    int32_t v = CrtRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kCrtRandMax);
  }
}
