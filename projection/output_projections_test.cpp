/*
 * Checks how single page points and pixels are carried to a direction on the sphere and on to a
 * point of the source image. MakeView builds a small equirectangular set-up without a net, and Map
 * runs MapOutputPoint on it with a cleared record, so each expected value can be worked out by
 * hand. The later tests go through MapPixel, which starts from a pixel with zoom and pan, and
 * through the small helpers for status marking, range checks and pixel coordinates.
 */
#include "projection/output_projections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "projection/mapped_point.h"
#include "projection/projection_view.h"
#include "projection/sphere/rotation.h"
#include "render/imaging/tiled_image.h"

namespace {

// A view of an equirectangular source on a 2:1 page, plane frame centred
// with scale 1, no net, no rotation unless asked.
std::unique_ptr<ProjectionView> MakeView(int32_t outputId, float longitude = 0.0f, double planeScale = 1.0) {
  auto view = std::make_unique<ProjectionView>();
  view->outputId = outputId;
  view->inputId = 1;
  view->frame.centreX = 0.0;
  view->frame.centreY = 0.0;
  view->frame.planeScale = planeScale;
  // fit is kept as the reciprocal of planeScale, so a test that changes the scale must do it
  // through this argument and not set one field alone.
  view->frame.fit = 1.0 / planeScale;
  view->frame.pageBottom = 0.5;
  view->outAspect = 0.5f;
  view->inAspect = 0.5f;
  BuildRotationMatrix(longitude, 0.0f, 0.0f, view->rotation);
  return view;
}

// The record starts as all zeros, so a -1 or a unit normal found in it afterwards was written by
// the mapping. The null last argument means that no face lookup is supplied.
MappedPoint Map(ProjectionView& view, float u, float v) {
  MappedPoint record = {};
  MapOutputPoint(u, v, &view, &record, nullptr);
  return record;
}

struct PointCase {
  int32_t outputId;
  float u, v;
  int32_t status;
  float direction[3];
  float inputU, inputV;
};

TEST(MapOutputPoint, OutputPointsOfTheCylindricalOutputs) {
  // A quarter of the way down the page is latitude 45 degrees, where sine and cosine are both
  // sqrt(1/2).
  const float h = std::sqrt(0.5f);
  const PointCase cases[] = {
      // The centre looks along +z; right of it lies -x; the top edge is the pole +y.
      {1, 0.5f, 0.5f, kPointValid, {0, 0, 1}, 0.5f, 0.5f},
      {1, 0.75f, 0.5f, kPointValid, {-1, 0, 0}, 0.75f, 0.5f},
      {1, 0.5f, 0.25f, kPointValid, {0, h, h}, 0.5f, 0.25f},
      {1, 0.5f, 0.0f, kPointValid, {0, 1, 0}, 0.5f, 0.0f},
      {1, 0.0f, 0.5f, kPointValid, {0, 0, -1}, 0.0f, 0.5f},
      // Cosine falloff maps exactly like equirectangular.
      {299, 0.75f, 0.5f, kPointValid, {-1, 0, 0}, 0.75f, 0.5f},
      {299, 0.5f, 0.25f, kPointValid, {0, h, h}, 0.5f, 0.25f},
      // Equi tall reads the raw output point, mirrored against E(u, v).
      {81, 0.75f, 0.5f, kPointValid, {-1, 0, 0}, 0.75f, 0.5f},
      {81, 0.5f, 0.25f, kPointValid, {0, h, h}, 0.5f, 0.25f},
      {81, 0.25f, 0.75f, kPointValid, {h, -h, 0}, 0.25f, 0.75f},
  };
  // Source and output are both equirectangular and the view is not turned, so the expected source
  // point equals the page point in each case.
  for (const PointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "output " << c.outputId << " at " << c.u << ", " << c.v);
    auto view = MakeView(c.outputId);
    const MappedPoint p = Map(*view, c.u, c.v);
    EXPECT_EQ(p.status, c.status);
    for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(p.direction[k], c.direction[k], 2e-6f);
    // The source point, to the accuracy of the input projection's fast arc
    // cosine; u measured across the wrap of the full turn.
    const float du = std::fabs(p.inputU - c.inputU);
    // At u = 0 the source may come back just below 1, the same meridian: du = 0.99999 then counts
    // as 0.00001.
    EXPECT_LT(std::min(du, 1.0f - du), 3e-5f);
    EXPECT_NEAR(p.inputV, c.inputV, 3e-5f);
    EXPECT_EQ(p.region, 2);
    EXPECT_EQ(p.normal[2], 1.0f);
  }
}

TEST(MapOutputPoint, EquiTallIgnoresThePlaneFrameAndEquirectangularHonoursIt) {
  // With scale 3 the frame would put u = 0.75 at X = 0.25 x 3 = 0.75, past the edge at 0.5. Read
  // raw, it stays a quarter turn from the centre and gives -x.
  auto tall = MakeView(81, 0.0f, 3.0);
  const MappedPoint t = Map(*tall, 0.75f, 0.5f);
  EXPECT_EQ(t.status, kPointValid);
  EXPECT_NEAR(t.direction[0], -1.0f, 2e-6f);
  // Scale 2: X = 0.8 at u = 0.9, beyond the image's right edge.
  auto equi = MakeView(1, 0.0f, 2.0);
  const MappedPoint outside = Map(*equi, 0.9f, 0.5f);
  EXPECT_EQ(outside.status, kPointOutside);
  // A point outside must carry -1 in its source and grid coordinates, since the cleared record
  // would otherwise name the valid corner (0, 0).
  EXPECT_EQ(outside.inputU, -1.0f);
  EXPECT_EQ(outside.inputV, -1.0f);
  EXPECT_EQ(outside.gridU, -1.0f);
}

TEST(MapOutputPoint, LongitudeTurnsTheCentreAQuarterTurnAlongTheSource) {
  // 90 degrees is a quarter of the full turn, so the centre moves from u = 0.5 to 0.75 while v
  // stays on the equator.
  auto view = MakeView(1, 90.0f);
  const MappedPoint p = Map(*view, 0.5f, 0.5f);
  EXPECT_EQ(p.status, kPointValid);
  EXPECT_NEAR(p.inputU, 0.75f, 3e-5f);
  EXPECT_NEAR(p.inputV, 0.5f, 3e-5f);
}

TEST(MapOutputPoint, IdsWithoutAHandlerAndWithoutANetKeepTheZeroDirection) {
  for (const int32_t id : {800, 6, 0, 270}) {
    SCOPED_TRACE(id);
    auto view = MakeView(id);
    MappedPoint p = Map(*view, 0.3f, 0.3f);
    // The status is valid although no direction was computed, so a valid status alone does not
    // promise a unit vector.
    EXPECT_EQ(p.status, kPointValid);
    EXPECT_EQ(p.direction[0], 0.0f);
    EXPECT_EQ(p.direction[1], 0.0f);
    EXPECT_EQ(p.direction[2], 0.0f);
  }
}

TEST(MapOutputPoint, BrickModeReturnsAfterTheRayMarch) {
  auto view = MakeView(45);
  // The mapping mode is set on the view separately from the output id, and MakeView leaves it at
  // its default.
  view->mappingMode = kMappingBrickPreview;
  view->brick = nullptr;  // no model: every ray misses
  const MappedPoint p = Map(*view, 0.1f, 0.1f);
  EXPECT_EQ(p.status, kPointOutside);
  EXPECT_EQ(p.gridU, -1.0f);
  EXPECT_EQ(p.gridV, -1.0f);
  EXPECT_EQ(p.inputU, -1.0f);
  EXPECT_EQ(p.inputV, -1.0f);
  EXPECT_EQ(p.normal[0], 0.0f);
  EXPECT_EQ(p.normal[2], 1.0f);
}

TEST(MarkValidPoint, KeepsTheSecondHalfAndHoles) {
  // Pairs of the status before and after the call: values from 5 down to -7 end as -7, while -9
  // and the values below it are kept.
  const int32_t cases[][2] = {{5, -7}, {0, -7}, {-3, -7}, {-5, -7}, {-7, -7}, {-9, -9}, {-10001, -10001}, {-10005, -10005}};
  for (const auto& c : cases) {
    MappedPoint p = {};
    p.status = c[0];
    MarkValidPoint(&p);
    EXPECT_EQ(p.status, c[1]) << c[0];
  }
}

TEST(MapPixel, LatticePointsLieOnTheRightEdgeOfTheirPixelAndFlagOutOfRange) {
  TiledImage frame = {};
  // Half of one pixel's share of the page, here for a frame of 1000 x 500 pixels.
  frame.halfTexelU = 0.5f / 1000.0f;
  frame.halfTexelV = 0.5f / 500.0f;
  frame.aspectU = 2.0f;
  frame.aspectV = 1.0f;
  auto view = MakeView(1);
  MappedPoint p = {};
  // Pixel 0 gives u = (0 + 1) / 1000 and row 249 gives v = (249 + 1) / 500, exactly the middle of
  // the page.
  MapPixel(0.0f, 249.0f, 1, 0, 0, &frame, view.get(), &p, nullptr);
  EXPECT_FLOAT_EQ(p.outputU, 0.001f);
  EXPECT_FLOAT_EQ(p.outputV, 0.5f);
  EXPECT_EQ(p.pixelX, 0.0f);
  EXPECT_EQ(p.pixelY, 249.0f);
  EXPECT_EQ(p.imageIndex, -1);
  EXPECT_EQ(p.viewCell, -1);
  EXPECT_EQ(p.discIndex, -1);
  EXPECT_EQ(p.outOfRange, 0);
  // Zoom 4 and pan 100: (10 x 4 + 100 + 1) / 1000.
  MapPixel(10.0f, 249.0f, 4, 100, 0, &frame, view.get(), &p, nullptr);
  EXPECT_FLOAT_EQ(p.outputU, 141.0f / 1000.0f);
  // Outside the projection: the input point stays -1 and is out of range.
  auto wide = MakeView(1, 0.0f, 2.0);
  // u = 951 / 1000, and at scale 2 X = 0.451 x 2 = 0.902, beyond the edge at 0.5.
  MapPixel(950.0f, 249.0f, 1, 0, 0, &frame, wide.get(), &p, nullptr);
  EXPECT_EQ(p.status, kPointOutside);
  EXPECT_EQ(p.outOfRange, 1);
}

TEST(MarkOutOfRange, OneIsInsideAndJustAboveIsNot) {
  MappedPoint p = {};
  p.inputU = 1.0f;
  p.inputV = 0.0f;
  MarkOutOfRange(&p);
  EXPECT_EQ(p.outOfRange, 0);
  // This literal rounds to the next float above 1, so the upper limit is tested without any slack.
  p.inputU = 1.0000001f;
  MarkOutOfRange(&p);
  EXPECT_EQ(p.outOfRange, 1);
}

TEST(PixelToViewPoint, LatticePointsAndPixelCentres) {
  TiledImage frame = {};
  frame.halfTexelU = 0.5f / 1000.0f;
  frame.halfTexelV = 0.5f / 500.0f;
  frame.aspectU = 2.0f;
  frame.aspectV = 1.0f;
  float u, v, cu, cv;
  PixelToViewPoint(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, &frame, &u, &v, &cu, &cv);
  EXPECT_FLOAT_EQ(u, 0.001f);
  EXPECT_FLOAT_EQ(v, 0.002f);
  // The centred coordinate is measured from the page centre and stretched by the aspect: (0.001 -
  // 0.5) x 2 = -0.998.
  EXPECT_FLOAT_EQ(cu, (0.001f - 0.5f) * 2.0f);
  PixelCentreToViewPoint(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, &frame, &u, &v, &cu, &cv);
  // Half a pixel further than the lattice point: 0.001 + 0.0005.
  EXPECT_FLOAT_EQ(u, 0.0015f);
  PixelToViewPoint(10.0f, 0.0f, 4.0f, 100.0f, 0.0f, &frame, &u, &v, &cu, &cv);
  EXPECT_FLOAT_EQ(u, 141.0f / 1000.0f);
}

}  // namespace
