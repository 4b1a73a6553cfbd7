#pragma once
// The plane geometry of the paired shapes' face pattern: three reference
// polygons on the unit circle (corner 0 at 90 degrees, the others
// counter-clockwise), six families of curved edges on them, each with an
// outer curve, an inner curve (its mirror image across the edge's chord)
// and the inner curve's images on the polygon's other edges, the bulge
// between outer and inner curve, and the frames of a pattern edge and of a
// base face. Every curve runs over t in 0..1 along the polygon's first edge
// (or its image), from the last corner to corner 0; all are pure functions.

#include <cstdint>

#include "nets/net_geometry.h"
#include "projection/sphere/complex.h"

struct ReferencePolygons {
  Complex triangle[3];
  Complex triangleCentre;
  Complex square[4];
  Complex pentagon[5];
};

// The polygons, computed once.
const ReferencePolygons& InitNetPolygons();

// Curve families: 1 triangle arcs, 2 square circle arcs, 3 square sines,
// 4 pentagon arcs, 5 triangle sines, 6 pinched triangle arcs; 0 and values
// above 6 behave as 1.
Complex TriArcOuter(double t);
Complex TriArcInner(double t);
Complex TriArcSecond(double t);
Complex TriArcThird(double t);
Complex SquareCircleOuter(double t);
Complex SquareCircleInner(double t);
Complex SquareCircleSecond(double t);
Complex SquareCircleThird(double t);
Complex SquareCircleFourth(double t);
Complex SquareSineOuter(double t);
Complex SquareSineInner(double t);
Complex SquareSineSecond(double t);
Complex SquareSineThird(double t);
Complex SquareSineFourth(double t);
Complex PentArcOuter(double t);
Complex PentArcInner(double t);
Complex PentArcSecond(double t);
Complex PentArcThird(double t);
Complex PentArcFourth(double t);
Complex TriSineOuter(double t);
Complex TriSineInner(double t);
Complex TriSineSecond(double t);
Complex TriSineThird(double t);
Complex TriPinchedOuter(double t);
Complex TriPinchedInner(double t);
Complex TriPinchedSecond(double t);
Complex TriPinchedThird(double t);

// The curve of a role by variant.
Complex OuterEdgeCurve(double t, uint32_t variant);
Complex InnerEdgeCurve(double t, uint32_t variant);
Complex SecondEdgeCurve(double t, uint32_t variant);
Complex ThirdEdgeCurve(double t, uint32_t variant);
// Square sines for 3, pentagon arcs for 4, square circle arcs otherwise.
Complex FourthEdgeCurve(double t, uint32_t variant);
// The distance of the outer curve's point from the inner curve's.
double BulgeWidth(double t, uint32_t variant);

// edgeDir: the unit vector from P to Q; outward: the unit vector from C to
// the middle of P-Q.
void EdgeFrame(const Vec3& P, const Vec3& Q, const Vec3& C, Vec3& edgeDir, Vec3& outward);
// Moves every corner by minus corner 0 (as it was on entry).
void TranslateToFirstCorner(Vec3* c, int32_t n);
Vec3 PolygonCentroid(const Vec3* c, int32_t n);

// The frame of a base face: axes A and B in its plane, its normal
// N = unit (c1 - c2) x (c0 - c1) and its side |c0 - c1|.
struct FaceFrame {
  Vec3 a, b, normal;
  double side;
};
FaceFrame TriangleFaceFrame(const Vec3* c);  // A from c0 toward c2
FaceFrame SquareFaceFrame(const Vec3* c);    // A from c1 toward c3
FaceFrame PentagonFaceFrame(const Vec3* c);  // B from the centroid toward c3, A = B x N
