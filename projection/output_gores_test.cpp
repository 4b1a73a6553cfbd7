// Hand-derived cases of the gores, stars, globes, cylinders, view grids,
// mirrors and the unit disc; the seams where gores meet; settings that no
// layout can serve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "nets/poly_net.h"
#include "projection/output_projections.h"
#include "projection/output_test_support.h"

namespace {

constexpr float kHalfRoot2 = 0.70710678f;

// How a case gives its point: the inline plane point (X, Y), the frame
// point (Px, Py) or the output point (u, v) itself.
enum PointForm { kInline, kFrame, kRaw };

struct HandCase {
  const char* what;
  int32_t outputId;
  float aspect;
  float fov;
  PointForm form;
  double a, b;
  bool outside;
  float x, y, z;
};

OutputPoint PointOf(PointForm form, double a, double b, const ProjectionView& view) {
  switch (form) {
    case kInline:
      return OutputPointOfPlane(a, b, view);
    case kFrame:
      return OutputPointOfFramePoint(a, b, view);
    case kRaw:
      break;
  }
  return MakeOutputPoint(static_cast<float>(a), static_cast<float>(b), view);
}

const HandCase kHandCases[] = {
    // The globes: the unit disc of the frame square seen from far away.
    {"orthographic centre", 5, 1.0f, 90.0f, kFrame, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"orthographic halfway to the right", 5, 1.0f, 90.0f, kFrame, 0.25, 0.0, false, -0.5f, 0.0f, 0.8660254f},
    {"orthographic up", 5, 1.0f, 90.0f, kFrame, 0.0, -0.3, false, 0.0f, 0.6f, 0.8f},
    {"orthographic beyond the rim", 5, 1.0f, 90.0f, kFrame, 0.36, 0.36, true, 0, 0, 0},
    {"Gilbert globe beyond the rim", 143, 1.0f, 90.0f, kFrame, 0.0, 0.51, true, 0, 0, 0},
    // The central cylinder: a full turn across a 2 x 1 page, tan(latitude)
    // up the page.
    {"cylindrical centre", 17, 0.5f, 90.0f, kFrame, 0.0, 0.0, false, 0.0f, 0.0f, 1.0f},
    {"cylindrical a quarter turn right", 17, 0.5f, 90.0f, kFrame, 0.5, 0.0, false, -1.0f, 0.0f, 0.0f},
    {"cylindrical 45 degrees up", 17, 0.5f, 90.0f, kFrame, 0.0, -0.25, false, 0.0f, kHalfRoot2, kHalfRoot2},
    {"cylindrical on a tall page keeps the square's scale", 17, 2.0f, 90.0f, kFrame, 0.25, 0.0, false, -1.0f, 0.0f,
     0.0f},
    // Gores 12: gore 5's central meridian lies at longitude 345; the
    // equator row starts Newton at latitude 5e-5.
    {"gore 5's centre on the equator", 36, 0.5f, 90.0f, kFrame, (5.5 / 6.0 - 1.0) / 2.0, 0.0, false, 0.25881905f,
     0.0f, 0.96592583f},
    {"gore 5's central meridian at 45 degrees north", 36, 0.5f, 90.0f, kFrame, (5.5 / 6.0 - 1.0) / 2.0, -0.125, false,
     0.18298014f, 0.70723255f, 0.68289119f},
    {"gores 12 left of the first gore", 36, 0.5f, 90.0f, kFrame, -0.55, 0.0, true, 0, 0, 0},
    {"gores 12 beyond the north pole", 36, 0.5f, 90.0f, kFrame, (5.5 / 6.0 - 1.0) / 2.0, -0.2501, true, 0, 0, 0},
    {"gores 12: the polyconic gore narrows away from the equator", 36, 0.5f, 90.0f, kFrame,
     (5.97 / 6.0 - 1.0) / 2.0, -0.2, true, 0, 0, 0},
    {"gores 6 of 12 right of gore 8", 53, 1.0f, 90.0f, kFrame, 0.55, 0.0, true, 0, 0, 0},
    {"gores 3 of 12 left of gore 5", 61, 1.0f, 90.0f, kFrame, -0.51, 0.0, true, 0, 0, 0},
    // Stars: the polar disc of radius 0.4 and the arms to the antipode at
    // radius 1; star 3's centre lies 0.096 below the frame's middle.
    {"star 3 centre", 48, 1.0f, 90.0f, kInline, 0.0, 0.096, false, 0.0f, 0.0f, 1.0f},
    {"star 3 disc straight down", 48, 1.0f, 90.0f, kInline, 0.0, (0.3 + 0.192) / 2.0, false, 0.0f, -0.80901699f,
     0.58778525f},
    {"star 3 upper arm's tip", 48, 1.0f, 90.0f, kInline, 0.0, (-0.9999 + 0.192) / 2.0, false, kAnyComponent, kAnyComponent, -1.0f},
    {"star 3 beyond the upper arm's tip", 48, 1.0f, 90.0f, kInline, 0.0, (-1.001 + 0.192) / 2.0, true, 0, 0, 0},
    {"star 3 between the lower arms", 48, 1.0f, 90.0f, kInline, 0.0, (0.9 + 0.192) / 2.0, true, 0, 0, 0},
    {"star 5 centre", 49, 1.0f, 90.0f, kInline, 0.0, 0.0475, false, 0.0f, 0.0f, 1.0f},
    // Steinmetz cylinders, the layout turned an eighth of a turn: one point
    // on each cylinder and one between them.
    {"two cylinders: on the cylinder about y", 159, 1.0f, 90.0f, kFrame, -0.35355339, -0.35355339, false,
     0.33900505f, 0.33900505f, 0.87758256f},
    {"two cylinders: on the cylinder about x", 159, 1.0f, 90.0f, kFrame, 0.35355339, -0.35355339, false,
     -0.33900505f, 0.33900505f, 0.87758256f},
    {"two cylinders: beyond both bands", 159, 1.0f, 90.0f, kFrame, -0.07071068, -1.34350288, true, 0, 0, 0},
    {"three cylinders: the first piece", 160, 1.0f, 90.0f, kFrame, -0.1, 0.0, false, 0.09983342f, 0.0f, 0.99500417f},
    {"three cylinders: the third piece", 160, 1.0f, 90.0f, kFrame, 3.0415927, -0.5, false, -0.09950372f, 0.47704624f,
     -0.87322729f},
    {"three cylinders: beyond every piece", 160, 1.0f, 90.0f, kFrame, 1.0, 1.4, true, 0, 0, 0},
    // The unit disc: north pole in the middle, south pole on the rim.
    {"unit disc centre is the north pole", 1042, 1.0f, 90.0f, kInline, 0.0, 0.0, false, 0.0f, 1.0f, 0.0f},
    {"unit disc halfway right is on the equator", 1042, 1.0f, 90.0f, kInline, 0.25, 0.0, false, -1.0f, 0.0f, 0.0f},
    {"unit disc near the rim", 1042, 1.0f, 90.0f, kInline, 0.0, 0.499, false, kAnyComponent, -0.99998f, kAnyComponent},
    {"unit disc beyond the rim", 1042, 1.0f, 90.0f, kInline, 0.4, 0.4, true, 0, 0, 0},
    // unFish: the centre column keeps x exactly 0; its latitude range ends
    // at 3 y = pi / 2 (y = 0.53 is beyond, 0.52 within).
    {"unFish centre column low down", 88, 1.0f, 90.0f, kRaw, 0.5, 0.5 + 0.52 / 0.83689183, false, 0.0f, kAnyComponent, kAnyComponent},
    {"unFish beyond 3 y = pi / 2", 88, 1.0f, 90.0f, kRaw, 0.5, 0.5 + 0.53 / 0.83689183, true, 0, 0, 0},
};

TEST(OutputGores, HandDerivedCases) {
  for (const HandCase& c : kHandCases) {
    SCOPED_TRACE(c.what);
    const ProjectionView view = MakeOutputView(c.outputId, c.aspect, c.fov);
    const HandlerRun h = RunOutputHandler(PointOf(c.form, c.a, c.b, view), view);
    ASSERT_TRUE(h.built);
    ASSERT_EQ(h.outside, c.outside);
    if (c.outside) continue;
    ExpectUnitDirectionNear(h.direction, c.x, c.y, c.z);
  }
}

// The globe writes its direction as the surface normal for the lighting.
TEST(OutputGores, GlobesWriteTheirNormal) {
  for (int32_t id : {5, 134, 139, 143}) {
    const ProjectionView view = MakeOutputView(id, 1.0f, 90.0f);
    const HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(0.2, -0.1, view), view);
    ASSERT_FALSE(h.outside) << id;
    EXPECT_EQ(h.record.normal[0], h.direction.x) << id;
    EXPECT_EQ(h.record.normal[1], h.direction.y) << id;
    EXPECT_EQ(h.record.normal[2], h.direction.z) << id;
  }
}

// The unFish centre column is exactly x = 0 at every height.
TEST(OutputGores, UnfishCentreColumnIsExact) {
  const ProjectionView view = MakeOutputView(88, 1.0f, 90.0f);
  for (float v : {0.1f, 0.37f, 0.5f, 0.83f}) {
    const HandlerRun h = RunOutputHandler(MakeOutputPoint(0.5f, v, view), view);
    ASSERT_FALSE(h.outside) << v;
    EXPECT_EQ(h.direction.x, 0.0f) << v;
  }
}

// The squash onto the front hemisphere, and the back pole that it sends to
// the zero vector, which the safe normaliser turns into the view axis.
TEST(OutputGores, SquashHemisphere) {
  Vec3F back = {0.0f, 0.0f, -1.0f};
  SquashHemisphere(back);
  EXPECT_EQ(back.x, 0.0f);
  EXPECT_EQ(back.y, 0.0f);
  EXPECT_EQ(back.z, 1.0f);
  Vec3F side = {1.0f, 0.0f, 0.0f};
  SquashHemisphere(side);
  EXPECT_NEAR(side.x, kHalfRoot2, 1e-6f);
  EXPECT_NEAR(side.z, kHalfRoot2, 1e-6f);
}

// A gore of a part layout shows what the same gore of "gores 12" shows:
// "gores 3 of 12" its gores 5 to 7, "gores 6 of 12" its gores 3 to 8, at
// the same place within the gore.
TEST(OutputGores, PartLayoutsShowTheirGoresOfTwelve) {
  struct Part {
    int32_t id;
    double k, offset;
    int32_t first, end;
  };
  const ProjectionView whole = MakeOutputView(36, 0.5f, 90.0f);
  for (const Part part : {Part{61, 0.5, 0.5, 5, 8}, Part{53, 1.0, 0.0, 3, 9}}) {
    const ProjectionView view = MakeOutputView(part.id, 1.0f, 90.0f);
    int32_t shown = 0;
    for (int32_t gore = 0; gore < 12; ++gore) {
      for (double across : {-0.1, 0.0, 0.12}) {
        for (double down : {-0.18, 0.05, 0.2}) {
          // Gore coordinate B and the latitude coordinate A of the point.
          const double B = gore + 0.5 + across;
          const double partX = ((B - part.offset) / 6.0 - 1.0) / part.k;
          const HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(partX, 2.0 * down / part.k, view), view);
          ASSERT_EQ(h.outside, gore < part.first || gore >= part.end) << part.id << " gore " << gore;
          if (h.outside) continue;
          const HandlerRun w = RunOutputHandler(OutputPointOfFramePoint((B / 6.0 - 1.0) / 2.0, down, whole), whole);
          ASSERT_FALSE(w.outside);
          EXPECT_LT(DirectionDistance(h.direction, w.direction), 1e-5) << part.id << " gore " << gore;
          ++shown;
        }
      }
    }
    EXPECT_EQ(shown, (part.end - part.first) * 9) << part.id;
  }
}

// The last inside point of a row of frame points, searched by halving from
// an inside point towards an outside one.
OutputPoint EdgeOfRow(double inside, double outside, double y, const ProjectionView& view) {
  for (int32_t i = 0; i < 40; ++i) {
    const double mid = (inside + outside) / 2.0;
    (RunOutputHandler(OutputPointOfFramePoint(mid, y, view), view).outside ? outside : inside) = mid;
  }
  return OutputPointOfFramePoint(inside, y, view);
}

// Where two gores meet, the right edge of the one and the left edge of the
// next show the same direction at every height of the row.
TEST(OutputGores, NeighbouringGoresMeetAtTheSameDirection) {
  for (int32_t id : {36, 37, 1044}) {
    const ProjectionView view = MakeOutputView(id, 0.5f, 90.0f);
    const double G = view.goreCount;
    for (int32_t gore = 0; gore + 1 < static_cast<int32_t>(G); ++gore) {
      const double centre = ((gore + 0.5) / (0.5 * G) - 1.0) / 2.0;
      const double next = ((gore + 1.5) / (0.5 * G) - 1.0) / 2.0;
      const double boundary = (centre + next) / 2.0;
      for (double y : {-0.2, -0.11, -0.02, 0.0, 0.07, 0.18}) {
        SCOPED_TRACE(testing::Message() << id << " gore " << gore << " row " << y);
        const HandlerRun left = RunOutputHandler(EdgeOfRow(centre, boundary, y, view), view);
        const HandlerRun right = RunOutputHandler(EdgeOfRow(next, boundary, y, view), view);
        ASSERT_FALSE(left.outside);
        ASSERT_FALSE(right.outside);
        EXPECT_LT(DirectionDistance(left.direction, right.direction), 1e-4);
      }
    }
  }
}

// The ellipsoid at FOV 90 is the sphere; at FOV 180 it and the egg are
// wider and differ from each other. Their width table must have been built
// before: without it the handler shows nothing and builds nothing.
TEST(OutputGores, TunableEllipsoidAndEgg) {
  float table[kCurveTableSize];
  ProjectionView sphere = MakeOutputView(73, 0.5f, 90.0f, table);
  const ProjectionView gores = MakeOutputView(36, 0.5f, 90.0f);
  const OutputPoint p = OutputPointOfFramePoint(-0.3, 0.1, sphere);
  EXPECT_TRUE(RunOutputHandler(p, sphere).outside);
  EXPECT_FALSE(IsLazyTableBuilt(table));
  EggParamForArc(0.0f, table, sphere.curveParam, 0);
  const HandlerRun ellipsoid90 = RunOutputHandler(p, sphere);
  ASSERT_FALSE(ellipsoid90.outside);
  EXPECT_LT(DirectionDistance(ellipsoid90.direction, RunOutputHandler(p, gores).direction), 1e-3);

  float eggTable[kCurveTableSize];
  ProjectionView ellipsoid = MakeOutputView(73, 0.5f, 180.0f, table);
  ProjectionView egg = MakeOutputView(74, 0.5f, 180.0f, eggTable);
  EggParamForArc(0.0f, table, ellipsoid.curveParam, 0);
  EggParamForArc(0.0f, eggTable, egg.curveParam, 1);
  // Towards the side of gore 2, on the equator.
  const OutputPoint q = OutputPointOfFramePoint(-0.2625, 0.0, ellipsoid);
  const HandlerRun e = RunOutputHandler(q, ellipsoid);
  const HandlerRun g = RunOutputHandler(q, egg);
  ASSERT_FALSE(e.outside);
  ASSERT_FALSE(g.outside);
  EXPECT_GT(DirectionDistance(e.direction, g.direction), 5e-3);
  EXPECT_GT(DirectionDistance(e.direction, RunOutputHandler(q, gores).direction), 5e-3);
}

// The umbrella's panels reach from the north pole out to the latitude the
// FOV gives (FOV - 90 degrees south), and no further.
TEST(OutputGores, UmbrellaPanelsEndAtTheFovLatitude) {
  for (float fov : {120.0f, 180.0f}) {
    const ProjectionView view = MakeOutputView(63, 1.0f, fov);
    const float lowest = std::sin((fov - 90.0f) * kPiF / 180.0f);
    int32_t inside = 0;
    float southmost = 1.0f;
    for (int32_t j = 0; j <= 40; ++j) {
      for (int32_t i = 0; i <= 40; ++i) {
        const HandlerRun h = RunOutputHandler(MakeOutputPoint(i / 40.0f, j / 40.0f, view), view);
        if (h.outside) continue;
        ++inside;
        southmost = std::fmin(southmost, h.direction.y);
      }
    }
    EXPECT_GT(inside, 200) << fov;
    EXPECT_GE(southmost, -lowest - 1e-5f) << fov;
    EXPECT_LT(southmost, -lowest + 0.2f) << fov;
  }
  // Next to the centre the umbrella shows the north pole.
  const ProjectionView view = MakeOutputView(63, 1.0f, 120.0f);
  const HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(0.01, 0.0, view), view);
  ASSERT_FALSE(h.outside);
  EXPECT_GT(h.direction.y, 0.99f);
}

// Gore counts and FOVs that no integer holds are refused without reaching
// an undefined conversion: every point is outside.
TEST(OutputGores, GoreCountsAndFovsBeyondAnIntegerShowNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int32_t id : {36, 38, 63, 300, 301, 288}) {
    for (float gores : {inf, -inf, nan, 1e30f, 0.0f, -4.0f}) {
      ProjectionView view = MakeOutputView(id, 1.0f, 90.0f);
      view.goreCount = gores;
      for (float u : {0.3f, 0.5f, 0.51f}) {
        EXPECT_TRUE(RunOutputHandler(MakeOutputPoint(u, 0.5f, view), view).outside) << id << " gores " << gores;
      }
    }
  }
  // The umbrella reads the FOV into its gore coordinate.
  for (float fov : {1e30f, -1e30f, inf}) {
    ProjectionView view = MakeOutputView(63, 1.0f, 90.0f);
    view.fov = fov;
    for (float u : {0.3f, 0.6f, 0.9f}) EXPECT_TRUE(RunOutputHandler(MakeOutputPoint(u, 0.4f, view), view).outside);
  }
  // A FOV without bound gives the gores multi an unbounded count.
  const ProjectionView view = MakeOutputView(38, 0.5f, inf);
  EXPECT_TRUE(std::isinf(view.goreCount));
  EXPECT_TRUE(RunOutputHandler(MakeOutputPoint(0.5f, 0.5f, view), view).outside);
}

// A page net with the given face normals.
std::unique_ptr<PolyNet> NetWithNormals(const std::vector<Vec3F>& normals) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  net->faceCount = static_cast<int32_t>(normals.size());
  for (size_t i = 0; i < normals.size(); ++i) {
    net->faces[i].normal[0] = normals[i].x;
    net->faces[i].normal[1] = normals[i].y;
    net->faces[i].normal[2] = normals[i].z;
  }
  return net;
}

ProjectionView ViewsOver(PolyNet* net, int32_t id = 75) {
  ProjectionView view = MakeOutputView(id, 1.0f, 90.0f);
  view.pageNet = net;
  SetupProjectionFrame(net, view.frame, 1.0f, &view, 0, 90.0f);
  return view;
}

// The view grid: a rectilinear view per face, cells counted down the
// columns first, the cell number as the point's status.
TEST(OutputGores, ViewGridLooksAlongEachFaceNormal) {
  const auto net = NetWithNormals({{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}});
  const ProjectionView view = ViewsOver(net.get());
  ASSERT_EQ(view.gridColumns, 2);
  ASSERT_EQ(view.gridRows, 2);
  struct Cell {
    double px, py;
    int32_t cell;
    Vec3F direction;
  };
  // Cell 1 lies below cell 0, cell 2 right of it.
  const Cell cells[] = {{-0.5, -0.5, 0, {0.0f, 0.0f, 1.0f}},
                        {-0.5, 0.5, 1, {1.0f, 0.0f, 0.0f}},
                        {0.5, -0.5, 2, {0.0f, 1.0f, 0.0f}},
                        {0.5, 0.5, 3, {0.0f, 0.0f, -1.0f}},
                        // A quarter of a cell right of the front view's
                        // centre, FOV 90: (-1/2, 0, 1) normalised.
                        {-0.25, -0.5, 0, {-0.4472136f, 0.0f, 0.8944272f}}};
  for (const Cell& c : cells) {
    const HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(c.px, c.py, view), view);
    ASSERT_FALSE(h.outside) << c.cell;
    EXPECT_EQ(h.statusOverride, c.cell);
    EXPECT_EQ(h.record.viewCell, c.cell);
    EXPECT_LT(DirectionDistance(h.direction, c.direction), 1e-6) << c.cell;
  }
}

// A face looking straight back (-z) gets the half turn about x: the view of
// +z with y and z negated, whatever the rotation between the two allows.
TEST(OutputGores, ViewOfABackFaceIsTheHalfTurnAboutX) {
  const auto net = NetWithNormals({{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}});
  const ProjectionView view = ViewsOver(net.get());
  for (const auto& [du, dv] : {std::pair{0.25, 0.0}, std::pair{0.0, 0.25}, std::pair{-0.2, 0.3}}) {
    const HandlerRun front = RunOutputHandler(OutputPointOfFramePoint(-0.5 + du, -0.5 + dv, view), view);
    const HandlerRun back = RunOutputHandler(OutputPointOfFramePoint(0.5 + du, 0.5 + dv, view), view);
    ASSERT_FALSE(front.outside || back.outside);
    EXPECT_NEAR(back.direction.x, front.direction.x, 1e-6f);
    EXPECT_NEAR(back.direction.y, -front.direction.y, 1e-6f);
    EXPECT_NEAR(back.direction.z, -front.direction.z, 1e-6f);
  }
}

// Cells beyond the net's faces show nothing; a net without faces (the nets
// not built) gets a one-cell frame and shows nothing at all, as does a view
// without a net.
TEST(OutputGores, ViewGridWithoutFacesShowsNothing) {
  const auto five = NetWithNormals(
      {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}});
  const ProjectionView grid = ViewsOver(five.get());
  ASSERT_EQ(grid.gridColumns, 3);
  ASSERT_EQ(grid.gridRows, 2);
  EXPECT_FALSE(RunOutputHandler(OutputPointOfFramePoint(1.0, -0.5, grid), grid).outside);  // cell 4
  EXPECT_TRUE(RunOutputHandler(OutputPointOfFramePoint(1.0, 0.5, grid), grid).outside);    // cell 5
  // 60 views lays out 10 x 6 whatever the net holds.
  const ProjectionView sixty = ViewsOver(five.get(), 78);
  EXPECT_EQ(sixty.gridColumns, 10);
  EXPECT_EQ(sixty.gridRows, 6);
  EXPECT_TRUE(RunOutputHandler(OutputPointOfFramePoint(-4.5, 2.5, sixty), sixty).outside);

  const auto empty = NetWithNormals({});
  for (int32_t id : {75, 76, 77, 79}) {
    ProjectionView view = ViewsOver(empty.get(), id);
    EXPECT_EQ(view.gridColumns, 1);
    EXPECT_EQ(view.gridRows, 1);
    EXPECT_TRUE(std::isfinite(view.frame.planeScale));
    for (int32_t j = 0; j <= 8; ++j)
      for (int32_t i = 0; i <= 8; ++i)
        EXPECT_TRUE(RunOutputHandler(MakeOutputPoint(i / 8.0f, j / 8.0f, view), view).outside);
    view.pageNet = nullptr;
    EXPECT_TRUE(RunOutputHandler(MakeOutputPoint(0.5f, 0.5f, view), view).outside);
  }
}

// Six 90-degree frames in the order -x, +x, +y, -y, +z, -z; the back frame
// is the front frame turned half a turn about y.
TEST(OutputGores, SixFrames) {
  const ProjectionView view = MakeOutputView(337, 1.0f / 6.0f, 90.0f);
  ASSERT_EQ(view.gridColumns, 6);
  ASSERT_EQ(view.gridRows, 1);
  const Vec3F centres[6] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                            {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
  for (int32_t cell = 0; cell < 6; ++cell) {
    const HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(cell - 2.5, 0.0, view), view);
    ASSERT_FALSE(h.outside) << cell;
    EXPECT_EQ(h.statusOverride, cell);
    EXPECT_EQ(h.record.viewCell, cell);
    EXPECT_LT(DirectionDistance(h.direction, centres[cell]), 1e-6) << cell;
  }
  // The front frame's left edge looks 45 degrees to the left (+x).
  const HandlerRun edge = RunOutputHandler(OutputPointOfFramePoint(1.0 + 1e-6, 0.0, view), view);
  EXPECT_LT(DirectionDistance(edge.direction, {kHalfRoot2, 0.0f, kHalfRoot2}), 1e-5);
  for (const auto& [du, dv] : {std::pair{0.2, 0.1}, std::pair{-0.4, -0.3}}) {
    const HandlerRun front = RunOutputHandler(OutputPointOfFramePoint(1.5 + du, dv, view), view);
    const HandlerRun back = RunOutputHandler(OutputPointOfFramePoint(2.5 + du, dv, view), view);
    EXPECT_NEAR(back.direction.x, -front.direction.x, 1e-6f);
    EXPECT_NEAR(back.direction.y, front.direction.y, 1e-6f);
    EXPECT_NEAR(back.direction.z, -front.direction.z, 1e-6f);
  }
}

// Every mirror line is the same line here; the point is reflected across it
// when it lies on its negative side and then read as an equirectangular
// point scaled by 0.1.
TEST(OutputGores, MirrorsReflectAndReadTheEquirectangularPoint) {
  auto mirrors = std::make_unique<MirrorOffsets>();
  for (int32_t k = 0; k < kMirrorOffsetCount; ++k) {
    mirrors->offsets[0][k][0] = -6.0;  // the line y = -6, from left to right
    mirrors->offsets[0][k][1] = -6.0;
    mirrors->offsets[1][k][0] = 6.0;
    mirrors->offsets[1][k][1] = -6.0;
  }
  ProjectionView view = MakeOutputView(338, 1.0f, 90.0f);
  view.mirrors = mirrors.get();
  Vec3F expected;
  UvToVectorF(0.1f, 0.2f, expected);
  // (1, 2) lies on the positive side of every line.
  HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(1.0, 2.0, view), view);
  ASSERT_FALSE(h.outside);
  EXPECT_EQ(h.status, kPointValid);
  EXPECT_LT(DirectionDistance(h.direction, expected), 1e-5);
  // (1, -14) lies beyond the line: its image across y = -6 is (1, 2).
  h = RunOutputHandler(OutputPointOfFramePoint(1.0, -14.0, view), view);
  EXPECT_LT(DirectionDistance(h.direction, expected), 1e-5);
  // A line of two equal points divides nothing.
  for (int32_t k = 0; k < kMirrorOffsetCount; ++k) mirrors->offsets[1][k][1] = mirrors->offsets[0][k][1] = 3.0;
  for (int32_t k = 0; k < kMirrorOffsetCount; ++k) mirrors->offsets[1][k][0] = mirrors->offsets[0][k][0] = 3.0;
  h = RunOutputHandler(OutputPointOfFramePoint(1.0, 2.0, view), view);
  EXPECT_LT(DirectionDistance(h.direction, expected), 1e-5);
  // Without the offsets the mirrors show nothing.
  view.mirrors = nullptr;
  EXPECT_TRUE(RunOutputHandler(OutputPointOfFramePoint(1.0, 2.0, view), view).outside);
}

}  // namespace
