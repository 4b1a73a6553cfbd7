#include "nets/triangular_tile.h"

#include <gtest/gtest.h>

#include <memory>

#include "nets/poly_net.h"

namespace {

struct Tile {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  FaceLookup lookup = {};
  Tile(float yMin, float yMax, float xMin, float xMax) {
    InitNet(net.get());
    net->pageRect[2] = yMin;
    net->pageRect[3] = yMax;
    lookup.listMinX = xMin;
    lookup.listMaxX = xMax;
  }
};

// The shear onto the lattice: y by 2 / sqrt 3, x by half the sheared y;
// then each coordinate wrapped into its range, periodically.
TEST(WrapTriangularTile, ShearsThenWrapsIntoTheTile) {
  const Tile tile(0.0f, 1.0f, 0.0f, 2.0f);
  struct Case {
    float period, x, y, X, Y;
  };
  const Case cases[] = {
      {1.0f, 0.1f, 0.2f, 0.2154701f, 0.2309401f},   // inside the tile: sheared only
      {1.0f, 0.0f, 1.0f, 0.5773503f, 0.1547005f},   // one tile up, back into it
      {1.0f, 2.1f, 0.0f, 0.1f, 0.0f},               // one tile to the right
      {1.0f, 0.0f, -0.2f, 1.8845299f, 0.7690599f},  // below and left of the tile
      {2.0f, 0.1f, 0.2f, 0.4309401f, 0.4618802f},   // a period of 2 repeats twice over the range
  };
  for (const Case& c : cases) {
    float X = -99.0f, Y = -99.0f;
    WrapTriangularTile(c.period, tile.net.get(), c.x, c.y, &X, &Y, &tile.lookup);
    EXPECT_NEAR(X, c.X, 1e-5f) << c.x << ", " << c.y;
    EXPECT_NEAR(Y, c.Y, 1e-5f) << c.x << ", " << c.y;
  }
}

// A range without extent (the net or its sweep not built) leaves the
// sheared coordinate as it is instead of dividing by zero.
TEST(WrapTriangularTile, AnEmptyRangeLeavesTheShearedPoint) {
  const Tile tile(0.5f, 0.5f, 0.0f, 0.0f);
  float X = 0.0f, Y = 0.0f;
  WrapTriangularTile(1.0f, tile.net.get(), 0.3f, 0.6f, &X, &Y, &tile.lookup);
  EXPECT_NEAR(Y, 0.6928203f, 1e-6f);
  EXPECT_NEAR(X, 0.3f + 0.3464102f, 1e-6f);
}

}  // namespace
