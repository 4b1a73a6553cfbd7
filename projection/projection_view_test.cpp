/*
 * Checks the plane geometry and the small predicates of a view directly, on structs built by hand,
 * without ViewSettings or a call to SetupView. A plane rectangle is first fitted into a page, then
 * output points are carried back through the resulting frame, and then the rectangle and layout
 * fields that follow from an output id are compared with tables. The remaining tests cover the
 * reference directions, the face-lookup defaults and the two yes-or-no questions asked of a view
 * or an output id. No fixture or state is shared between tests, so each one sets the fields its
 * function depends on and they can run in any order.
 */
#include "projection/projection_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nets/poly_net.h"
#include "projection/input_projections.h"
#include "projection/output_ids.h"

namespace {

TEST(SetPlaneFrame, FitsTheRectangleCentredAndKeepsProportions) {
  PlaneFrame f;
  // The arguments after the aspect run xMin, yMin, xMax, yMax, whereas PlaneFrame declares xMin,
  // xMax, yMin, yMax. The rectangle is 1 by 0.5, exactly the page, so one plane unit is one page
  // unit.
  SetPlaneFrame(f, 0.5, -0.5, -0.25, 0.5, 0.25);
  EXPECT_EQ(f.pageRight, 1.0);
  EXPECT_EQ(f.pageBottom, 0.5);
  EXPECT_DOUBLE_EQ(f.fit, 1.0);
  EXPECT_DOUBLE_EQ(f.planeScale, 1.0);
  // A square page holds the 2:1 rectangle at full width.
  SetPlaneFrame(f, 1.0, -1, -0.5, 1, 0.5);
  EXPECT_DOUBLE_EQ(f.fit, 0.5);
  EXPECT_DOUBLE_EQ(f.planeScale, 2.0);
  // A wide page is limited by the rectangle's height.
  SetPlaneFrame(f, 0.25, -3, -1, 5, 3);
  // The rectangle is 8 by 4 on a page 1 by 0.25. Width would allow 1/8 and height only 0.25/4 =
  // 0.0625, so the smaller ratio wins. The centre is the midpoint of the bounds, (-3 + 5) / 2 = 1
  // and (-1 + 3) / 2 = 1, not the plane's origin.
  EXPECT_DOUBLE_EQ(f.fit, 0.25 / 4);
  EXPECT_DOUBLE_EQ(f.centreX, 1.0);
  EXPECT_DOUBLE_EQ(f.centreY, 1.0);
}

TEST(PlaneFromOutputPoint, CentreAndCorners) {
  PlaneFrame f;
  SetPlaneFrame(f, 0.5, -0.5, -0.25, 0.5, 0.25);
  double p[2];
  PlaneFromOutputPoint(0.5f, 0.5f, p, f);
  // The page's middle must give the centre with no rounding at all, hence the exact comparison
  // here and the tolerant one at the corners.
  EXPECT_EQ(p[0], f.centreX);
  EXPECT_EQ(p[1], f.centreY);
  PlaneFromOutputPoint(0.0f, 0.0f, p, f);
  EXPECT_DOUBLE_EQ(p[0], -0.5);
  EXPECT_DOUBLE_EQ(p[1], -0.25);
  // v covers the whole page height whatever the aspect: v = 1 is 0.5 page units down, which at
  // planeScale 1 is 0.5 below yMin, at 0.25.
  PlaneFromOutputPoint(1.0f, 1.0f, p, f);
  EXPECT_DOUBLE_EQ(p[0], 0.5);
  EXPECT_DOUBLE_EQ(p[1], 0.25);
  SetPlaneFrame(f, 1.0, -3, -1, 5, 3);
  PlaneFromOutputPoint(0.5f, 0.5f, p, f);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 1.0);
}

// One output id and the rectangle expected for it, with the bounds in SetPlaneFrame's argument
// order.
struct FrameCase {
  int32_t outputId;
  double xMin, yMin, xMax, yMax;
};

TEST(SetupProjectionFrame, PlaneRectanglesByOutput) {
  // Some rectangles are not symmetric, such as output 43 with y from -0.5 to 0.23, so both ends of
  // each axis are listed. The long decimals are compared to within a few units in the last place:
  // 2.570796326312263 is close to 1 + pi/2 but differs from the tenth decimal on, so putting the
  // formula in its place would fail.
  const FrameCase cases[] = {
      {1, -0.5, -0.25, 0.5, 0.25},    {171, -0.5, -0.25, 0.5, 0.25},  {2, -0.5, -0.5, 0.5, 0.5},
      {43, -0.5, -0.5, 0.5, 0.23},    {69, -1, -1, 1, 1},             {80, -1, -0.5, 1, 0.5},
      {338, -6, -6, 6, 6},            {84, -2.416, -1.416, 2.416, 1.416},
      {36, -0.5, -0.25, 0.5, 0.25},   {53, -0.5, -0.5, 0.5, 0.5},     {61, -0.5, -1, 0.5, 1},
      {300, -1, -1, 1, 1},            {337, -3, -0.5, 3, 0.5},        {83, -2, -2, 2, 2},
      {35, -2.570796326312263, -kPi / 2, 2.570796326312263, kPi / 2},
      {160, -3.141592653, -1.5707963265, 3.92699081625, 1.5707963265},
      {4, -0.5, -0.25, 0.5, 0.25},    {11, -0.5, -0.25, 0.5, 0.25},   {13, -0.5, -0.25, 0.5, 0.25},
      {20, -0.5, -0.25, 0.5, 0.25},   {40, -0.5, -0.25, 0.5, 0.25},   {46, -0.5, -0.25, 0.5, 0.25},
      {81, -0.5, -0.25, 0.5, 0.25},   {138, -0.5, -0.25, 0.5, 0.25},  {299, -0.5, -0.25, 0.5, 0.25},
      {119, -0.5, -0.25, 0.5, 0.25},  {1042, -0.5, -0.5, 0.5, 0.23},  {87, -2, -2, 2, 2},
      {89, -1, -1, 1, 1},             {94, -1, -1, 1, 1},             {140, -1, -1, 1, 1},
      {141, -1, -1, 1, 1},            {142, -1, -1, 1, 1},            {120, -1, -0.5, 1, 0.5},
      {92, -1, -0.5, 1, 0.5},         {99, -1, -0.5, 1, 0.5},         {93, -1, -0.944, 1, 0.944},
      {95, -1, -0.95, 1, 0.95},       {96, -1, -0.867, 1, 0.867},     {90, -0.5, -0.5, 0.5, 0.5},
      {91, -0.5, -0.5, 0.5, 0.5},     {85, -0.5, -0.5, 0.5, 0.5},     {88, -0.5, -0.5, 0.5, 0.5},
      {118, -2, -0.5, 2, 0.5},        {37, -0.5, -0.25, 0.5, 0.25},   {38, -0.5, -0.25, 0.5, 0.25},
      {63, -0.5, -0.5, 0.5, 0.5},     {73, -0.5, -0.25, 0.5, 0.25},   {74, -0.5, -0.25, 0.5, 0.25},
      {1044, -0.5, -0.25, 0.5, 0.25}, {301, -1, -1, 1, 1},            {22, -0.391, -0.298, 0.391, 0.298},
      {23, -0.4625, -0.1855, 0.4625, 0.1855},                         {48, -0.434, -0.5, 0.434, 0.308},
      {49, -0.477, -0.5, 0.477, 0.405},                               {3, -0.5, -0.5, 0.5, 0.5},
      {128, -std::sqrt(2.0), -std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0) / 2},
      {121, -0.662304544626003, -0.4343354807430048, 0.662304544626003, 0.4343354807430048},
      {159, -2.221441468662136, -2.221441468662136, 2.221441468662136, 2.221441468662136},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.outputId);
    ProjectionView view = {};
    view.outputId = c.outputId;
    PlaneFrame f;
    // These outputs get their rectangle with a null page net.
    SetupProjectionFrame(nullptr, f, 0.5f, &view, 0, 90.0f);
    EXPECT_DOUBLE_EQ(f.xMin, c.xMin);
    EXPECT_DOUBLE_EQ(f.yMin, c.yMin);
    EXPECT_DOUBLE_EQ(f.xMax, c.xMax);
    EXPECT_DOUBLE_EQ(f.yMax, c.yMax);
    EXPECT_EQ(f.pageBottom, 0.5);
  }
}

TEST(SetupProjectionFrame, GoreFamilyCountsAndCurve) {
  ProjectionView view = {};
  PlaneFrame f;
  view.outputId = 36;
  // The curve is 2^(180 / 90 - 1) = 2, and the nonzero anamorphosis selects the squash after the
  // rotation.
  SetupProjectionFrame(nullptr, f, 0.5f, &view, 1, 180.0f);
  EXPECT_EQ(view.goreCount, 12.0f);
  EXPECT_FLOAT_EQ(view.curveParam, 2.0f);
  EXPECT_EQ(view.hemisphereMode, kHemisphereAfterRotation);
  for (float fov : {1.0f, 14.9f}) {
    view = {};
    view.outputId = 38;
    SetupProjectionFrame(nullptr, f, 0.5f, &view, 0, fov);
    EXPECT_EQ(view.goreCount, 3.0f);
    EXPECT_EQ(view.hemisphereMode, kHemisphereNone);
  }
  view = {};
  view.outputId = 288;
  SetupProjectionFrame(nullptr, f, 0.5f, &view, 0, 60.0f);
  EXPECT_EQ(view.goreCount, 12.0f);
  // Height is computed in float, about 0.2037, so yMax is near 0.1018 and needs a tolerance. The
  // left edge reaches 1/36 further out than the right one, which puts the frame's centre left of
  // zero.
  const double h = 0.5f / 3.0f + 0.037f;
  EXPECT_NEAR(f.xMin, -(1.0 / 36.0 + 0.5), 1e-7);
  EXPECT_NEAR(f.yMax, h / 2, 1e-7);
  EXPECT_EQ(f.xMax, 0.5);
}

TEST(SetupProjectionFrame, ViewGridsFromTheNetsFaceCount) {
  auto net = std::make_unique<PolyNet>();
  struct GridCase {
    int32_t outputId, faces, columns, rows;
  };
  // Output 78 keeps its 10 by 6 grid for 12 faces as well as 60; the other rows have as many cells
  // as faces.
  const GridCase cases[] = {{75, 4, 2, 2}, {76, 12, 4, 3}, {79, 20, 5, 4}, {78, 12, 10, 6}, {78, 60, 10, 6}};
  for (const GridCase& c : cases) {
    net->faceCount = c.faces;
    ProjectionView view = {};
    view.outputId = c.outputId;
    PlaneFrame f;
    SetupProjectionFrame(net.get(), f, 0.75f, &view, 0, 90.0f);
    EXPECT_EQ(view.gridColumns, c.columns);
    EXPECT_EQ(view.gridRows, c.rows);
    // Each cell of the grid is one plane unit wide and high.
    EXPECT_DOUBLE_EQ(f.xMax - f.xMin, c.columns);
    EXPECT_DOUBLE_EQ(f.yMax - f.yMin, c.rows);
  }
}

TEST(BuildReferenceDots, EightRingsAndThePoles) {
  ProjectionView view = {};
  BuildReferenceDots(&view);
  ASSERT_EQ(view.dotCount, kReferenceDotCount);
  // 9 dots at latitude 70, then 18 per ring, 9 at -70.
  EXPECT_NEAR(view.dots[0][1], std::sin(70 * kPi / 180), 1e-5);
  EXPECT_NEAR(view.dots[8][1], std::sin(70 * kPi / 180), 1e-5);
  EXPECT_NEAR(view.dots[9][1], std::sin(50 * kPi / 180), 1e-5);
  // The first ring fills 0 to 8, six rings of 18 fill 9 to 116, and the last ring fills 117 to
  // 125, leaving 126 and 127 for the poles: 9 + 108 + 9 + 2 = 128.
  EXPECT_NEAR(view.dots[125][1], std::sin(-70 * kPi / 180), 1e-5);
  EXPECT_NEAR(view.dots[126][1], 1.0, 1e-6);
  EXPECT_NEAR(view.dots[127][1], -1.0, 1e-6);
  for (int32_t i = 0; i < view.dotCount; ++i) {
    const double len = std::sqrt(view.dots[i][0] * view.dots[i][0] + view.dots[i][1] * view.dots[i][1] +
                                 view.dots[i][2] * view.dots[i][2]);
    EXPECT_NEAR(len, 1.0, 1e-5) << i;
  }
}

TEST(InitLevelRecord, Defaults) {
  FaceLookup lookup = {};
  // Nonzero values go in first, so a default of 0 passes only if it is really written.
  lookup.outputProjection = 7;
  lookup.squashMode = 3;
  lookup.lastTriangle = 9;
  InitLevelRecord(&lookup);
  EXPECT_EQ(lookup.outputProjection, 0);
  // This equals what SetJobLookup computes for a field of view of 90 degrees: 90 * 5 / 180 = 2.5.
  EXPECT_FLOAT_EQ(lookup.tileScale, std::pow(2.0f, 2.5f));
  EXPECT_EQ(lookup.squashMode, 0);
  EXPECT_EQ(lookup.lastTriangle, 0);
  EXPECT_EQ(lookup.sweepBand, -9999999);
}

// Only a box-shaped output over an input that covers the sphere, without a
// net or the indicatrix, in the ordinary mapping and on positive scales,
// keeps the centre of valid corners valid.
TEST(CentreFollowsValidCorners, OnlyBoxOutputsOverInputsCoveringTheSphere) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  constexpr int32_t kEqui = kOutputEquirectangular;
  constexpr int32_t kEquiIn = kInputEquirectangular;
  constexpr int32_t kOrdinary = kMappingOrdinary;
  // Each row expected to be false differs from the first row in a single field, so a failure
  // points at one condition. NaN fails every ordered comparison, while infinity passes a plain
  // test for being above 0; the two rows cover both.
  const struct {
    const char* what;
    int32_t outputId, inputId;
    uint8_t hasNet, indicatrix;
    int32_t mappingMode;
    double planeScale;
    float outAspect;
    int32_t zoom;
    bool follows;
  } cases[] = {
      {"equirectangular", kEqui, kEquiIn, 0, 0, kOrdinary, 1.0, 0.5f, 1, true},
      {"cosine falloff, zoomed out", kOutputCosineFalloff, kEquiIn, 0, 0, kOrdinary, 2.0, 1.0f, 8, true},
      {"an ellipse", kOutputMollweide, kEquiIn, 0, 0, kOrdinary, 1.0, 0.5f, 1, false},
      {"an input with outside points", kEqui, kInputCylindrical, 0, 0, kOrdinary, 1.0, 0.5f, 1, false},
      {"a net", kEqui, kEquiIn, 1, 0, kOrdinary, 1.0, 0.5f, 1, false},
      {"the indicatrix", kEqui, kEquiIn, 0, 1, kOrdinary, 1.0, 0.5f, 1, false},
      {"the net view", kEqui, kEquiIn, 0, 0, kMappingNetView, 1.0, 0.5f, 1, false},
      {"a negative scale", kEqui, kEquiIn, 0, 0, kOrdinary, -1.0, 0.5f, 1, false},
      {"a scale that is not a number", kEqui, kEquiIn, 0, 0, kOrdinary, nan, 0.5f, 1, false},
      {"an infinite scale", kEqui, kEquiIn, 0, 0, kOrdinary, inf, 0.5f, 1, false},
      {"no aspect", kEqui, kEquiIn, 0, 0, kOrdinary, 1.0, 0.0f, 1, false},
      {"no zoom", kEqui, kEquiIn, 0, 0, kOrdinary, 1.0, 0.5f, 0, false},
  };
  for (const auto& c : cases) {
    ProjectionView view{};
    view.outputId = c.outputId;
    view.inputId = c.inputId;
    view.hasNet = c.hasNet;
    view.indicatrix = c.indicatrix;
    view.mappingMode = c.mappingMode;
    view.frame.planeScale = c.planeScale;
    view.outAspect = c.outAspect;
    view.zoomDivisor = c.zoom;
    EXPECT_EQ(CentreFollowsValidCorners(view), c.follows) << c.what;
  }
}

TEST(IsViewsLayout, SeventyFiveToSeventyNine) {
  // The ids just outside the range pin both ends. BuildViewNets relies on this answer to decide
  // whether a layout's net is built from viewsFrom.
  EXPECT_FALSE(IsViewsLayout(74));
  for (int32_t id = 75; id <= 79; ++id) EXPECT_TRUE(IsViewsLayout(id));
  EXPECT_FALSE(IsViewsLayout(80));
}

}  // namespace
