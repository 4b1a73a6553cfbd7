// Hand-derived cases of the azimuthal, cylindrical, perspective and
// conformal output projections: centres, edges and outside boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "projection/output_test_support.h"

constexpr float kHalfRoot2 = 0.70710678f;

// A point is given as the inline plane point (X, Y) of the output's frame,
// or with raw set as the output point (u, v) itself.
struct HandCase {
  const char* what;
  int32_t outputId;
  float aspect;
  float fov;
  bool raw;
  double a, b;
  bool outside;
  float x, y, z;
};

static const HandCase kHandCases[] = {
    // Azimuthal.
    {"polar centre is the view axis", 3, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"polar beyond the rim", 3, 1.0f, 90.0f, false, 0.36, 0.36, true, 0, 0, 0},
    {"magnipolar rim reaches the antipode", 50, 1.0f, 90.0f, false, 0.5, 0.0, false, 0.0f, 0.0f, -1.0f},
    {"annulus with FOV 0 is all outside", 59, 1.0f, 0.0f, false, 0.4, 0.1, true, 0, 0, 0},
    {"annulus with FOV 90: inner disc outside", 59, 1.0f, 90.0f, false, 0.3, 0.0, true, 0, 0, 0},
    {"annulus with FOV 90: the ring's middle radius is the equator", 59, 1.0f, 90.0f, false, 0.0, -0.39528471, false,
     kAnyComponent, 0.0f, kAnyComponent},
    {"mirror ball rim is straight behind", 2, 1.0f, 90.0f, false, 0.0, 0.5, false, 0.0f, 0.0f, -1.0f},
    {"mirror ball beyond the rim", 2, 1.0f, 90.0f, false, 0.0, 0.51, true, 0, 0, 0},
    {"half-polar centre", 4, 0.5f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"half-polar pole", 4, 0.5f, 90.0f, false, 0.0, -0.2499, false, kAnyComponent, 1.0f, kAnyComponent},
    {"half-polar beyond the half disc", 4, 0.5f, 90.0f, false, 0.45, 0.2, true, 0, 0, 0},
    {"Werner centre lies at 15 degrees north", 12, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.25881905f,
     0.96592583f},
    {"Werner beyond the heart", 12, 1.0f, 90.0f, false, 0.45, 0.45, true, 0, 0, 0},
    {"hyperbolic centre", 15, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"pinwheel centre", 19, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"pinwheel beyond the rim", 19, 1.0f, 90.0f, false, 0.4, 0.4, true, 0, 0, 0},
    {"curvy centre", 22, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"curvy beyond the stretched map", 22, 1.0f, 90.0f, false, 0.45, 0.0, true, 0, 0, 0},
    {"goggles centre", 23, 0.5f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"goggles beyond the side", 23, 0.5f, 90.0f, false, 0.6, 0.0, true, 0, 0, 0},
    {"quasar centre", 24, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"loop centre is the pole", 39, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 1.0f, 0.0f},
    {"loop top point", 39, 1.0f, 90.0f, false, 0.0, -0.5, true, 0, 0, 0},
    {"two circles: left disc centre", 40, 0.5f, 90.0f, false, -0.25, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"two circles: right disc centre looks back", 40, 0.5f, 90.0f, false, 0.25, 0.0, false, 0.0f, 0.0f, -1.0f},
    {"two circles: just beyond the unit rim, inside the margin", 40, 0.5f, 90.0f, false, -0.25 - 0.25 * 1.0002, 0.0,
     false, kAnyComponent, kAnyComponent, kAnyComponent},
    {"two circles: beyond the margin", 40, 0.5f, 90.0f, false, -0.25 - 0.25 * 1.001, 0.0, true, 0, 0, 0},
    {"Omnimax dome centre", 43, 1.0f, 90.0f, false, 0.0, 0.135, false, 0.0f, 0.0f, 1.0f},
    {"Omnimax cut below the centre line", 43, 1.0f, 90.0f, false, 0.0, 0.135 + 0.25, true, 0, 0, 0},
    {"swoop centre", 52, 1.0f, 90.0f, true, 0.5, 0.5, false, 0.0f, 0.0f, 1.0f},
    {"oculus centre", 56, 1.0f, 90.0f, true, 0.5, 0.5, false, 0.0f, 0.0f, 1.0f},
    // Cylindrical.
    {"equirectangular middle column", 1, 0.5f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"equirectangular right of the middle", 1, 0.5f, 90.0f, false, 0.25, 0.0, false, -1.0f, 0.0f, 0.0f},
    {"equirectangular right edge", 1, 0.5f, 90.0f, false, 0.5, 0.0, false, 0.0f, 0.0f, -1.0f},
    {"equirectangular left edge", 1, 0.5f, 90.0f, false, -0.5, 0.0, false, 0.0f, 0.0f, -1.0f},
    {"equirectangular above the frame", 1, 1.0f, 90.0f, false, 0.0, -0.26, true, 0, 0, 0},
    {"cosine falloff maps as equirectangular", 299, 0.5f, 90.0f, false, 0.25, 0.0, false, -1.0f, 0.0f, 0.0f},
    {"Hammer beyond the ellipse", 11, 0.5f, 90.0f, false, 0.0, 0.2501, true, 0, 0, 0},
    {"Mollweide beyond the ellipse", 46, 0.5f, 90.0f, false, 0.0, 0.2501, true, 0, 0, 0},
    {"Mollweide south pole", 46, 0.5f, 90.0f, false, 0.0, 0.2499999, false, kAnyComponent, -1.0f, kAnyComponent},
    {"sinusoidal pole row is outside", 13, 0.5f, 90.0f, false, 0.0, 0.25, true, 0, 0, 0},
    {"sinusoidal beyond the parallel", 13, 0.5f, 90.0f, false, 0.3, 0.15, true, 0, 0, 0},
    {"Wetch centre", 18, 1.0f, 90.0f, true, 0.5, 0.5, false, 0.0f, 0.0f, 1.0f},
    {"Wetch beyond the latitudes", 18, 1.0f, 90.0f, true, 0.5, 0.8, true, 0, 0, 0},
    {"lozenge centre", 20, 0.5f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"lozenge beside the diamond", 20, 0.5f, 90.0f, false, 0.35, 0.2, true, 0, 0, 0},
    {"Mercator top row of a square page", 62, 1.0f, 90.0f, true, 0.5, 0.0, false, 0.0f, 0.99627207f, 0.08627808f},
    {"Mercator bottom row of a square page", 62, 1.0f, 90.0f, true, 0.5, 1.0, false, 0.0f, -0.99627207f, 0.08627808f},
    {"equal-area cylinder top row", 138, 0.3f, 90.0f, true, 0.2, 0.0, false, kAnyComponent, 1.0f, kAnyComponent},
    {"equal-area cylinder bottom row", 138, 2.0f, 90.0f, true, 0.7, 1.0, false, kAnyComponent, -1.0f, kAnyComponent},
    {"equi tall centre", 81, 2.0f, 90.0f, true, 0.5, 0.5, false, 0.0f, 0.0f, 1.0f},
    {"equi tall a quarter to the right", 81, 2.0f, 90.0f, true, 0.75, 0.5, false, -1.0f, 0.0f, 0.0f},
    // Perspective.
    {"rectilinear centre", 14, 1.0f, 90.0f, true, 0.5, 0.5, false, 0.0f, 0.0f, 1.0f},
    {"rectilinear left edge middle", 14, 1.0f, 90.0f, true, 0.0, 0.5, false, kHalfRoot2, 0.0f, kHalfRoot2},
    {"rectilinear portrait: FOV across the width", 14, 2.0f, 90.0f, true, 0.0, 0.5, false, kHalfRoot2, 0.0f,
     kHalfRoot2},
    {"triptych middle panel centre line", 57, 1.0f, 53.130102f, true, 0.5, 0.3, false, 0.0f, kAnyComponent, kAnyComponent},
    {"triptych left panel centre", 57, 1.0f, 53.130102f, true, 1.0 / 6.0, 0.5, false, 0.8660254f, 0.0f, -0.5f},
    {"tetraptych second panel centre", 58, 1.0f, 53.130102f, true, 0.375, 0.5, false, -1.0f, 0.0f, 0.0f},
    {"zenith square centre", 171, 0.5f, 90.0f, false, -0.25, 0.0, false, 0.0f, 1.0f, 0.0f},
    {"nadir square centre", 171, 0.5f, 90.0f, false, 0.25, 0.0, false, 0.0f, -1.0f, 0.0f},
    {"zenith & nadir strip above the squares", 171, 1.0f, 90.0f, false, -0.25, -0.3, true, 0, 0, 0},
    {"Panini centre", 255, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"semistereo centre", 82, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"squoculus centre", 85, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"unFish centre", 88, 1.0f, 90.0f, true, 0.5, 0.5, false, 0.0f, 0.0f, 1.0f},
    {"unFish beyond its latitudes", 88, 1.0f, 170.0f, true, 0.5, 0.0, true, 0, 0, 0},
    // Conformal.
    {"stereographic centre", 16, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"stereographic unit circle is the equator", 16, 1.0f, 90.0f, false, 0.5, 0.0, false, -1.0f, 0.0f, 0.0f},
    {"stereo twice centre", 135, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"logarithmic centre is exp 0 = 1", 100335, 1.0f, 90.0f, false, 0.0, 0.0, false, -1.0f, 0.0f, 0.0f},
    {"hyperdouble centre", 65, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"Mercator star centre", 68, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"Lagrange centre", 69, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"Lagrange beyond the disc", 69, 1.0f, 90.0f, false, 0.9, 0.9, true, 0, 0, 0},
    {"Lagrange plus repeats beyond the disc", 89, 1.0f, 90.0f, false, 0.9, 0.9, false, kAnyComponent, kAnyComponent, kAnyComponent},
    {"Lagrange 3-4 centre", 84, 1.0f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"semicircle below its diameter", 120, 1.0f, 90.0f, false, 0.0, 0.5, true, 0, 0, 0},
    {"semicircle at its diameter's middle", 120, 1.0f, 90.0f, false, 0.0, 0.4999999, false, 0.0f, -kHalfRoot2,
     kHalfRoot2},
    {"Robinson centre", 80, 0.5f, 90.0f, false, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"Robinson beyond the outline's corner", 80, 0.5f, 90.0f, false, 0.99, 0.245, true, 0, 0, 0},
};

TEST(OutputFamilies, HandDerivedCases) {
  float curveTable[kCurveTableSize];
  for (const HandCase& c : kHandCases) {
    SCOPED_TRACE(c.what);
    const ProjectionView view = MakeOutputView(c.outputId, c.aspect, c.fov, curveTable);
    const OutputPoint p = c.raw ? MakeOutputPoint(static_cast<float>(c.a), static_cast<float>(c.b), view)
                                : OutputPointOfPlane(c.a, c.b, view);
    const HandlerRun h = RunOutputHandler(p, view);
    ASSERT_TRUE(h.built);
    ASSERT_EQ(h.outside, c.outside);
    if (c.outside) continue;
    ExpectUnitDirectionNear(h.direction, c.x, c.y, c.z);
  }
}

// The outputs that have no outside points keep every point of a wide grid
// (three times the page each way) inside, on the unit sphere.
TEST(OutputFamilies, OutputsWithoutOutsidePoints) {
  for (int32_t id : {15, 24, 52, 56, 62, 81, 138, 14, 60, 57, 58, 255, 82, 85, 16, 135, 136, 100335, 297, 298, 65, 66,
                     67, 68, 89}) {
    for (float aspect : {0.5f, 1.0f, 2.0f}) {
      const ProjectionView view = MakeOutputView(id, aspect, 120.0f);
      for (int32_t j = 0; j <= 12; ++j) {
        for (int32_t i = 0; i <= 12; ++i) {
          const HandlerRun h = RunOutputHandler(MakeOutputPoint(i / 4.0f - 1.0f, j / 4.0f - 1.0f, view), view);
          ASSERT_TRUE(h.built) << id;
          ASSERT_FALSE(h.outside) << id << " at " << i << ", " << j;
          const float n = h.direction.x * h.direction.x + h.direction.y * h.direction.y +
                          h.direction.z * h.direction.z;
          EXPECT_NEAR(n, 1.0f, 1e-4f) << id << " at " << i << ", " << j;
        }
      }
    }
  }
}

// An output whose inside is a box: over a grid wider than the page, on pages
// of several shapes, the inside points are the product of one run of
// columns and one run of rows, and the handler sets no status of its own.
TEST(OutputFamilies, InsideOfTheBoxOutputsIsOneRunOfColumnsByOneRunOfRows) {
  constexpr int32_t kSteps = 96;
  auto runs = [](const bool* flags) {
    int32_t n = 0;
    for (int32_t k = 0; k <= kSteps; ++k) n += flags[k] && (k == 0 || !flags[k - 1]) ? 1 : 0;
    return n;
  };
  for (const OutputRow& row : OutputRows()) {
    if ((row.flags & kOutputInsideIsBox) == 0) continue;
    for (float aspect : {0.25f, 0.5f, 1.0f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << row.id << " aspect " << aspect);
      const ProjectionView view = MakeOutputView(row.id, aspect, 120.0f);
      bool inside[kSteps + 1][kSteps + 1];
      bool column[kSteps + 1] = {}, line[kSteps + 1] = {};
      for (int32_t j = 0; j <= kSteps; ++j) {
        for (int32_t i = 0; i <= kSteps; ++i) {
          const float u = -0.25f + 1.5f * static_cast<float>(i) / kSteps;
          const float v = -0.25f + 1.5f * static_cast<float>(j) / kSteps;
          const HandlerRun h = RunOutputHandler(MakeOutputPoint(u, v, view), view);
          ASSERT_TRUE(h.built);
          EXPECT_EQ(h.statusOverride, -1);
          EXPECT_EQ(h.status, kPointOutside);
          inside[j][i] = !h.outside;
          column[i] = column[i] || inside[j][i];
          line[j] = line[j] || inside[j][i];
        }
      }
      for (int32_t j = 0; j <= kSteps; ++j)
        for (int32_t i = 0; i <= kSteps; ++i) ASSERT_EQ(inside[j][i], column[i] && line[j]) << i << ", " << j;
      EXPECT_EQ(runs(column), 1);
      EXPECT_EQ(runs(line), 1);
    }
  }
}

// The shift lens moves the picture by lensShift; portrait pages scale it
// with the height.
TEST(OutputFamilies, ShiftLensMovesTheCentre) {
  ProjectionView view = MakeOutputView(60, 1.0f, 90.0f);
  view.lensShift = 0.25f;
  HandlerRun h = RunOutputHandler(MakeOutputPoint(0.5f, 0.5f, view), view);
  EXPECT_EQ(h.status, kPointValid);
  const float n = std::sqrt(0.25f + 1.0f);  // (0, h t, 1) with t = 2
  EXPECT_NEAR(h.direction.y, 0.5f / n, 1e-6f);
  EXPECT_NEAR(h.direction.z, 1.0f / n, 1e-6f);
  // At v = 1/2 + h the picture looks straight ahead.
  h = RunOutputHandler(MakeOutputPoint(0.5f, 0.75f, view), view);
  EXPECT_NEAR(h.direction.z, 1.0f, 1e-6f);
}

// Statuses and cell codes written by the handlers themselves.
TEST(OutputFamilies, HalvesAndCellsAreTagged) {
  const ProjectionView above = MakeOutputView(297, 1.0f, 90.0f);
  EXPECT_EQ(RunOutputHandler(MakeOutputPoint(0.5f, 0.2f, above), above).status, kPointSecondHalf);
  EXPECT_EQ(RunOutputHandler(MakeOutputPoint(0.5f, 0.8f, above), above).status, kPointValid);
  const ProjectionView upDown = MakeOutputView(298, 1.0f, 90.0f);
  EXPECT_EQ(RunOutputHandler(MakeOutputPoint(0.5f, 0.2f, upDown), upDown).status, kPointValid);
  EXPECT_EQ(RunOutputHandler(MakeOutputPoint(0.5f, 0.8f, upDown), upDown).status, kPointSecondHalf);
  // Each half of 297 is a disc tilted about x by half the FOV: with FOV 90
  // the upper disc's centre is turned 45 degrees towards -y.
  const HandlerRun upper = RunOutputHandler(MakeOutputPoint(0.5f, 0.25f, above), above);
  EXPECT_NEAR(upper.direction.y, -kHalfRoot2, 1e-6f);
  EXPECT_NEAR(upper.direction.z, kHalfRoot2, 1e-6f);
  const ProjectionView zn = MakeOutputView(171, 0.5f, 90.0f);
  EXPECT_EQ(RunOutputHandler(OutputPointOfPlane(-0.2, 0.1, zn), zn).statusOverride, 1);
  EXPECT_EQ(RunOutputHandler(OutputPointOfPlane(0.2, 0.1, zn), zn).statusOverride, 2);
  // The other outputs write neither a status nor an override.
  const ProjectionView polar = MakeOutputView(3, 1.0f, 90.0f);
  const HandlerRun h = RunOutputHandler(OutputPointOfPlane(0.1, 0.1, polar), polar);
  EXPECT_EQ(h.status, kPointOutside);
  EXPECT_EQ(h.statusOverride, -1);
}

static Vec3F DirectionAt(int32_t id, const OutputPoint& point, const ProjectionView& frameView) {
  ProjectionView v = frameView;
  v.outputId = id;
  const HandlerRun h = RunOutputHandler(point, v);
  EXPECT_TRUE(h.built && !h.outside) << id;
  return h.direction;
}

// Outputs defined through one another agree where their definitions meet.
TEST(OutputFamilies, RelatedOutputsAgree) {
  // Cosine falloff maps exactly as equirectangular, bit for bit.
  const ProjectionView equi = MakeOutputView(1, 0.5f, 120.0f);
  for (int32_t j = 0; j <= 8; ++j) {
    for (int32_t i = 0; i <= 16; ++i) {
      const OutputPoint p = MakeOutputPoint(i / 16.0f, j / 8.0f, equi);
      const Vec3F a = DirectionAt(1, p, equi);
      const Vec3F b = DirectionAt(299, p, equi);
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i << ", " << j;
    }
  }
  // Swoop is rectilinear down its centre column and hyperbolic at its left
  // and right edges.
  const ProjectionView swoop = MakeOutputView(52, 0.75f, 100.0f);
  for (float v : {0.0f, 0.3f, 0.9f}) {
    EXPECT_LT(DirectionDistance(DirectionAt(52, MakeOutputPoint(0.5f, v, swoop), swoop),
                                DirectionAt(14, MakeOutputPoint(0.5f, v, swoop), swoop)),
              1e-6);
    for (float u : {0.0f, 1.0f}) {
      EXPECT_LT(DirectionDistance(DirectionAt(52, MakeOutputPoint(u, v, swoop), swoop),
                                  DirectionAt(15, MakeOutputPoint(u, v, swoop), swoop)),
                1e-6);
    }
  }
  // Squoculus is the stereographic view at scale 1 on its top row and at
  // scale 2 on its bottom row.
  const ProjectionView sq = MakeOutputView(85, 1.0f, 90.0f);
  for (float u : {0.1f, 0.4f, 0.8f}) {
    const OutputPoint top = MakeOutputPoint(u, 0.0f, sq);
    const OutputPoint bottom = MakeOutputPoint(u, 1.0f, sq);
    EXPECT_LT(DirectionDistance(DirectionAt(85, top, sq), DirectionAt(16, top, sq)), 1e-6);
    OutputPoint doubled = bottom;
    doubled.X *= 2.0;
    doubled.Y *= 2.0;
    EXPECT_LT(DirectionDistance(DirectionAt(85, bottom, sq), DirectionAt(16, doubled, sq)), 1e-6);
  }
}

// The Omnimax dome's cut below the centre line is an ellipse of half-height
// 0.46 as a double: a point at the single-precision 0.46 (a little beyond
// 0.46) lies outside, the float below it inside.
TEST(OutputFamilies, OmnimaxCutAtItsHalfHeight) {
  const ProjectionView view = MakeOutputView(43, 1.0f, 90.0f);
  OutputPoint p = MakeOutputPoint(0.5f, 0.5f, view);
  p.X = 0.0;
  p.Y = 0.135 + 0.46f / 2.0;
  EXPECT_TRUE(RunOutputHandler(p, view).outside);
  p.Y = 0.135 + std::nextafter(0.46f, 0.0f) / 2.0;
  EXPECT_FALSE(RunOutputHandler(p, view).outside);
}
