/*
 * Checks the rounding-up division and the tile counts and remainders built on it, including empty
 * areas and exact multiples.
 */
#include "render/imaging/tiling.h"

#include <gtest/gtest.h>

TEST(Tiling, CountsAndSpans) {
  EXPECT_EQ(CeilDiv(300, 128), 3);
  EXPECT_EQ(CeilDiv(256, 128), 2);
  EXPECT_EQ(CeilDiv(1, 512), 1);
  EXPECT_EQ(CeilDiv(0, 128), 0);
  EXPECT_EQ(TileCount(300, 200, 128), 6);
  EXPECT_EQ(TileCount(256, 256, 128), 4);
  EXPECT_EQ(TileCount(0, 200, 128), 0);
  EXPECT_EQ(TileSpan(0, 300, 128), 128);
  EXPECT_EQ(TileSpan(2, 300, 128), 44);
  EXPECT_EQ(TileSpan(1, 200, 128), 72);
  EXPECT_EQ(TileSpan(0, 100, 128), 100);
  EXPECT_EQ(TileSpan(1, 256, 128), 128);
  EXPECT_EQ(TileSpan(1, 600, 512), 88);
}

TEST(Tiling, LargeLengthsDoNotOverflow) {
  EXPECT_EQ(CeilDiv(INT32_MAX, 512), 4194304);
  // The last tile starts at 4194303 * 512 = 2147483136, which leaves 511 pixels.
  EXPECT_EQ(TileSpan(4194303, INT32_MAX, 512), 511);
}
