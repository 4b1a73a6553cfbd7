// The quincunx and square-conformal outputs, the thorn layouts and the
// composites built on them: hand-derived points, outlines, mirror
// symmetries and the seams between the squares and cells of a layout.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "projection/output_test_support.h"
#include "projection/sphere/lut_test_image.h"
#include "projection/sphere/projection_lut.h"
#include "projection/square_conformal.h"
#include "projection/thorn_layout.h"
#include "render/imaging/tiled_image.h"

namespace {

using Cx = std::complex<double>;

// The handler of the output at the inline plane point (X, Y).
struct OutputAt {
  LutImage lut;
  ProjectionView view;
  explicit OutputAt(int32_t id, float aspect = 1.0f) : view(MakeOutputView(id, aspect, 90.0f)) {
    view.lut = &lut.image;
  }
  HandlerRun operator()(double X, double Y) const {
    OutputPoint p = {};
    p.X = X;
    p.Y = Y;
    return RunOutputHandler(p, view);
  }
};

constexpr Vec3F kFront = {0, 0, 1}, kBack = {0, 0, -1}, kUp = {0, 1, 0}, kDown = {0, -1, 0};
constexpr Vec3F kPlusX = {1, 0, 0}, kMinusX = {-1, 0, 0};

// Points whose directions follow from the construction alone.
TEST(SquareConformalOutputs, HandDerivedPoints) {
  const struct {
    int32_t id;
    double X, Y;
    bool outside;
    Vec3F direction;
    double tolerance;
  } cases[] = {
      // Peirce: the centre is the view axis, the diamond's vertices lie on
      // the equator, the corners of the square are the rim of the corner
      // triangles.
      {kOutputPeirceQuincunx, 0, 0, false, kFront, 1e-6},
      {kOutputPeirceQuincunx, 0.9999, 0, false, kMinusX, 1e-3},
      {kOutputPeirceQuincunx, 0, 0.9999, false, kDown, 1e-3},
      {kOutputPeirceQuincunx, 1, 0, true, kFront, 0},  // on the rim, by the stored half a hair above 1/2
      {kOutputPeirceQuincunx, 1, 1, true, kFront, 0},
      {kOutputPeirceQuincunx, -1, 1, true, kFront, 0},
      {kOutputPeirceQuincunx, 1.01, 0, true, kFront, 0},
      // The lobed quincunxes: the offset centre is the view axis.
      {kOutputTrecunx, 0, 0, false, kFront, 1e-6},
      {kOutputQuadracunx, 0, 0.21398305084745764, false, kFront, 1e-6},
      {kOutputSexacunx, 0, 0.101, false, kFront, 1e-6},
      {kOutputSeptecunx, 0, 0, false, kFront, 1e-6},
      // Adams: the centre of the square, and nothing beyond it.
      {kOutputAdams1, 0, 0, false, kFront, 1e-6},
      {kOutputAdams2, 0, 0, false, kFront, 1e-6},
      {kOutputAdams2, 0.51, 0, true, kFront, 0},
      // Guyou: the seam between the two squares looks ahead, the middle of
      // each square's upper edge is the pole, the squares' centres look
      // sideways.
      {kOutputGuyou, 0, 0, false, kFront, 1e-6},
      {kOutputGuyou, 0.5, -0.5, false, kUp, 1e-5},
      {kOutputGuyou, -0.5, 0.5, false, kDown, 1e-5},
      {kOutputGuyou, 0.5, 0, false, kMinusX, 1e-6},
      {kOutputGuyou, -0.5, 0, false, kPlusX, 1e-6},
      {kOutputGuyou, 1.01, 0, true, kFront, 0},
      // Double Guyou: the squares' seams look sideways, the middle seam
      // backwards.
      {kOutputDoubleGuyou, -1, 0, false, kPlusX, 1e-6},
      {kOutputDoubleGuyou, 1, 0, false, kMinusX, 1e-6},
      {kOutputDoubleGuyou, 1e-9, 0, false, kBack, 1e-5},
      {kOutputDoubleGuyou, -1e-9, 0, false, kBack, 1e-5},
      // The ellipse and wide rect centres.
      {kOutputEllipse, 0, 0, false, kFront, 1e-6},
      {kOutputWideRect, 0, 0, false, kFront, 1e-4},
      // Equal squarea: the centre, the corner at the south pole, the edge
      // midpoints on the equator.
      {kOutputEqualSquarea, 0, 0, false, kFront, 1e-6},
      {kOutputEqualSquarea, 1, 1, false, kBack, 1e-6},
      {kOutputEqualSquarea, 1, 0, false, kMinusX, 1e-6},
      {kOutputEqualSquarea, 0, -1, false, kUp, 1e-6},
      {kOutputEqualSquarea, 1.01, 0, true, kFront, 0},
      // Winkel Tripel: the centre, and just inside and outside the equator's
      // end (the divisor lies a little below 1 + pi/2).
      {kOutputWinkelTripel, 0, 0, false, kFront, 1e-6},
      {kOutputWinkelTripel, 2.57, 0, false, kBack, 2e-3},
      {kOutputWinkelTripel, 2.5708, 0, true, kFront, 0},
      {kOutputWinkelTripel, 2.5, 1.5, true, kFront, 0},
      // Square fish: Adams' centre ahead.
      {kOutputSquareFish1, 0, 0, false, kFront, 1e-6},
      {kOutputSquareFish2, 0, 0, false, kFront, 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "output " << c.id << " at (" << c.X << ", " << c.Y << ")");
    const OutputAt output(c.id);
    const HandlerRun h = output(c.X, c.Y);
    EXPECT_TRUE(h.built);
    ASSERT_EQ(h.outside, c.outside);
    if (!c.outside) {
      EXPECT_LT(DirectionDistance(h.direction, c.direction), c.tolerance);
    } else if (c.id == kOutputPeirceQuincunx || c.id == kOutputEqualSquarea) {
      // These two give the view axis for an outside point.
      EXPECT_EQ(DirectionDistance(h.direction, kFront), 0.0);
    }
  }
}

TEST(SquareConformalOutputs, WinkelTripelEquatorEndsJustAboveMinusPi) {
  const OutputAt output(kOutputWinkelTripel);
  const HandlerRun h = output(2.57, 0);
  ASSERT_FALSE(h.outside);
  float u, v;
  VectorToUvF(h.direction, u, v);
  EXPECT_GT(u, 0.0f);
  EXPECT_LT(u, 0.001f);
}

// Peirce's southern triangles mirror the northern diamond across its edge.
TEST(SquareConformalOutputs, PeirceCornerTrianglesMirrorTheDiamond) {
  const OutputAt output(kOutputPeirceQuincunx);
  for (const Cx p : {Cx(0.3, 0.5), Cx(-0.2, 0.4), Cx(0.6, -0.1), Cx(-0.3, -0.3)}) {
    // The mirror image across the diamond's edge in p's quadrant.
    const double sx = p.real() < 0 ? -1 : 1, sy = p.imag() < 0 ? -1 : 1;
    const Cx q = {sx * (1 - sy * p.imag()), sy * (1 - sx * p.real())};
    const HandlerRun north = output(p.real(), p.imag());
    const HandlerRun south = output(q.real(), q.imag());
    ASSERT_FALSE(north.outside);
    ASSERT_FALSE(south.outside);
    EXPECT_GT(north.direction.z, 0.0f);
    EXPECT_LT(DirectionDistance(south.direction, {north.direction.x, north.direction.y, -north.direction.z}), 1e-5)
        << p;
  }
}

// The layouts that are symmetric about their vertical axis show mirrored
// directions at mirrored points.
TEST(SquareConformalOutputs, MirroredPointsShowMirroredDirections) {
  for (int32_t id : {kOutputWinkelTripel, kOutputPeirceQuincunx, kOutputAdams2, kOutputGuyou, kOutputEllipse,
                     kOutputEqualSquarea, kOutputDoubleGuyou, kOutputSquareFish2}) {
    const OutputAt output(id);
    for (const Cx p : {Cx(0.1, 0.05), Cx(0.3, -0.2), Cx(0.05, 0.4)}) {
      const HandlerRun a = output(p.real(), p.imag());
      const HandlerRun b = output(-p.real(), p.imag());
      ASSERT_EQ(a.outside, b.outside) << id;
      if (a.outside) continue;
      EXPECT_LT(DirectionDistance(b.direction, {-a.direction.x, a.direction.y, a.direction.z}), 1e-5)
          << "output " << id << " at " << p;
    }
  }
}

TEST(SquareConformalOutputs, ChevronCutsItsNotchOutOfTheQuincunx) {
  const OutputAt output(kOutputChevron);
  const double oy = -0.35355339059327373;
  // A point whose turned angle from +im lies in (-pi/2, 0) is the notch; its
  // mirror image in (0, pi/2) is drawn.
  for (const double t : {-1.2, -0.6, -0.1}) {
    const Cx turned = {0.4 * std::sin(t), 0.4 * std::cos(t)};
    const Cx q = turned * std::polar(1.0, -0.78539816325);
    EXPECT_TRUE(output(q.real(), q.imag() - oy).outside) << t;
    const Cx mirror = Cx(-turned.real(), turned.imag()) * std::polar(1.0, -0.78539816325);
    EXPECT_FALSE(output(mirror.real(), mirror.imag() - oy).outside) << t;
  }
}

TEST(SquareConformalOutputs, AdamsModesDifferByAnEighthTurnOfTheDiscPoint) {
  LutImage lut;
  for (const Cx p : {Cx(0.1, 0.2), Cx(-0.3, 0.1), Cx(0.4, -0.35)}) {
    bool outside1, outside2;
    Vec3 d1, d2;
    Complex w1, w2;
    UnprojectAdams(p.real(), p.imag(), outside1, d1, &lut.image, 1, &w1);
    UnprojectAdams(p.real(), p.imag(), outside2, d2, &lut.image, 2, &w2);
    const Cx turned = Cx(w1.re, w1.im) * std::polar(1.0, -kPi / 4);
    EXPECT_NEAR(w2.re, turned.real(), 1e-12);
    EXPECT_NEAR(w2.im, turned.imag(), 1e-12);
  }
  // Square fish 1 reads Adams' disc as a mirror ball: towards radius 1 it
  // looks backwards.
  const OutputAt fish(kOutputSquareFish1);
  const HandlerRun edge = fish(0.998, 0.0);  // near Adams' point (1/2, 0), on the disc's rim
  ASSERT_FALSE(edge.outside);
  EXPECT_LT(edge.direction.z, -0.9f);
}

// Points a hair either side of the seam of Guyou's squares agree, to the
// sag of the table's chords along the square's edge.
TEST(SquareConformalOutputs, GuyouSquaresMeetAtTheirSeam) {
  const OutputAt output(kOutputGuyou, 0.5f);
  for (double y = -0.48; y < 0.49; y += 0.04) {
    const HandlerRun left = output(-1e-9, y);
    const HandlerRun right = output(1e-9, y);
    ASSERT_FALSE(left.outside);
    ASSERT_FALSE(right.outside);
    EXPECT_LT(DirectionDistance(left.direction, right.direction), 3e-4) << y;
  }
}

// The thorn cells: (column, row) of the 4 x 4 grid.
Vec3F ThornAt(float u, float v, bool levo, bool& outside, TiledImage* lut) {
  Vec3F d = {0, 0, 0};
  ThornCore(u - 2.0f, v - 2.0f, 4, 4, d, outside, lut, levo);
  return d;
}

TEST(ThornLayouts, CellsBelongToTheirLayouts) {
  LutImage lut;
  const struct {
    int32_t cell;
    bool plain, levo;
  } cells[] = {{0, false, false}, {7, true, false}, {11, false, true}, {6, true, true}, {2, false, true},
               {14, true, false}, {13, false, true}, {5, false, false}, {15, false, false}};
  for (const auto& c : cells) {
    const float u = static_cast<float>(c.cell % 4) + 0.5f, v = static_cast<float>(c.cell / 4) + 0.5f;
    bool outside;
    ThornAt(u, v, false, outside, &lut.image);
    EXPECT_EQ(!outside, c.plain) << c.cell;
    ThornAt(u, v, true, outside, &lut.image);
    EXPECT_EQ(!outside, c.levo) << c.cell;
  }
  // A point that is not a number, or far off the grid, lies in no cell.
  for (const float far : {std::nanf(""), 1e30f, -1e30f}) {
    bool outside = false;
    ThornAt(far, 1.5f, false, outside, &lut.image);
    EXPECT_TRUE(outside);
    ThornAt(1.5f, far, true, outside, &lut.image);
    EXPECT_TRUE(outside);
  }
  // The cell centre looks at the cell's cube face.
  bool outside;
  EXPECT_LT(DirectionDistance(ThornAt(3.5f, 1.5f, false, outside, &lut.image), kFront), 1e-6);
  EXPECT_LT(DirectionDistance(ThornAt(1.5f, 2.5f, false, outside, &lut.image), kBack), 1e-6);
  EXPECT_LT(DirectionDistance(ThornAt(2.5f, 1.5f, true, outside, &lut.image), kUp), 1e-6);
}

// Each layout is a net of the cube: across the five edges that two of its
// cells share, the faces meet.
TEST(ThornLayouts, NeighbouringCellsMeetAlongTheirSharedEdge) {
  LutImage lut;
  const struct {
    bool levo;
    int32_t a, b;  // cells; b is right of or below a
  } seams[] = {{false, 6, 7}, {false, 6, 10}, {false, 8, 9}, {false, 9, 10}, {false, 10, 14},
               {true, 2, 6},  {true, 6, 10},  {true, 9, 10}, {true, 10, 11}, {true, 9, 13}};
  for (const auto& s : seams) {
    const bool across = s.b == s.a + 1;  // a vertical edge between columns
    const float edge = across ? static_cast<float>(s.a % 4 + 1) : static_cast<float>(s.a / 4 + 1);
    const float start = across ? static_cast<float>(s.a / 4) : static_cast<float>(s.a % 4);
    for (float f = 0.05f; f < 1.0f; f += 0.1f) {
      bool outA, outB;
      const float eps = 1e-5f;
      const Vec3F da = across ? ThornAt(edge - eps, start + f, s.levo, outA, &lut.image)
                              : ThornAt(start + f, edge - eps, s.levo, outA, &lut.image);
      const Vec3F db = across ? ThornAt(edge + eps, start + f, s.levo, outB, &lut.image)
                              : ThornAt(start + f, edge + eps, s.levo, outB, &lut.image);
      ASSERT_FALSE(outA);
      ASSERT_FALSE(outB);
      EXPECT_LT(DirectionDistance(da, db), 1e-3) << (s.levo ? "levo " : "plain ") << s.a << "|" << s.b << " at " << f;
    }
  }
}

TEST(ThornLayouts, TheOutputsDrawEveryFaceOfTheCube) {
  for (int32_t id : {kOutputThorn, kOutputThornLevo}) {
    const OutputAt output(id);
    bool seen[6] = {};
    for (int32_t j = 0; j < 80; ++j)
      for (int32_t i = 0; i < 80; ++i) {
        const HandlerRun h = output(-2 + 4 * (i + 0.5) / 80, -2 + 4 * (j + 0.5) / 80);
        if (h.outside) continue;
        const Vec3F& d = h.direction;
        const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        const int32_t axis = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
        const float value = axis == 0 ? d.x : (axis == 1 ? d.y : d.z);
        seen[axis * 2 + (value > 0 ? 0 : 1)] = true;
      }
    for (bool s : seen) EXPECT_TRUE(s) << id;
  }
}

}  // namespace
