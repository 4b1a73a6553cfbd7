// The folded spheres: the statuses and disc fields they write at known
// points, and what the per-point mapping makes of them.
#include <gtest/gtest.h>

#include <cmath>

#include "projection/output_projections.h"
#include "projection/output_test_support.h"
#include "projection/sphere/rotation.h"

namespace {

// The folding sphere of 8 gores (FOV 40) and one fold.
ProjectionView FoldingSphere() {
  ProjectionView view = MakeOutputView(288, 0.25f, 40.0f);
  EXPECT_EQ(view.goreCount, 8.0f);
  return view;
}

// A disc sphere of 6 gores (FOV 30) whose gores are scaled by 1.2 (tabs 20).
ProjectionView DiscSphere(int32_t id) {
  ProjectionView view = MakeOutputView(id, 1.0f, 30.0f);
  EXPECT_EQ(view.goreCount, 6.0f);
  view.tabs = 20.0f;
  return view;
}

TEST(OutputWarped, FoldingSphereStatuses) {
  const ProjectionView view = FoldingSphere();
  // Just right of the middle: a gore point close to the view axis.
  HandlerRun h = RunOutputHandler(OutputPointOfPlane(0.01, 0.0, view), view);
  ASSERT_FALSE(h.outside);
  EXPECT_EQ(h.status, kPointValid);
  EXPECT_EQ(h.record.discIndex, -1);
  EXPECT_GT(h.direction.z, 0.999f);
  // Left of the next gore's curved edge: its flap.
  h = RunOutputHandler(OutputPointOfPlane(0.04, 0.0, view), view);
  ASSERT_FALSE(h.outside);
  EXPECT_EQ(h.status, kPointSecondHalf);
  EXPECT_EQ(h.record.discIndex, 1);
  // The flap column left of the strip is page.
  h = RunOutputHandler(OutputPointOfPlane(-0.499, 0.0, view), view);
  EXPECT_TRUE(h.outside);
  EXPECT_EQ(h.status, kPointOnNetPage);
  // Above the strip and its pole flaps.
  h = RunOutputHandler(OutputPointOfPlane(0.0, 0.3, view), view);
  EXPECT_TRUE(h.outside);
  EXPECT_EQ(h.status, kPointOutside);
  // The pole flap above the strip continues its gore over the north pole:
  // across the strip's top edge (y = -h / 2, h = 1/6) the direction goes on,
  // through the pole itself on the middle line of gore 4.
  for (double x : {0.01, 0.0625 + 1.0 / 48.0}) {
    const HandlerRun strip = RunOutputHandler(OutputPointOfPlane(x, -1.0 / 12.0 + 1e-6, view), view);
    const HandlerRun pole = RunOutputHandler(OutputPointOfPlane(x, -1.0 / 12.0 - 1e-6, view), view);
    ASSERT_FALSE(strip.outside || pole.outside);
    EXPECT_LT(DirectionDistance(strip.direction, pole.direction), 1e-4) << x;
  }
  EXPECT_GT(RunOutputHandler(OutputPointOfPlane(0.0625 + 1.0 / 48.0, -1.0 / 12.0, view), view).direction.y, 0.9999f);
}

// A flap shows what the gore it folds over shows beside it: the flap left
// of a gore's edge and the gore before, at the same height, meet along the
// fold.
TEST(OutputWarped, FoldingSphereFlapMeetsTheGoreBefore) {
  const ProjectionView view = FoldingSphere();
  // Gore 4 starts at u = 0.5, that is x = a / 2 with a = 1 / 24.
  const double start = 1.0 / 48.0;
  const double width = 1.0 / 8.0;
  // On the equator the flap ends where f = 0, a third of the gore in.
  const HandlerRun flap = RunOutputHandler(OutputPointOfPlane(start + width / 3.0 - 1e-7, 0.0, view), view);
  const HandlerRun gore = RunOutputHandler(OutputPointOfPlane(start + width / 3.0 + 1e-7, 0.0, view), view);
  ASSERT_EQ(flap.status, kPointSecondHalf);
  ASSERT_EQ(gore.status, kPointValid);
  EXPECT_LT(DirectionDistance(flap.direction, gore.direction), 1e-5);
}

TEST(OutputWarped, DiscSphereStatusesAndDiscFields) {
  const ProjectionView a = DiscSphere(300);
  // Near the centre: gore 0.
  HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(0.05, 0.02, a), a);
  ASSERT_FALSE(h.outside);
  EXPECT_EQ(h.status, -301);
  EXPECT_EQ(h.record.discIndex, 0);
  // A folded flap, with its distance from the disc's centre.
  h = RunOutputHandler(OutputPointOfFramePoint(-0.5, 0.2, a), a);
  ASSERT_FALSE(h.outside);
  EXPECT_EQ(h.status, kPointSecondHalf);
  EXPECT_EQ(h.record.discIndex, 0);
  EXPECT_NEAR(h.record.discValue, 0.538516f, 1e-5f);
  // The second disc sphere marks the same point as a flap of gore 3.
  const ProjectionView two = DiscSphere(301);
  h = RunOutputHandler(OutputPointOfFramePoint(-0.5, 0.2, two), two);
  ASSERT_FALSE(h.outside);
  EXPECT_EQ(h.status, -503);
  EXPECT_EQ(h.record.discIndex, 1);
  EXPECT_EQ(h.record.discValue, -1.0f);
  // Beyond the disc.
  h = RunOutputHandler(OutputPointOfFramePoint(0.8, 0.7, a), a);
  EXPECT_TRUE(h.outside);
  EXPECT_EQ(h.status, kPointOutside);
  EXPECT_EQ(h.record.discIndex, -1);
}

// Going round the disc, the gores come in order: gore k's status is
// -301 - k for k = 0 .. G - 1, and the disc's centre is the north pole.
TEST(OutputWarped, DiscSphereGoresGoRound) {
  const ProjectionView view = DiscSphere(300);
  bool seen[6] = {};
  for (int32_t step = 0; step < 60; ++step) {
    const double t = (step + 0.5) * 2.0 * kPi / 60.0;
    const HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(0.1 * std::cos(t), 0.1 * std::sin(t), view), view);
    ASSERT_FALSE(h.outside);
    const int32_t gore = -301 - h.status;
    ASSERT_GE(gore, 0) << h.status;
    ASSERT_LT(gore, 6) << h.status;
    seen[gore] = true;
    EXPECT_GT(h.direction.y, 0.8f);
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

// The tail of the mapping keeps the face and flap statuses (they lie below
// -9) and the flap status -9, without a net.
TEST(OutputWarped, MappingKeepsTheFoldedStatuses) {
  struct Case {
    ProjectionView view;
    OutputPoint point;
    int32_t status;
  };
  const ProjectionView discA = DiscSphere(300), discTwo = DiscSphere(301), folding = FoldingSphere();
  const Case cases[] = {
      {discA, OutputPointOfFramePoint(0.05, 0.02, discA), -301},
      {discA, OutputPointOfFramePoint(-0.5, 0.2, discA), kPointSecondHalf},
      {discTwo, OutputPointOfFramePoint(-0.5, 0.2, discTwo), -503},
      {folding, OutputPointOfPlane(0.04, 0.0, folding), kPointSecondHalf},
      {folding, OutputPointOfPlane(0.01, 0.0, folding), kPointValid},
  };
  for (Case c : cases) {
    c.view.inputId = 1;
    c.view.inAspect = 0.5f;
    BuildRotationMatrix(0.0f, 0.0f, 0.0f, c.view.rotation);
    // The record's start values as MapPixel gives them.
    MappedPoint record{};
    InitMappedPoint(&record, c.point.u, c.point.v);
    record.viewCell = record.discIndex = -1;
    record.discValue = -1.0f;
    MapOutputPoint(c.point.u, c.point.v, &c.view, &record, nullptr);
    EXPECT_EQ(record.status, c.status) << c.view.outputId << " at " << c.point.u << ", " << c.point.v;
    EXPECT_GE(record.inputU, 0.0f);
  }
}

}  // namespace
