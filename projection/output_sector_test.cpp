// The sector layouts: the layout table, the sector of a point, the base
// mappings of the lobed outputs and the seams between their sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "nets/poly_net.h"
#include "projection/output_test_support.h"
#include "projection/sector_mapping.h"
#include "projection/sphere/lut_test_image.h"
#include "projection/sphere/projection_lut.h"
#include "render/imaging/tiled_image.h"

namespace {

using Cx = std::complex<double>;

TEST(SectorLayout, AnIdWithoutALayoutGetsTheDefaults) {
  SectorLayout layout;
  SectorLayoutFor(kOutputEquirectangular, layout);
  EXPECT_EQ(layout.kind, -1);
  EXPECT_EQ(layout.scale, 1.0);
  EXPECT_EQ(layout.canvas[0], 0.0);
  EXPECT_EQ(layout.canvas[2], 1000.0);
  EXPECT_EQ(layout.canvas[3], 1000.0);
  EXPECT_EQ(layout.netShape, -1);
  EXPECT_EQ(layout.inputCis[0], 1.0);
  EXPECT_EQ(layout.inputCis[1], 0.0);
  EXPECT_FALSE(HasSectorLayout(kOutputEquirectangular));
  EXPECT_FALSE(HasSectorNetShape(kOutputEquirectangular));
}

TEST(SectorLayout, RowsGiveTheirLayoutsAndTheKindsTheirNetShapes) {
  SectorLayout layout;
  // The 2-clover's canvas is wider than the unit square.
  SectorLayoutFor(kOutput2Clover, layout);
  EXPECT_EQ(layout.canvas[0], -500.0);
  EXPECT_EQ(layout.canvas[2], 1500.0);
  EXPECT_NEAR(layout.turn, -kPi / 2, 1e-15);
  SectorLayoutFor(kOutputQuatretat, layout);
  EXPECT_NEAR(layout.turn, -3.270747018237374, 1e-15);
  EXPECT_NEAR(std::atan2(layout.inputCis[1], layout.inputCis[0]), 1.41371669385, 1e-12);
  EXPECT_EQ(layout.netShape, 154);
  EXPECT_EQ(layout.netShapeParam, 6);
  SectorLayoutFor(kOutputTrident, layout);
  EXPECT_NEAR(layout.tilt, kPi, 1e-15);
  EXPECT_EQ(layout.sectorTurnFactor, 2.0);
  EXPECT_EQ(layout.powerDivisor, 2.0);
  SectorLayoutFor(kOutputAstercurve7, layout);
  EXPECT_NEAR(std::atan2(layout.inputCis[1], layout.inputCis[0]), -kPi / 14, 1e-12);
  EXPECT_EQ(layout.powerDivisor, 3.0);
  SectorLayoutFor(kOutputSprocket4, layout);
  EXPECT_EQ(layout.kind, kSectorThorn);
  EXPECT_EQ(layout.powerDivisor, 1.5);
  EXPECT_EQ(layout.netShape, -1);
  // "5-floret" has kind 2 with three sectors.
  SectorLayoutFor(kOutput5Floret, layout);
  EXPECT_EQ(layout.kind, kSectorEllipse);
  EXPECT_EQ(layout.sectors, 3);
  // Exactly the net-drawn sector outputs name a net shape.
  int32_t layouts = 0;
  for (const OutputRow& row : OutputRows()) {
    layouts += HasSectorLayout(row.id) ? 1 : 0;
    const bool drawnFromANet =
        (row.id == 145 || (row.id >= 151 && row.id <= 158) || (row.id >= 161 && row.id <= 163) ||
         row.id == 166 || row.id == 247 || row.id == 302 || row.id == 303 || row.id == 1043);
    EXPECT_EQ(HasSectorNetShape(row.id), drawnFromANet) << row.id;
  }
  EXPECT_EQ(layouts, 36);
}

// A layout of four sectors with a net base mapping: the lookup records the
// sector of the point.
TEST(MapSectorPoint, FindsTheSectorOfAPoint) {
  SectorLayout layout;
  SectorLayoutFor(kOutputShark4, layout);
  layout.inputCis[0] = 1.0;
  layout.inputCis[1] = 0.0;
  PolyNet* net = new PolyNet{};
  InitNet(net);
  FaceLookup lookup{};
  const struct {
    double x, y;
    int32_t sector;
  } cases[] = {{0.1, 0.0, 0}, {0.0, 0.1, 3}, {0.0, -0.1, 1}, {-0.1, 0.0, 2}};
  for (const auto& c : cases) {
    bool outside = false;
    Vec3 d;
    MapSectorPoint({c.x, c.y}, outside, d, nullptr, nullptr, layout, net, &lookup);
    EXPECT_EQ(lookup.sector, c.sector) << c.x << ", " << c.y;
    // The net has no triangle there: outside, and nothing after the base
    // mapping runs.
    EXPECT_TRUE(outside);
  }
  delete net;
}

TEST(MapSectorPoint, APointThatIsNotANumberLiesInNoSector) {
  LutImage lut;
  SectorLayout layout;
  SectorLayoutFor(kOutput4Clover, layout);
  FaceLookup lookup{};
  bool outside = false;
  Vec3 d;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  MapSectorPoint({nan, 0.0}, outside, d, &lut.image, nullptr, layout, nullptr, &lookup);
  EXPECT_TRUE(outside);
  EXPECT_EQ(lookup.sector, -1);
  MapSectorPoint({1e300, -1e300}, outside, d, &lut.image, nullptr, layout, nullptr, &lookup);
  EXPECT_EQ(lookup.sector, 0);
}

// The lobed outputs with a base mapping of their own.
constexpr int32_t kSectorOutputs[] = {51, 108, 109, 110, 111, 112, 130, 131, 132, 133, 146,
                                      147, 148, 149, 164, 165, 251, 252};

HandlerRun RunAtFramePoint(const ProjectionView& view, double x, double y) {
  OutputPoint point = {};
  point.Px = x;
  point.Py = y;
  return RunOutputHandler(point, view);
}

bool SeparatedLobes(int32_t id) {
  return (id >= kOutput2Clover && id <= kOutput6Clover) || (id >= kOutput3Malta && id <= kOutput6Malta);
}

// Points a hair either side of every seam between two sectors show nearly
// the same direction, wherever both are inside and not at the rim (where
// the incurvates' Guyou squares reach past the cut of the closing power);
// the clovers' and maltas' lobes touch only at the centre, so their seams
// lie outside.
TEST(SectorOutputs, NeighbouringSectorsMeetAtTheirSeams) {
  LutImage lut;
  for (int32_t id : kSectorOutputs) {
    SCOPED_TRACE(id);
    ProjectionView view = MakeOutputView(id, 1.0f, 90.0f);
    view.lut = &lut.image;
    SectorLayoutFor(id, view.sector);
    const int32_t n = view.sector.sectors;
    const Cx turn = {view.sector.inputCis[0], -view.sector.inputCis[1]};
    int32_t compared = 0;
    for (int32_t m = 0; m < n; ++m) {
      // The seam at the angle a from +im towards +re, where the sector
      // count changes, in the plane before the layout's first turn.
      const double a = kPi / 2 + 2 * kPi * (m + 0.5) / n;
      for (double r = 0.04; r < 0.7; r += 0.01) {
        const double eps = 1e-7;
        const Cx p0 = Cx(r * std::sin(a - eps), r * std::cos(a - eps)) * turn;
        const Cx p1 = Cx(r * std::sin(a + eps), r * std::cos(a + eps)) * turn;
        const HandlerRun h0 = RunAtFramePoint(view, p0.real(), p0.imag());
        const HandlerRun h1 = RunAtFramePoint(view, p1.real(), p1.imag());
        if (SeparatedLobes(id) && r > 0.1) {
          EXPECT_TRUE(h0.outside && h1.outside) << "seam " << m << " radius " << r;
        }
        const Cx further = Cx(std::sin(a), std::cos(a)) * (r + 0.01) * turn;
        if (h0.outside || h1.outside || RunAtFramePoint(view, further.real(), further.imag()).outside) continue;
        EXPECT_LT(DirectionDistance(h0.direction, h1.direction), 1e-3) << "seam " << m << " radius " << r;
        ++compared;
      }
    }
    if (!SeparatedLobes(id)) {
      EXPECT_GT(compared, 10);
    }
  }
}

TEST(SectorOutputs, EveryLobedOutputDrawsUnitDirectionsAndLeavesOutsidePoints) {
  LutImage lut;
  for (int32_t id : kSectorOutputs) {
    ProjectionView view = MakeOutputView(id, 1.0f, 90.0f);
    view.lut = &lut.image;
    SectorLayoutFor(id, view.sector);
    int32_t inside = 0, outside = 0;
    for (int32_t j = 0; j < 40; ++j)
      for (int32_t i = 0; i < 40; ++i) {
        const HandlerRun h = RunOutputHandler(MakeOutputPoint((i + 0.5f) / 40, (j + 0.5f) / 40, view), view);
        if (h.outside) {
          ++outside;
          continue;
        }
        ++inside;
        const Vec3F& d = h.direction;
        EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-4f) << id;
      }
    EXPECT_GT(inside, 200) << id;
    EXPECT_GT(outside, 10) << id;
  }
}

// The n-fold symmetry: a point turned by one sector shows the direction
// turned by one sector about the view axis.
TEST(SectorOutputs, TurningThePlaneBySectorsTurnsTheDirection) {
  LutImage lut;
  for (int32_t id : {kOutput3Clover, kOutput5Clover, kOutputCalyx4, kOutput4Incurvate, kOutputSprocket5}) {
    ProjectionView view = MakeOutputView(id, 1.0f, 90.0f);
    view.lut = &lut.image;
    SectorLayoutFor(id, view.sector);
    const int32_t n = view.sector.sectors;
    for (double r : {0.1, 0.2, 0.3}) {
      const HandlerRun h0 = RunAtFramePoint(view, r * 0.3, r);
      const Cx turned = Cx(r * 0.3, r) * std::polar(1.0, 2 * kPi / n);
      const HandlerRun h1 = RunAtFramePoint(view, turned.real(), turned.imag());
      ASSERT_EQ(h0.outside, h1.outside) << id;
      if (h0.outside) continue;
      // About z by one sector, one way or the other.
      const double c = std::cos(2 * kPi / n), s = std::sin(2 * kPi / n);
      const Vec3F expected = {static_cast<float>(h0.direction.x * c - h0.direction.y * s),
                              static_cast<float>(h0.direction.x * s + h0.direction.y * c), h0.direction.z};
      const Vec3F back = {static_cast<float>(h0.direction.x * c + h0.direction.y * s),
                          static_cast<float>(-h0.direction.x * s + h0.direction.y * c), h0.direction.z};
      EXPECT_LT(std::min(DirectionDistance(h1.direction, expected), DirectionDistance(h1.direction, back)),
                1e-4)
          << id << " radius " << r;
    }
  }
}

}  // namespace
