// Reference polygons, curved edge families and face frames of the paired
// shapes' pattern.
#include "nets/face_pattern.h"

#include <cmath>

namespace {

// Computes points on curved polygon edges, and direction frames for edges and faces in space. Each
// curve family defines one curve on the edge between the last corner and corner 0, then gets its
// other curves by mirroring, first across that edge's chord and then across lines through the
// centre. The selectors pick a family by variant number, and BulgeWidth measures the gap between
// two selected curves. The corners come from one constant set built on first use; the frame
// functions work only on corners the caller passes in.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSqrt2 = 1.4142135623730951;

Vec2 AsVec2(const Complex& c) { return {c.re, c.im}; }
Complex AsComplex(const Vec2& v) { return {v.x, v.y}; }

Complex Reflect(const Complex& a, const Complex& b, const Complex& p) {
  return AsComplex(ReflectAcrossLine(AsVec2(a), AsVec2(b), AsVec2(p)));
}

Complex Add(const Complex& a, const Complex& b) { return {a.re + b.re, a.im + b.im}; }
Complex Sub(const Complex& a, const Complex& b) { return {a.re - b.re, a.im - b.im}; }
Complex Scale(const Complex& a, double s) { return {a.re * s, a.im * s}; }

const Complex kOrigin = {0.0, 0.0};

// The angles are 90 degrees plus multiples of 120, 90 and 72 and are not reduced: the last
// pentagon corner is at 90 + 4 * 72 = 378 degrees, the same point as 18.
ReferencePolygons MakePolygons() {
  ReferencePolygons p = {};
  const double triangle[3] = {kPi / 2.0, 3.665191429188092, 5.759586531581287};
  const double square[4] = {kPi / 2.0, kPi, 4.71238898038469, kTwoPi};
  const double pentagon[5] = {kPi / 2.0, 2.827433388230814, 4.084070449666731, 5.340707511102648,
                              6.5973445725385655};
  for (int32_t i = 0; i < 3; ++i) ComplexCis(p.triangle[i], triangle[i]);
  for (int32_t i = 0; i < 4; ++i) ComplexCis(p.square[i], square[i]);
  for (int32_t i = 0; i < 5; ++i) ComplexCis(p.pentagon[i], pentagon[i]);
  Complex sum;
  ComplexAdd3(sum, p.triangle[0], p.triangle[1], p.triangle[2]);
  p.triangleCentre = Scale(sum, 0.3333333333333333);
  return p;
}

const Complex* T() { return InitNetPolygons().triangle; }
const Complex& Tc() { return InitNetPolygons().triangleCentre; }
const Complex* S() { return InitNetPolygons().square; }
const Complex* P() { return InitNetPolygons().pentagon; }

// The family of a variant, 0 and values above 6 taken as 1.
uint32_t Family(uint32_t variant) { return (variant == 0 || variant > 6) ? 1 : variant; }

// The chord with a half sine bulging outwards, from `from` along `dir`.
Complex SineChord(const Complex& from, double length, double height, double t, const Complex& dir) {
  // The curve runs backwards along dir: t = 0 gives from + length * dir, t = 1 gives from itself.
  // The real part is the way along the chord and the imaginary part the height, so one product
  // with the unit number dir turns both.
  const Complex bulge = {(1.0 - t) * length, std::sin((1.0 - t) * kPi) * height};
  Complex out;
  ComplexMul(out, bulge, dir);
  return Add(from, out);
}

}  // namespace

const ReferencePolygons& InitNetPolygons() {
  static const ReferencePolygons polygons = MakePolygons();
  return polygons;
}

// ---- Triangle arcs ---------------------------------------------------------------

Complex TriArcOuter(double t) {
  // The circle around T1 with the side as radius passes through T2 and T0, which lie at 0 and 60
  // degrees as seen from T1, the range t covers.
  const double radius = ComplexDistance(T()[0], T()[1]);
  return Add(T()[1], Scale(Cis(t * (kTwoPi / 6.0)), radius));
}
Complex TriArcInner(double t) { return Reflect(T()[0], T()[2], TriArcOuter(t)); }
// The line through T0 and the centre swaps T1 and T2, so this image runs from T1 to T0.
Complex TriArcSecond(double t) { return Reflect(T()[0], Tc(), TriArcInner(t)); }
Complex TriArcThird(double t) { return Reflect(T()[2], Tc(), TriArcInner(t)); }

// ---- Square circle arcs --------------------------------------------------------------

Complex SquareCircleOuter(double t) { return Cis(t * kPi / 2.0); }
Complex SquareCircleInner(double t) { return Reflect(S()[0], S()[3], SquareCircleOuter(t)); }
Complex SquareCircleSecond(double t) { return Reflect(S()[0], kOrigin, SquareCircleInner(t)); }
Complex SquareCircleThird(double t) { return Reflect(S()[3], kOrigin, SquareCircleInner(t)); }
Complex SquareCircleFourth(double t) { return Reflect(S()[1], kOrigin, SquareCircleSecond(t)); }

// ---- Square sines -----------------------------------------------------------------------

Complex SquareSineOuter(double t) { return SineChord(S()[0], kSqrt2, kSqrt2 / kPi, t, Cis(-kPi / 4.0)); }
// The outer sine's height of length / pi gives a slope of 1 at the ends, 45 degrees to the chord,
// so its mirror image leaves each corner along the bisector of the square's right angle.
Complex SquareSineInner(double t) { return Reflect(S()[0], S()[3], SquareSineOuter(t)); }
Complex SquareSineSecond(double t) { return Reflect(S()[0], kOrigin, SquareSineInner(t)); }
Complex SquareSineThird(double t) { return Reflect(S()[3], kOrigin, SquareSineInner(t)); }
Complex SquareSineFourth(double t) { return Reflect(S()[1], kOrigin, SquareSineSecond(t)); }

// ---- Pentagon arcs -----------------------------------------------------------------------

Complex PentArcOuter(double t) {
  // The arc through P4 and P0 whose centre mirrors, across their chord, the
  // meeting point of the unit circle's tangents there.
  const Complex& p0 = P()[0];
  const Complex& p4 = P()[4];
  Complex turn0, turn4;
  ComplexMulNegI(turn0, p0);
  ComplexMulNegI(turn4, p4);
  Vec2 meet;
  double overlap = 0.0;
  // The crossing lies ahead of P0 along turn0 but behind P4 along turn4, tan 36 = 0.7265 from
  // each, so this step depends on the full lines crossing, not the two segments.
  SegmentIntersection(AsVec2(p0), AsVec2(Add(p0, turn0)), AsVec2(p4), AsVec2(Add(p4, turn4)), meet, overlap);
  const Complex k = Reflect(p0, p4, AsComplex(meet));
  const double r = ComplexDistance(k, p0);
  // Seen from k, P4 lies at 0 degrees and P0 at 108, so the plain difference sweeps the short way
  // and stays clear of the jump at 180 degrees.
  const double a4 = ComplexArg(Sub(p4, k)), a0 = ComplexArg(Sub(p0, k));
  return Add(k, Scale(Cis(a4 + t * (a0 - a4)), r));
}
Complex PentArcInner(double t) { return Reflect(P()[0], P()[4], PentArcOuter(t)); }
Complex PentArcSecond(double t) { return Reflect(P()[0], kOrigin, PentArcInner(t)); }
Complex PentArcThird(double t) {
  // The mirror through P1 turns the edge P1-P0 into P1-P2, and the one through P2 turns that into
  // P3-P2.
  return Reflect(kOrigin, P()[2], Reflect(kOrigin, P()[1], PentArcSecond(t)));
}
Complex PentArcFourth(double t) { return Reflect(kOrigin, P()[1], PentArcSecond(t)); }

// ---- Triangle sines -------------------------------------------------------------------------

Complex TriSineOuter(double t) {
  const double s = ComplexDistance(T()[0], T()[1]);
  return SineChord(T()[0], s, 0.5773502691896257 * s / kPi, t, Cis(-kPi / 3.0));
}
Complex TriSineInner(double t) { return Reflect(T()[0], T()[2], TriSineOuter(t)); }
Complex TriSineSecond(double t) { return Reflect(T()[0], Tc(), TriSineInner(t)); }
Complex TriSineThird(double t) { return Reflect(T()[2], Tc(), TriSineInner(t)); }

// ---- Pinched triangle arcs --------------------------------------------------------------------

Complex TriPinchedInner(double t) { return Scale(TriArcInner(t), 1.0 - 0.55 * std::sin(kPi * t)); }
// Here the outer curve is derived from the inner one, the reverse of the other families. The inner
// curve's scale is 1 at both ends, which keeps the corners, and 0.45 halfway, which moves its
// point from 0.2679 to 0.1206 from the centre.
Complex TriPinchedOuter(double t) { return Reflect(T()[0], T()[2], TriPinchedInner(t)); }
Complex TriPinchedSecond(double t) { return Reflect(T()[0], Tc(), TriPinchedInner(t)); }
Complex TriPinchedThird(double t) { return Reflect(T()[2], Tc(), TriPinchedInner(t)); }

// ---- Selectors ----------------------------------------------------------------------------------

Complex OuterEdgeCurve(double t, uint32_t variant) {
  switch (Family(variant)) {
    case 2: return SquareCircleOuter(t);
    case 3: return SquareSineOuter(t);
    case 4: return PentArcOuter(t);
    case 5: return TriSineOuter(t);
    case 6: return TriPinchedOuter(t);
    default: return TriArcOuter(t);
  }
}

Complex InnerEdgeCurve(double t, uint32_t variant) {
  switch (Family(variant)) {
    case 2: return SquareCircleInner(t);
    case 3: return SquareSineInner(t);
    case 4: return PentArcInner(t);
    case 5: return TriSineInner(t);
    case 6: return TriPinchedInner(t);
    default: return TriArcInner(t);
  }
}

Complex SecondEdgeCurve(double t, uint32_t variant) {
  switch (Family(variant)) {
    case 2: return SquareCircleSecond(t);
    case 3: return SquareSineSecond(t);
    case 4: return PentArcSecond(t);
    case 5: return TriSineSecond(t);
    case 6: return TriPinchedSecond(t);
    default: return TriArcSecond(t);
  }
}

Complex ThirdEdgeCurve(double t, uint32_t variant) {
  switch (Family(variant)) {
    case 2: return SquareCircleThird(t);
    case 3: return SquareSineThird(t);
    case 4: return PentArcThird(t);
    case 5: return TriSineThird(t);
    case 6: return TriPinchedThird(t);
    default: return TriArcThird(t);
  }
}

Complex FourthEdgeCurve(double t, uint32_t variant) {
  // Compares the raw variant, not its family. The triangle variants have no fourth edge but still
  // get the square's arc, so the result fits the polygon only for 2, 3 and 4.
  if (variant == 3) return SquareSineFourth(t);
  if (variant == 4) return PentArcFourth(t);
  return SquareCircleFourth(t);
}

double BulgeWidth(double t, uint32_t variant) {
  return ComplexDistance(OuterEdgeCurve(t, variant), InnerEdgeCurve(t, variant));
}

// ---- Frames ------------------------------------------------------------------------------------

void EdgeFrame(const Vec3& P, const Vec3& Q, const Vec3& C, Vec3& edgeDir, Vec3& outward) {
  // Vec3Sub(P, Q) is Q minus P: the first argument is the one taken away.
  edgeDir = Vec3Normalize(Vec3Sub(P, Q));
  outward = Vec3Normalize(Vec3Sub(C, Vec3Midpoint(P, Q)));
}

void TranslateToFirstCorner(Vec3* c, int32_t n) {
  if (n < 1) return;
  // A copy is needed because the first pass sets c[0] to zero while the later corners still need
  // its old value.
  const Vec3 first = c[0];
  for (int32_t i = 0; i < n; ++i) c[i] = Vec3Sub(first, c[i]);
}

Vec3 PolygonCentroid(const Vec3* c, int32_t n) {
  Vec3 sum = {0.0, 0.0, 0.0};
  if (n < 1) return sum;
  for (int32_t i = 0; i < n; ++i) sum = {sum.x + c[i].x, sum.y + c[i].y, sum.z + c[i].z};
  const double inverse = 1.0 / n;
  return {sum.x * inverse, sum.y * inverse, sum.z * inverse};
}

namespace {

FaceFrame FrameBase(const Vec3* c) {
  FaceFrame frame = {};
  // Needs three corners that are not in one line, or the cross product is zero and has no
  // direction.
  frame.normal = Vec3Normalize(Vec3Cross(Vec3Sub(c[2], c[1]), Vec3Sub(c[1], c[0])));
  frame.side = Vec3Distance(c[0], c[1]);
  return frame;
}

}  // namespace

FaceFrame TriangleFaceFrame(const Vec3* c) {
  FaceFrame frame = FrameBase(c);
  frame.a = Vec3Direction(c[0], c[2]);
  // This order makes a, b and normal right-handed, with a x b = normal; the pentagon's u x normal
  // keeps the same handedness.
  frame.b = Vec3Cross(frame.normal, frame.a);
  return frame;
}

FaceFrame SquareFaceFrame(const Vec3* c) {
  FaceFrame frame = FrameBase(c);
  frame.a = Vec3Direction(c[1], c[3]);
  frame.b = Vec3Cross(frame.normal, frame.a);
  return frame;
}

FaceFrame PentagonFaceFrame(const Vec3* c) {
  FaceFrame frame = FrameBase(c);
  const Vec3 u = Vec3Direction(PolygonCentroid(c, 5), c[3]);
  frame.a = Vec3Cross(u, frame.normal);
  frame.b = u;
  return frame;
}
