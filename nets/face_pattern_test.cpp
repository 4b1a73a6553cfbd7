// The face pattern's curves and frames: their ends on the polygon corners,
// the mirror images between the roles, the published check values at
// t = 0.5 and the frames' independence of where a face lies.
#include "nets/face_pattern.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDegree = kPi / 180.0;

double Deg(const Complex& c) { return std::atan2(c.im, c.re) / kDegree; }

// The last corner and corner 0 of the variant's polygon: the ends of its
// first edge.
void FirstEdge(uint32_t variant, Complex& from, Complex& to) {
  const ReferencePolygons& p = InitNetPolygons();
  switch (variant) {
    case 2: case 3: from = p.square[3]; to = p.square[0]; return;
    case 4: from = p.pentagon[4]; to = p.pentagon[0]; return;
    default: from = p.triangle[2]; to = p.triangle[0]; return;
  }
}

struct HalfwayCase {
  uint32_t variant;
  double innerDistance, innerDirection, bulge;
};

}  // namespace

TEST(FacePattern, PolygonsOnTheUnitCircleCounterClockwiseFromTheTop) {
  const ReferencePolygons& p = InitNetPolygons();
  EXPECT_NEAR(Deg(p.triangle[1]), -150.0, 1e-9);
  EXPECT_NEAR(Deg(p.triangle[2]), -30.0, 1e-9);
  EXPECT_NEAR(Deg(p.square[3]), 0.0, 1e-9);
  EXPECT_NEAR(Deg(p.pentagon[4]), 18.0, 1e-9);
  for (const Complex& c : p.pentagon) EXPECT_NEAR(ComplexAbs(c), 1.0, 1e-15);
  EXPECT_NEAR(p.triangleCentre.re, 0.0, 1e-12);
  EXPECT_NEAR(p.triangleCentre.im, 0.0, 1e-12);
  for (const Complex& c : {p.triangle[0], p.square[0], p.pentagon[0]}) {
    EXPECT_NEAR(c.re, 0.0, 1e-15);
    EXPECT_NEAR(c.im, 1.0, 1e-15);
  }
}

// The published values at t = 0.5: the inner curve's distance from the
// centre, its direction, and the bulge width.
TEST(FacePattern, HalfwayValuesOfEveryVariant) {
  const HalfwayCase cases[] = {
      {1, 0.267949, 30.0, 0.464102}, {2, 0.414214, 45.0, 0.585786}, {3, 0.256949, 45.0, 0.900316},
      {4, 0.509525, 54.0, 0.598983}, {5, 0.181690, 30.0, 0.636620}, {6, 0.120577, 30.0, 0.758846},
  };
  for (const HalfwayCase& c : cases) {
    SCOPED_TRACE(c.variant);
    const Complex inner = InnerEdgeCurve(0.5, c.variant);
    EXPECT_NEAR(ComplexAbs(inner), c.innerDistance, 5e-7);
    EXPECT_NEAR(Deg(inner), c.innerDirection, 1e-6);
    EXPECT_NEAR(BulgeWidth(0.5, c.variant), c.bulge, 5e-7);
  }
  // The pinched inner curve lies at 0.45 of the plain arc's distance.
  EXPECT_NEAR(ComplexAbs(TriPinchedInner(0.5)), 0.45 * ComplexAbs(TriArcInner(0.5)), 1e-15);
}

// Outer and inner curves start at the last corner and end at corner 0, with
// no bulge at either end and the most near the middle; the second curve
// meets the inner one at corner 0.
TEST(FacePattern, CurvesRunAlongTheFirstEdge) {
  for (uint32_t variant = 1; variant <= 6; ++variant) {
    SCOPED_TRACE(variant);
    Complex from, to;
    FirstEdge(variant, from, to);
    for (const Complex& c : {OuterEdgeCurve(0.0, variant), InnerEdgeCurve(0.0, variant)})
      EXPECT_LT(ComplexDistance(c, from), 1e-12);
    for (const Complex& c : {OuterEdgeCurve(1.0, variant), InnerEdgeCurve(1.0, variant), SecondEdgeCurve(1.0, variant)})
      EXPECT_LT(ComplexDistance(c, to), 1e-12);
    EXPECT_LT(BulgeWidth(0.0, variant), 1e-12);
    EXPECT_LT(BulgeWidth(1.0, variant), 1e-12);
    const double middle = BulgeWidth(0.5, variant);
    for (double t : {0.1, 0.25, 0.4, 0.6, 0.75, 0.9}) EXPECT_LT(BulgeWidth(t, variant), middle + 1e-12) << t;
  }
}

// The inner curve's images: the third edge of the triangle runs from T2 to
// T1, the third and fourth of the square from S3 to S2 and S1 to S2, of the
// pentagon from P3 to P2 and P1 to P2 (ends in the curve's direction).
// Reflections across lines through the centre, they keep the inner curve's
// distance from the centre.
TEST(FacePattern, ImagesOnTheOtherEdges) {
  const ReferencePolygons& p = InitNetPolygons();
  struct EdgeCase {
    const char* name;
    Complex (*curve)(double);
    uint32_t variant;
    Complex from, to;
  };
  const EdgeCase cases[] = {
      {"triangle second", TriArcSecond, 1, p.triangle[1], p.triangle[0]},
      {"triangle third", TriArcThird, 1, p.triangle[2], p.triangle[1]},
      {"sine second", TriSineSecond, 5, p.triangle[1], p.triangle[0]},
      {"pinched third", TriPinchedThird, 6, p.triangle[2], p.triangle[1]},
      {"square second", SquareCircleSecond, 2, p.square[1], p.square[0]},
      {"square third", SquareCircleThird, 2, p.square[3], p.square[2]},
      {"square fourth", SquareCircleFourth, 2, p.square[1], p.square[2]},
      {"square sine third", SquareSineThird, 3, p.square[3], p.square[2]},
      {"square sine fourth", SquareSineFourth, 3, p.square[1], p.square[2]},
      {"pentagon second", PentArcSecond, 4, p.pentagon[1], p.pentagon[0]},
      {"pentagon third", PentArcThird, 4, p.pentagon[3], p.pentagon[2]},
      {"pentagon fourth", PentArcFourth, 4, p.pentagon[1], p.pentagon[2]},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(ComplexDistance(c.curve(0.0), c.from), 1e-12);
    EXPECT_LT(ComplexDistance(c.curve(1.0), c.to), 1e-12);
    for (double t : {0.2, 0.5, 0.7})
      EXPECT_NEAR(ComplexAbs(c.curve(t)), ComplexAbs(InnerEdgeCurve(t, c.variant)), 1e-12);
  }
}

TEST(FacePattern, SelectorsForUnknownVariants) {
  for (double t : {0.0, 0.3, 0.5, 0.8}) {
    for (uint32_t variant : {0u, 7u, 100u}) {
      const Complex a = InnerEdgeCurve(t, variant), b = InnerEdgeCurve(t, 1);
      EXPECT_EQ(a.re, b.re);
      EXPECT_EQ(a.im, b.im);
      EXPECT_EQ(BulgeWidth(t, variant), BulgeWidth(t, 1));
    }
    const Complex f2 = FourthEdgeCurve(t, 2), f1 = FourthEdgeCurve(t, 1), sq = SquareCircleFourth(t);
    EXPECT_EQ(f2.re, sq.re);
    EXPECT_EQ(f1.im, sq.im);
    const Complex f3 = FourthEdgeCurve(t, 3), ss = SquareSineFourth(t);
    EXPECT_EQ(f3.re, ss.re);
    const Complex f4 = FourthEdgeCurve(t, 4), pa = PentArcFourth(t);
    EXPECT_EQ(f4.im, pa.im);
  }
}

// A face's frame does not depend on where the face lies, and its axes are
// those the frame names.
TEST(FacePattern, FaceFramesOfTranslatedFaces) {
  const Vec3 offset = {3.0, -2.0, 5.0};
  const Vec3 triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0.5, 0.8660254037844386, 0}};
  const Vec3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  Vec3 pentagon[5];
  for (int32_t i = 0; i < 5; ++i) {
    const double a = (90.0 + 72.0 * i) * kDegree;
    pentagon[i] = {std::cos(a), std::sin(a), 0.0};
  }
  const auto shifted = [&](const Vec3* c, int32_t n, Vec3* out) {
    for (int32_t i = 0; i < n; ++i) out[i] = {c[i].x + offset.x, c[i].y + offset.y, c[i].z + offset.z};
  };
  const auto same = [](const FaceFrame& p, const FaceFrame& q) {
    for (const auto& [u, v] : {std::pair{p.a, q.a}, std::pair{p.b, q.b}, std::pair{p.normal, q.normal}})
      EXPECT_LT(Vec3Distance(u, v), 1e-12);
    EXPECT_NEAR(p.side, q.side, 1e-12);
  };
  Vec3 moved[5];
  shifted(triangle, 3, moved);
  const FaceFrame t = TriangleFaceFrame(triangle);
  same(t, TriangleFaceFrame(moved));
  TranslateToFirstCorner(moved, 3);
  same(t, TriangleFaceFrame(moved));
  EXPECT_LT(Vec3Distance(moved[0], {0, 0, 0}), 1e-15);
  EXPECT_LT(Vec3Distance(t.a, {0.5, 0.8660254037844386, 0}), 1e-12);
  // Counter-clockwise in the xy plane: the normal is -z by its definition.
  EXPECT_LT(Vec3Distance(t.normal, {0, 0, -1}), 1e-12);
  EXPECT_NEAR(t.side, 1.0, 1e-15);
  shifted(square, 4, moved);
  const FaceFrame s = SquareFaceFrame(square);
  same(s, SquareFaceFrame(moved));
  EXPECT_LT(Vec3Distance(s.a, {-std::sqrt(0.5), std::sqrt(0.5), 0}), 1e-12);
  shifted(pentagon, 5, moved);
  const FaceFrame p = PentagonFaceFrame(pentagon);
  same(p, PentagonFaceFrame(moved));
  EXPECT_LT(Vec3Distance(p.b, pentagon[3]), 1e-12);
  EXPECT_LT(Vec3Distance(PolygonCentroid(moved, 5), offset), 1e-12);
  Vec3 dir, out;
  EdgeFrame({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, dir, out);
  EXPECT_LT(Vec3Distance(dir, {1, 0, 0}), 1e-15);
  EXPECT_LT(Vec3Distance(out, {0, 1, 0}), 1e-15);
}
