// The outputs that are standard map projections, checked against PROJ: each
// PROJ plane point of the committed grid is carried onto the output page by
// the projection's fixed affine fit, the output's handler maps it to a
// direction, and that direction must be the one PROJ's inverse gives there
// (where PROJ's forward projection of it comes back to the same point), or
// the handler must report the point outside (where PROJ has no direction).
#include <gtest/gtest.h>

#include <cstring>

#include "projection/output_test_support.h"
#include "projection/sphere/projection_lut.h"
#include "render/imaging/tiled_image.h"

struct ProjReference {
  const char* projection;
  double x, y;      // PROJ's plane point on the unit sphere
  double lon, lat;  // degrees, where inside
  int32_t inside;
};

static const ProjReference kProjReference[] = {
#include "projection/output_projections_reference.inc"
};

// How an output's page holds PROJ's plane: the output point is
// (scaleX x, scaleY y), as the inline plane point (X, Y) of the output's
// plane frame, or as the raw offsets (u - 1/2, v - 1/2) from the page centre
// for the outputs that ignore the frame. Plane y grows upward in PROJ and
// downward on the page, so scaleY is negative.
struct ReferenceOutput {
  const char* projection;
  int32_t outputId;
  float aspect;
  float fov;
  bool raw;
  double scaleX, scaleY;
  bool checkOutside;   // whether PROJ's outline is the output's own
  double tolerance;    // chord between the two directions
  // The rest of the affine fit: (scaleX x + crossX y + offsetX,
  // crossY x + scaleY y).
  double crossX = 0.0, crossY = 0.0, offsetX = 0.0;
  // How the output's sphere is turned against PROJ's: PROJ's longitudes
  // shifted by lonShift degrees, and PROJ's north pole (of a polar aspect)
  // at the centre of the output.
  double lonShift = 0.0;
  bool poleAtCentre = false;
};

// The direction of PROJ's longitude and latitude on the output's sphere.
static Vec3F ReferenceDirection(const ReferenceOutput& o, double lon, double lat) {
  const Vec3F d = DirectionOfLonLat(lon + o.lonShift, lat);
  return o.poleAtCentre ? Vec3F{d.x, -d.z, d.y} : d;
}

// The page point of PROJ's plane point (x, y): the fixed affine fit.
static OutputPoint PagePointOfProjPlane(const ReferenceOutput& o, const ProjectionView& view, double x, double y) {
  const double px = o.scaleX * x + o.crossX * y + o.offsetX;
  const double py = o.crossY * x + o.scaleY * y;
  if (o.raw) return MakeOutputPoint(static_cast<float>(px + 0.5), static_cast<float>(py + 0.5), view);
  return OutputPointOfPlane(px, py, view);
}

// Every reference point of one projection through one output; returns the
// number of points compared.
static int32_t CheckAgainstProj(const ReferenceOutput& o) {
  float curveTable[kCurveTableSize];
  ProjectionView view = MakeOutputView(o.outputId, o.aspect, o.fov, curveTable);
  // The lookup image the table-based outputs sample; their loaders fill it.
  TiledImage lut;
  ImageInit(&lut, nullptr);
  ImageCreate(&lut, 50, 50, kPixelRGBAF, kWrapClamp, false);
  view.lut = &lut;
  int32_t compared = 0;
  for (const ProjReference& r : kProjReference) {
    if (std::strcmp(r.projection, o.projection) != 0) continue;
    const HandlerRun h = RunOutputHandler(PagePointOfProjPlane(o, view, r.x, r.y), view);
    EXPECT_TRUE(h.built) << o.outputId;
    if (r.inside) {
      EXPECT_FALSE(h.outside) << o.projection << " output " << o.outputId << " at (" << r.x << ", " << r.y << ")";
      if (!h.outside) {
        EXPECT_LT(DirectionDistance(h.direction, ReferenceDirection(o, r.lon, r.lat)), o.tolerance)
            << o.projection << " output " << o.outputId << " at (" << r.x << ", " << r.y << ") lon " << r.lon
            << " lat " << r.lat;
      }
    } else if (o.checkOutside) {
      EXPECT_TRUE(h.outside) << o.projection << " output " << o.outputId << " at (" << r.x << ", " << r.y << ")";
    }
    ++compared;
  }
  ImageRelease(&lut);
  return compared;
}

constexpr double kTwoPi = 2.0 * kPi;
constexpr double kFourRootTwo = 5.656854249492381;
// Robinson's equator length and pole height on the unit sphere.
constexpr double kRobinsonWidth = 0.8487 * kPi;
constexpr double kRobinsonHeight = 2.0 * 1.3523;
// Half the side of Peirce's and Guyou's squares and half the diagonal of
// Adams' diamond on PROJ's unit sphere.
constexpr double kQuincunxK = 1.854074677301372;
constexpr double kAdamsDiamond = 2.622057554292119;

// The outputs of the first four families that are standard projections.
// Their scales: the equirectangular family shows a full turn across the
// frame's unit width; the polar disc of radius 1/2 reaches the antipode at
// PROJ's radius pi (equidistant) or 2 (equal-area); the Hammer and Mollweide
// ellipses are 4 sqrt 2 PROJ units wide; the stereographic chart with FOV 90
// (t^2 / 2 = 2) has the equator at PROJ's radius 2, a quarter plane unit;
// the rectilinear view with FOV 90 holds the gnomonic square of half-width 1
// on half the page; Lagrange's disc of radius 2 fills the frame's unit disc,
// and its W = 4/3 variant keeps that scale;
// Robinson's 2 x 1 frame holds its equator and its pole-to-pole height;
// the orthographic globe fills the frame's unit square with PROJ's unit
// disc; the central cylinder shows a full turn across a page twice as wide
// as high, its height tan(latitude) squeezed to pi / 4 of the width's scale.
// Robinson's table is interpolated linearly between its 5-degree rows here
// and by splines in PROJ, hence its looser tolerance (0.06 degrees).
static const ReferenceOutput kReferenceOutputs[] = {
    {"eqc", 1, 0.5f, 90.0f, false, 1 / kTwoPi, -1 / kTwoPi, true, 2e-6},
    {"eqc", 299, 0.5f, 90.0f, false, 1 / kTwoPi, -1 / kTwoPi, true, 2e-6},
    {"eqc", 81, 0.5f, 90.0f, true, 1 / kTwoPi, -1 / kPi, false, 2e-6},
    {"laea", 2, 1.0f, 90.0f, false, 0.25, -0.25, true, 2e-6},
    {"aeqd", 3, 1.0f, 90.0f, false, 1 / kTwoPi, -1 / kTwoPi, true, 2e-6},
    {"hammer", 11, 0.5f, 90.0f, false, 1 / kFourRootTwo, -1 / kFourRootTwo, true, 2e-6},
    {"sinu", 13, 0.5f, 90.0f, false, 1 / kTwoPi, -1 / kTwoPi, true, 2e-6},
    {"moll", 46, 0.5f, 90.0f, false, 1 / kFourRootTwo, -1 / kFourRootTwo, true, 2e-6},
    {"lagrng", 69, 1.0f, 90.0f, false, 0.5, -0.5, true, 2e-6},
    {"lagrng", 89, 1.0f, 90.0f, false, 0.5, -0.5, false, 2e-6},
    {"lagrng34", 84, 0.6f, 90.0f, false, 0.5, -0.5, true, 2e-6},
    {"robin", 80, 0.5f, 90.0f, false, 1 / kRobinsonWidth, -1 / kRobinsonHeight, true, 1e-3},
    {"gnom", 14, 1.0f, 90.0f, true, 0.5, -0.5, false, 2e-6},
    {"gnom", 14, 0.5f, 90.0f, true, 0.25, -0.5, false, 2e-6},
    {"stere", 16, 1.0f, 90.0f, false, 0.25, -0.25, false, 2e-6},
    {"merc", 62, 1.0f, 90.0f, true, 1 / kTwoPi, -1 / kTwoPi, false, 2e-6},
    {"cea", 138, 0.5f, 90.0f, true, 1 / kTwoPi, -0.5, false, 2e-6},
    {"ortho", 5, 1.0f, 90.0f, false, 0.5, -0.5, true, 2e-6},
    {"ortho", 139, 1.0f, 90.0f, false, 0.5, -0.5, true, 2e-6},
    {"cc", 17, 0.5f, 90.0f, false, 1 / kPi, -0.25, false, 2e-6},
    // The outputs on lookup tables, to the tables' interpolation: Winkel
    // Tripel on PROJ's own plane. Peirce's northern hemisphere is PROJ's
    // inner square (of half-side K = K(1/sqrt 2) = 1.854075) turned by 45
    // degrees into the diamond of radius 1, its meridians by 45 degrees,
    // the pole at the centre. Guyou's square of PROJ's central hemisphere
    // (half-side K) is the right half of the frame, a quarter turn further
    // east. Adams' square with the poles at its edge midpoints is output 91;
    // the one with the poles at its corners (PROJ's diamond, turned by 45
    // degrees) is output 90.
    {"wintri", 35, 0.6f, 90.0f, false, 1.0, -1.0, false, 5e-4},
    {"peirce_q", 94, 1.0f, 90.0f, false, 0.5 / kQuincunxK, -0.5 / kQuincunxK, false, 2e-4, -0.5 / kQuincunxK,
     -0.5 / kQuincunxK, 0.0, 45.0, true},
    {"guyou", 99, 0.5f, 90.0f, false, 0.5 / kQuincunxK, -0.5 / kQuincunxK, false, 2e-4, 0.0, 0.0, 0.5, 90.0},
    {"adams_ws1", 91, 1.0f, 90.0f, false, 0.5 / kQuincunxK, -0.5 / kQuincunxK, false, 2e-4},
    {"adams_ws2", 90, 1.0f, 90.0f, false, 0.5 / kAdamsDiamond, -0.5 / kAdamsDiamond, false, 5e-4,
     -0.5 / kAdamsDiamond, -0.5 / kAdamsDiamond},
};

TEST(OutputProjectionsReference, MatchProjAfterTheFixedFit) {
  for (const ReferenceOutput& o : kReferenceOutputs) {
    SCOPED_TRACE(o.projection);
    EXPECT_GT(CheckAgainstProj(o), 100) << "no PROJ samples for " << o.projection;
  }
}

// The gore outputs against PROJ's polyconic projection about each gore's
// central meridian. A gore of G spans the plane turn 6.2846084 (a little
// more than 2 pi) across G gores, along its meridian as across it, so PROJ's
// point (x, y) lies b = x across and a = -y down the gore from its centre;
// the gore shows PROJ's longitude lon at lon + 180 + (gore + 1/2) 360 / G,
// and only where |lon| is within its half-width 180 / G.
struct GoreReference {
  int32_t outputId;
  float fov;
  int32_t gores;
  int32_t firstGore, endGore;
  double scale;   // the plane point's factor k of the layout
  double offset;  // added to the gore coordinate B (gores 3 of 12)
};

static const GoreReference kGoreReferences[] = {
    {36, 90.0f, 12, 0, 12, 2.0, 0.0},   {37, 90.0f, 24, 0, 24, 2.0, 0.0},   {38, 90.0f, 18, 0, 18, 2.0, 0.0},
    {53, 90.0f, 12, 3, 9, 1.0, 0.0},    {61, 90.0f, 12, 5, 8, 0.5, 0.5},    {1044, 90.0f, 18, 0, 18, 2.0, 0.0},
    {73, 90.0f, 12, 0, 12, 2.0, 0.0},
};

TEST(OutputProjectionsReference, GoresMatchThePolyconicAboutEachGoreCentre) {
  constexpr double kGoreTurn = 6.2846084;
  // Longitudes this near the gore's edge are not compared (single against
  // double precision).
  constexpr double kEdgeMargin = 0.01;
  for (const GoreReference& g : kGoreReferences) {
    SCOPED_TRACE(g.outputId);
    float curveTable[kCurveTableSize];
    ProjectionView view = MakeOutputView(g.outputId, 0.5f, g.fov, curveTable);
    ASSERT_EQ(view.goreCount, g.gores);
    // The ellipsoid at FOV 90 is the sphere: its width table is the identity.
    if (g.outputId == 73) EggParamForArc(0.0f, curveTable, view.curveParam, 0);
    const double halfWidth = 180.0 / g.gores;
    int32_t compared = 0;
    for (int32_t gore = g.firstGore; gore < g.endGore; ++gore) {
      for (const ProjReference& r : kProjReference) {
        if (std::strcmp(r.projection, "poly") != 0) continue;
        const double across = r.x * g.gores / kGoreTurn;
        if (std::fabs(across) >= 0.499) continue;  // beyond this gore's strip
        const double B = gore + 0.5 + across - g.offset;
        const double px = (B / (0.5 * g.gores) - 1.0) / g.scale;
        const double py = -r.y / (0.5 * kGoreTurn) / g.scale;
        const HandlerRun h = RunOutputHandler(OutputPointOfFramePoint(px, py, view), view);
        ASSERT_TRUE(h.built);
        const bool inside = r.inside && std::fabs(r.lon) < halfWidth - kEdgeMargin;
        const bool outside = !r.inside || std::fabs(r.lon) > halfWidth + kEdgeMargin;
        if (inside) {
          ASSERT_FALSE(h.outside) << "gore " << gore << " at (" << r.x << ", " << r.y << ")";
          const double lon = r.lon + 180.0 + (gore + 0.5) * 360.0 / g.gores;
          // The equator row starts Newton at latitude 5e-5 and stays there.
          const double tolerance = r.y == 0.0 ? 6e-5 : 2e-5;
          EXPECT_LT(DirectionDistance(h.direction, DirectionOfLonLat(lon, r.lat)), tolerance)
              << "gore " << gore << " at (" << r.x << ", " << r.y << ") lon " << r.lon << " lat " << r.lat;
          ++compared;
        } else if (outside) {
          EXPECT_TRUE(h.outside) << "gore " << gore << " at (" << r.x << ", " << r.y << ")";
        }
      }
    }
    EXPECT_GT(compared, 100);
  }
}
