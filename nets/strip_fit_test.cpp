// The strip bend fit: its start, its cache, its bounds and its search.
#include "nets/strip_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A step whose outer point moves further from the old one the more it
// bends: the bend axis is x, the inner point (0, 0, 1) turns in the yz
// plane and the old outer point lies at (0, 2, 0).
StripFitContext BendingStep() {
  StripFitContext c = {};
  c.origin = {0, 0, 0};
  c.axis = {1, 0, 0};
  c.prevOuter = {0, 2, 0};
  c.prevNeighbour = {1, 0, 0};
  c.outerWidth = 1.0;
  c.neighbourWidth = 0.5;
  c.stepPoint = {0, 0, 1};
  c.cacheStep = 3;
  return c;
}

double TargetAt(StripFitContext c, double angle) {
  c.angle = angle;
  StripStepPoints(c);
  return Vec3Distance(c.newOuter, c.prevOuter);
}

int32_t gScores = 0;
double CountedZero(StripFitContext&) {
  ++gScores;
  return 0.0;
}
double RecordedAngle(StripFitContext& c) { return c.angle; }

}  // namespace

TEST(StripFit, StartSimplexOfTheFit) {
  StripFitContext c = BendingStep();
  Simplex s;
  SimplexStartAt(s, 0.05, 0.0, kPi / 40.0, RecordedAngle, c);
  const double expected[3][2] = {{0.02382006122008506, -0.02617993877991494},
                                 {0.10235987755982989, -0.02617993877991494},
                                 {0.02382006122008506, 0.05235987755982989}};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(s.v[i].x, expected[i][0], 1e-16);
    EXPECT_NEAR(s.v[i].y, expected[i][1], 1e-16);
    EXPECT_EQ(s.v[i].score, s.v[i].x);  // scored by x alone
  }
  // Another y moves the simplex but scores the same.
  Simplex t;
  SimplexStartAt(t, 0.05, 7.0, kPi / 40.0, FaceFrameScore, c);
  SimplexStartAt(s, 0.05, 0.0, kPi / 40.0, FaceFrameScore, c);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NE(s.v[i].y, t.v[i].y);
    EXPECT_EQ(s.v[i].score, t.v[i].score);
  }
}

// The fit recovers the bend whose outer step has the target length.
TEST(StripFit, FindsTheBendOfTheTargetLength) {
  for (double bend : {0.1, 0.6, 1.2}) {
    StripFitContext c = BendingStep();
    c.cache = nullptr;
    c.targetLength = TargetAt(c, bend);
    const double angle = SolveFaceFrame(c);
    EXPECT_NEAR(angle, bend, 1e-6) << bend;
    EXPECT_LT(c.bestScore, 1e-7) << bend;
  }
}

TEST(StripFit, ScoresOutsideTheRange) {
  StripFitContext c = BendingStep();
  c.angle = -0.5;
  EXPECT_EQ(FaceFrameScore(c), 99999999.0 + 0.5);
  c.angle = 2.0;
  EXPECT_EQ(FaceFrameScore(c), 99999999.0 + 2.0);
  c.angle = kMaxStripBend;
  EXPECT_LT(FaceFrameScore(c), 10.0);
}

// The cache answers a second fit of the same step without a score; steps
// outside the cache and a missing cache are fitted every time.
TEST(StripFit, CachePerStep) {
  PolyNet* none = nullptr;
  ShapeBuildContext build = MakeShapeBuildContext(none, nullptr);
  StripFitContext c = BendingStep();
  c.cache = &build;
  c.targetLength = TargetAt(c, 0.6);
  const double first = SolveFaceFrame(c);
  EXPECT_EQ(build.fitCacheValid[3], 1);
  EXPECT_EQ(build.fitCache[3], first);
  c.angle = 42.0;
  c.targetLength = TargetAt(c, 0.2);  // a different step geometry, same step
  c.angle = 42.0;
  EXPECT_EQ(SolveFaceFrame(c), first);
  EXPECT_EQ(c.angle, 42.0);  // nothing was scored
  for (int32_t step : {-1, 20, 25}) {
    c.cacheStep = step;
    c.angle = 42.0;
    const double angle = SolveFaceFrame(c);
    EXPECT_NE(c.angle, 42.0) << step;
    EXPECT_NEAR(angle, 0.2, 1e-6) << step;
  }
  for (int32_t s = 0; s < kFitCacheSteps; ++s) EXPECT_EQ(build.fitCacheValid[s], s == 3 ? 1 : 0) << s;
  c.cache = nullptr;
  c.cacheStep = 3;
  c.angle = 42.0;
  EXPECT_NEAR(SolveFaceFrame(c), 0.2, 1e-6);
  EXPECT_NE(c.angle, 42.0);
}

// A score of 0 ends the run before its first step.
TEST(StripFit, AZeroScoreStopsTheRun) {
  StripFitContext c = BendingStep();
  Simplex s;
  gScores = 0;
  double x = -1.0, y = -1.0;
  SimplexMinimise2D(x, y, 0.05, 0.0, kPi / 40.0, s, CountedZero, 1e-21, c);
  EXPECT_EQ(gScores, 3);
  EXPECT_EQ(c.bestScore, 0.0);
  EXPECT_NEAR(x, 0.02382006122008506, 1e-16);
}

// Whatever the geometry (no solution, or no numbers at all) the bend stays
// within 0 to 88.2 degrees.
TEST(StripFit, TheBendStaysInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double target : {0.0, 0.5, 100.0, -3.0, nan}) {
    StripFitContext c = BendingStep();
    c.targetLength = target;
    if (std::isnan(target)) c.stepPoint = {nan, 0.0, 1.0};
    const double angle = SolveFaceFrame(c);
    EXPECT_GE(angle, 0.0) << target;
    EXPECT_LE(angle, kMaxStripBend) << target;
  }
}
