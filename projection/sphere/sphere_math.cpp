/*
 * Does the vector, matrix, intersection and sphere-coordinate arithmetic of the sphere
 * projections, with float entry points beside the double ones. Rotation matrices are made for row
 * vectors multiplied from the left by Vec3TimesMat4, so in a product the left factor turns first;
 * AffineTransform instead takes column vectors. Many functions return their output reference,
 * which lets calls nest. The uv functions share one layout: v runs from 0 at +y to 1 at -y, and u
 * = 0.5 faces +z. Nothing is kept between calls except in a memo that the caller owns and passes
 * in.
 */
#include "projection/sphere/sphere_math.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/elementary_math.h"

// ---- Vec3 -------------------------------------------------------------------

Vec3& Vec3Lerp(Vec3& out, double t, const Vec3& a, const Vec3& b) {
  // t is not clamped, so values outside 0 to 1 extrapolate along the line.
  out = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
  return out;
}

double Vec3LengthSq(const Vec3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

double Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3& Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b) {
  out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return out;
}

Vec3& Vec3Add3(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& c) {
  out = {a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
  return out;
}

Vec3& Vec3Midpoint(Vec3& out, const Vec3& a, const Vec3& b) {
  out = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
  return out;
}

// The result is b minus a, the step from a to b; swapping the arguments flips the sign of all that
// is built on it, such as Vec3Direction.
Vec3& Vec3Sub(Vec3& out, const Vec3& a, const Vec3& b) {
  out = {b.x - a.x, b.y - a.y, b.z - a.z};
  return out;
}

Vec2& Vec2Copy(Vec2& out, const Vec2& a) {
  out = a;
  return out;
}

Vec3& Vec3FromFloats(Vec3& out, const Vec3F& f) {
  out = {f.x, f.y, f.z};
  return out;
}

Vec3& Vec3Copy(Vec3& out, const Vec3& a) {
  out = a;
  return out;
}

void Vec3CopyTo(const Vec3& a, Vec3& out) { out = a; }

void Vec3From2D(const Vec2& a, Vec3& out) { out = {a.x, a.y, 0.0}; }

double Vec3Length(const Vec3& a) { return std::sqrt(Vec3LengthSq(a)); }

double Vec3Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  return Vec3Length(Vec3Sub(d, a, b));
}

// A zero vector stays zero here, while Normalize3d turns it into +z. RotationBetweenByAngle and
// RotateToward rely on the zero: a zero axis makes the identity matrix.
Vec3& Vec3Normalize(Vec3& out, const Vec3& a) {
  const double len = Vec3Length(a);
  if (len == 0.0) {
    out = {0.0, 0.0, 0.0};
  } else {
    out = {a.x / len, a.y / len, a.z / len};
  }
  return out;
}

Vec3& Vec3Direction(Vec3& out, const Vec3& a, const Vec3& b) {
  Vec3 d;
  return Vec3Normalize(out, Vec3Sub(d, a, b));
}

// A zero vector stays zero whatever s is, and a negative s reverses the direction.
Vec3& Vec3ScaleTo(Vec3& out, const Vec3& a, double s) {
  Vec3Normalize(out, a);
  out = {out.x * s, out.y * s, out.z * s};
  return out;
}

// ---- Normalisers --------------------------------------------------------------

void Normalize2f(float& x, float& y) {
  const float len = std::sqrt(x * x + y * y);
  const float k = static_cast<float>(1.0 / static_cast<double>(len));
  x *= k;
  y *= k;
}

// The length must not be zero: k would be infinite, and zero times infinity is not a number.
// Normalize3fSafe handles that case.
void Normalize3f(Vec3F& v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const float k = static_cast<float>(1.0 / static_cast<double>(len));
  v.x *= k;
  v.y *= k;
  v.z *= k;
}

void Normalize3fSafe(Vec3F& v) {
  const float lenSq = v.x * v.x + v.y * v.y + v.z * v.z;
  // The test is on the squared length, so components near 1e-23, whose squares underflow to zero
  // in float, also end up as +z.
  if (lenSq == 0.0f) {
    v = {0.0f, 0.0f, 1.0f};
    return;
  }
  const float k = static_cast<float>(1.0 / static_cast<double>(std::sqrt(lenSq)));
  v.x *= k;
  v.y *= k;
  v.z *= k;
}

void Normalize3d(Vec3& v) {
  const double len = Vec3Length(v);
  if (len == 0.0) {
    v = {0.0, 0.0, 1.0};
    return;
  }
  v = {v.x / len, v.y / len, v.z / len};
}

void Normalize3dAlt(Vec3& v) { Normalize3d(v); }

void Normalize3fSafe2(Vec3F& v) {
  const float lenSq = v.x * v.x + v.y * v.y + v.z * v.z;
  if (lenSq == 0.0f) {
    v = {0.0f, 0.0f, 1.0f};
    return;
  }
  const float len = std::sqrt(lenSq);
  // The limit applies to the squared length, so the choice changes at a length of about 0.224.
  // Both branches scale by 1 / len and differ only in the type used for the division.
  const float k = lenSq > 0.05f ? static_cast<float>(1.0 / static_cast<double>(len)) : 1.0f / len;
  v.x *= k;
  v.y *= k;
  v.z *= k;
}

// ---- Matrices and rotations -----------------------------------------------------

void MatMul3(const Mat4& a, const Mat4& b, Mat4& out) {
  // The product is built in r first, so out may be a or b. The fourth row and column of out are
  // left as they were.
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.m[i][j] = r[i][j];
}

// The vector is a row, so a matrix from RotationFromAxisAngle turns it by -t. The sum is complete
// before out is written, so out may be v.
void Vec3TimesMat4(const Vec3& v, const Mat4& m, Vec3& out) {
  const Vec3 r{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
               v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
               v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
  out = r;
}

// Here v is a column and the fourth column of m is the translation, the transpose of what
// Vec3TimesMat4 expects. The fourth row is not read.
Vec3& AffineTransform(Vec3& out, const Mat4& m, const Vec3& v) {
  const Vec3 r{m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3],
               m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3],
               m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3]};
  out = r;
  return out;
}

// The axis must have unit length, or the matrix also distorts. For the y axis and a quarter turn,
// y and w are both 0.7071, so m[0][0] is 0 and m[0][2] is 1: Vec3TimesMat4 takes +x to +z.
void RotationFromAxisAngle(const Vec3& axis, double t, Mat4& out) {
  // Quaternion (x, y, z, w) of the turn, expanded into its matrix.
  const double s = PortableSin(t / 2.0);
  const double x = s * axis.x, y = s * axis.y, z = s * axis.z;
  const double w = PortableCos(t / 2.0);
  out.m[0][0] = 1.0 - 2.0 * (y * y + z * z);
  out.m[0][1] = 2.0 * x * y - 2.0 * z * w;
  out.m[0][2] = 2.0 * x * z + 2.0 * y * w;
  out.m[1][0] = 2.0 * x * y + 2.0 * z * w;
  out.m[1][1] = 1.0 - 2.0 * (x * x + z * z);
  out.m[1][2] = 2.0 * y * z - 2.0 * x * w;
  out.m[2][0] = 2.0 * x * z - 2.0 * y * w;
  out.m[2][1] = 2.0 * y * z + 2.0 * x * w;
  out.m[2][2] = 1.0 - 2.0 * (x * x + y * y);
  out.m[0][3] = out.m[1][3] = out.m[2][3] = 0.0;
  out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0;
  out.m[3][3] = 1.0;
}

void Mat4Copy(Mat4& dst, const Mat4& src) { dst = src; }

void Mat4Identity(Mat4& m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = i == j ? 1.0 : 0.0;
}

void Mat4IdentityF(Mat4F& m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = i == j ? 1.0f : 0.0f;
}

// The whole matrix is worked out in double and rounded to float once per entry at the end.
void RotationFromAxisAngleF(const Vec3F& axis, float t, Mat4F& out) {
  Vec3 a;
  Mat4 r;
  RotationFromAxisAngle(Vec3FromFloats(a, axis), t, r);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(r.m[i][j]);
}

// Needs unit vectors that are not opposite, since k divides by 1 + c. The row vector a times out
// gives b: for a = +x and b = +y, c is 0, n is (0, 0, -1) and the first row becomes (0, 1, 0).
// Only the upper 3x3 part is written.
void RotationBetweenCore(const Vec3& a, const Vec3& b, Mat4& out) {
  const double c = Vec3Dot(a, b);
  Vec3 n;
  Vec3Cross(n, b, a);
  const double k = 1.0 / (1.0 + c);
  out.m[0][0] = k * n.x * n.x + c;
  out.m[0][1] = k * n.x * n.y - n.z;
  out.m[0][2] = k * n.x * n.z + n.y;
  out.m[1][0] = k * n.x * n.y + n.z;
  out.m[1][1] = k * n.y * n.y + c;
  out.m[1][2] = k * n.y * n.z - n.x;
  out.m[2][0] = k * n.x * n.z - n.y;
  out.m[2][1] = k * n.y * n.z + n.x;
  out.m[2][2] = k * n.z * n.z + c;
}

// Takes unit vectors and makes the matrix whose row-vector product carries a to b. Each branch
// writes just the upper 3x3 part, so a caller that needs the rest must set it beforehand.
void RotationBetween(const Vec3& a, const Vec3& b, Mat4& out) {
  const double c = Vec3Dot(a, b);
  if (std::fabs(c) <= 0.9999999) {
    RotationBetweenCore(a, b, out);
    return;
  }
  // Nearly equal or nearly opposite: turn in two steps through m.
  Vec3 m;
  const Vec3 half{(b.x - a.x) * 0.5, (b.y - a.y) * 0.5, (b.z - a.z) * 0.5};
  m = {a.x + half.x, a.y + half.y, a.z + half.z};
  // For nearly equal vectors the squared midpoint length is (1 + c) / 2, which is above this
  // limit, so m becomes a with its components cycled. The dot product of a unit vector with its
  // cycled self is at least -0.5, which keeps the core's divisor well away from zero. Nearly
  // opposite vectors have a midpoint close to zero and keep its direction.
  if (Vec3LengthSq(m) > 0.9999999) m = {a.y, a.z, a.x};
  Normalize3d(m);
  // Opposite vectors on the z axis have a zero midpoint, and the fallback
  // (0, 0, 1) is parallel to them: a half turn about x takes one onto the other.
  const double tiny = 1e-12;
  if (1.0 + Vec3Dot(a, m) < tiny || 1.0 + Vec3Dot(m, b) < tiny) {
    const double halfTurnX[3][3] = {{1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, -1.0}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.m[i][j] = halfTurnX[i][j];
    return;
  }
  Mat4 toMid, fromMid;
  Mat4Identity(toMid);
  Mat4Identity(fromMid);
  // As the left factor of a row-vector product turns first, a goes to m and then m to b; the order
  // in MatMul3 must stay toMid, fromMid.
  RotationBetweenCore(a, m, toMid);
  RotationBetweenCore(m, b, fromMid);
  MatMul3(toMid, fromMid, out);
}

// The fourth row and column of out are not touched.
void RotationBetweenF(const Vec3F& a, const Vec3F& b, Mat4F& out) {
  Vec3 ad, bd;
  Mat4 r;
  Mat4Identity(r);
  RotationBetween(Vec3FromFloats(ad, a), Vec3FromFloats(bd, b), r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.m[i][j] = static_cast<float>(r.m[i][j]);
}

// acos with its argument kept inside [-1, 1], so that unit vectors whose dot
// product rounds just past 1 still give an angle.
static double ClampedAcos(double c) { return PortableAcos(std::clamp(c, -1.0, 1.0)); }

// The axis is a cross b, so the matrix takes a to b as a column product; through Vec3TimesMat4 it
// takes b's direction to a's, the reverse of RotationBetween. Inputs need not be unit length.
// Parallel ones give a zero axis and hence the identity.
void RotationBetweenByAngle(const Vec3& a, const Vec3& b, Mat4& out) {
  Vec3 axis, an, bn;
  Vec3Normalize(axis, Vec3Cross(axis, a, b));
  Vec3Normalize(an, a);
  Vec3Normalize(bn, b);
  RotationFromAxisAngle(axis, ClampedAcos(Vec3Dot(an, bn)), out);
}

// Turns a toward b by the fraction f of the angle between them; both must be unit vectors, as
// their dot product is used as a cosine. The axis is b cross a because the row product turns by
// the negative angle. From +z toward +x with f = 0.5 the result is (0.7071, 0, 0.7071).
void RotateToward(const Vec3& a, const Vec3& b, Vec3& out, double f) {
  if (f == 0.0) {
    out = a;
    return;
  }
  Vec3 axis;
  Vec3Normalize(axis, Vec3Cross(axis, b, a));
  const double t = ClampedAcos(Vec3Dot(a, b));
  Mat4 r;
  RotationFromAxisAngle(axis, t * f, r);
  Vec3TimesMat4(a, r, out);
  Normalize3d(out);
}

void RotateAboutY(Vec3& v, double t) {
  // z is taken as the real part and x as the imaginary part of one complex number, so a single
  // complex product turns both and y stays unchanged.
  Complex zx{v.z, v.x}, cis, r;
  ComplexMul(r, zx, ComplexCis(cis, t));
  v.z = r.re;
  v.x = r.im;
}

// ---- Geometry ------------------------------------------------------------------

int32_t IntersectThreePlanes(const Plane& p, const Plane& q, const Plane& r, Vec3& out) {
  Vec3 qr, rp, pq;
  Vec3Cross(qr, q.normal, r.normal);
  Vec3Cross(rp, r.normal, p.normal);
  Vec3Cross(pq, p.normal, q.normal);
  // Cramer's rule for normal · x = offset. The determinant is zero when the normals lie in one
  // plane, and then out is left unwritten. Axis-aligned normals with offsets 1, 2 and 3 give a
  // determinant of 1 and the point (1, 2, 3).
  const double det = Vec3Dot(p.normal, qr);
  if (det == 0.0) return 0;
  out = {(p.offset * qr.x + q.offset * rp.x + r.offset * pq.x) / det,
         (p.offset * qr.y + q.offset * rp.y + r.offset * pq.y) / det,
         (p.offset * qr.z + q.offset * rp.z + r.offset * pq.z) / det};
  return 1;
}

static bool AllBelow(const Vec3& d, double eps) {
  return std::fabs(d.x) < eps && std::fabs(d.y) < eps && std::fabs(d.z) < eps;
}

// The lines are infinite, so s and t may lie outside 0 to 1. With p1 = (0, 0, 0), p2 = (2, 0, 0),
// p3 = (1, 1, 0) and p4 = (1, 2, 0), s is 0.5, t is -1 and both points are (1, 0, 0). On false
// none of the four outputs is written.
bool ClosestPointsOfLines(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4,
                          Vec3& pa, Vec3& pb, double& s, double& t) {
  const double eps = 1e-5;
  Vec3 d43, d21, d13;
  Vec3Sub(d43, p3, p4);
  Vec3Sub(d21, p1, p2);
  Vec3Sub(d13, p3, p1);
  if (AllBelow(d43, eps) || AllBelow(d21, eps)) return false;
  const double d1343 = Vec3Dot(d13, d43);
  const double d4321 = Vec3Dot(d43, d21);
  const double d1321 = Vec3Dot(d13, d21);
  const double d4343 = Vec3Dot(d43, d43);
  const double d2121 = Vec3Dot(d21, d21);
  // Equals the squared lengths of both directions times the squared sine of their angle, so the
  // limit below depends on length as well as on parallelism.
  const double denom = d2121 * d4343 - d4321 * d4321;
  if (std::fabs(denom) < eps) return false;
  s = (d1343 * d4321 - d1321 * d4343) / denom;
  t = (d1343 + s * d4321) / d4343;
  pa = {p1.x + s * d21.x, p1.y + s * d21.y, p1.z + s * d21.z};
  pb = {p3.x + t * d43.x, p3.y + t * d43.y, p3.z + t * d43.z};
  return true;
}

// The hits are ordered along the ray, hit1 at the smaller parameter, and negative parameters count
// too, so a hit can lie behind the origin. From (0, 0, 5) along -z against a sphere of radius 2
// about zero, A = 0.25, B = -2.5 and C = 5.25 give a discriminant of 1 and parameters 3 and 7, the
// points z = 2 and z = -2. On false the hits are unwritten.
bool IntersectRayQuadric(const Ray& ray, const Vec3& centre, double radius, SurfaceHit& hit1,
                         SurfaceHit* hit2, int32_t kind) {
  const Vec3& o = ray.origin;
  const Vec3& d = ray.direction;
  // Solve in units of the radius about the centre. The direction is scaled
  // with the positions, so the line parameter stays that of o + t d and the
  // points land on the quadric of that radius (for radius 1 nothing changes).
  const Vec3 X{(o.x - centre.x) / radius, (o.y - centre.y) / radius, (o.z - centre.z) / radius};
  const Vec3 D{d.x / radius, d.y / radius, d.z / radius};
  double A, B, C;
  if (kind == kQuadricCylinderZ) {
    A = D.x * D.x + D.y * D.y;
    B = 2.0 * (D.x * X.x + D.y * X.y);
    C = X.x * X.x + X.y * X.y - 1.0;
  } else {
    A = Vec3Dot(D, D);
    B = 2.0 * Vec3Dot(D, X);
    C = Vec3Dot(X, X) - 1.0;
  }
  const double disc = B * B - 4.0 * A * C;
  // A = 0 is a line parallel to the cylinder's axis (or no direction): no
  // crossing point. A discriminant that is not a number is a miss as well.
  if (!(disc >= 0.0) || !(A != 0.0)) return false;
  const double root = std::sqrt(disc);
  const double t1 = (-B - root) / (2.0 * A);
  const double t2 = (-B + root) / (2.0 * A);
  // An overflowed B can pass the discriminant test and still leave infinity minus infinity here.
  if (std::isnan(t1) || std::isnan(t2)) return false;
  auto fill = [&](double t, SurfaceHit& hit) {
    hit.point = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
    hit.normal = {hit.point.x - centre.x, hit.point.y - centre.y, hit.point.z - centre.z};
    // The cylinder's normal points straight out from its axis, so the height must be dropped
    // before normalising.
    if (kind == kQuadricCylinderZ) hit.normal.z = 0.0;
    Normalize3d(hit.normal);
  };
  fill(std::min(t1, t2), hit1);
  if (hit2 != nullptr) fill(std::max(t1, t2), *hit2);
  return true;
}

int32_t IsNanF(float x) { return std::isnan(x) ? 1 : 0; }

int32_t IsNanD(double x) { return std::isnan(static_cast<float>(x)) ? 1 : 0; }

// ---- Sphere coordinates ---------------------------------------------------------

float FastAcos(float x) {
  // The polynomial covers 0 to 1, and negative x uses acos(-x) = pi - acos(x). Past 1 in size the
  // square root makes the result not a number.
  const float ax = std::fabs(x);
  const float p = std::sqrt(1.0f - ax) * (((-0.0187293f * ax + 0.074261f) * ax - 0.2121144f) * ax + 1.5707288f);
  // The negative branch also takes values that are not numbers.
  return x >= 0.0f ? p : kPiF - p;
}

// d must be of unit length, since d.y is used directly as a cosine. The direction +x gives u =
// 0.75 and v close to 0.5.
void VectorToUvF(const Vec3F& d, float& u, float& v) {
  v = FastAcos(d.y) * 0.31830987f;
  // A y that rounding put just above 1 has no arc cosine, and v = 0 is the pole it belongs to.
  if (std::isnan(v)) v = 0.0f;
  u = (PortableAtan2F(d.x, d.z) + kPiF) * 0.15915494f;
}

namespace {

// The height and radius of the latitude at v, and the sine and cosine of the
// longitude at u: UvToVectorF's two halves.
void LatitudeOfV(float v, float& y, float& r) {
  // v = 0 gives y = 1 and v = 1 gives y = -1; at v = 0.25 both y and r are about 0.7071.
  y = PortableSinF((v - 0.5f) * -kPiF);
  r = std::sqrt(1.0f - y * y);
}

void LongitudeOfU(float u, float& s, float& c) {
  const float a = (u - 0.5f) * 6.2831855f;
  s = PortableSinF(a);
  c = PortableCosF(a);
}

// The memo's slot of a coordinate's bits.
uint32_t MemoSlot(uint32_t bits) {
  // Folding the high bits down and multiplying mixes them; the shift keeps the top 10 bits, a slot
  // from 0 to 1023. The shift and kSlots must change together.
  return ((bits ^ (bits >> 15)) * 0x9E3779B1u) >> (32 - 10);
}
static_assert(UvSineMemo::kSlots == 1 << 10, "MemoSlot takes 10 bits");

// Each slot holds one entry, and a colliding coordinate simply replaces it. Keys are exact bit
// patterns, so a hit returns just what compute gave before. Entries are written without a lock, so
// threads must not use one memo at the same time.
template <typename Compute>
void Remembered(UvSineMemo::Entry* slots, float x, float& first, float& second, Compute compute) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  UvSineMemo::Entry& entry = slots[MemoSlot(bits)];
  // Zero bits, the coordinate 0.0, never count as a hit, so an entry whose key is zero cannot be
  // taken for a stored result; 0.0 is computed each time.
  if (bits != 0 && entry.key == bits) {
    first = entry.first;
    second = entry.second;
    return;
  }
  compute(x, first, second);
  entry = {bits, first, second};
}

}  // namespace

void UvToVectorF(float u, float v, Vec3F& d) {
  float y, r, s, c;
  LatitudeOfV(v, y, r);
  LongitudeOfU(u, s, c);
  d = {s * r, y, c * r};
}

void UvToVectorF(float u, float v, Vec3F& d, UvSineMemo* memo) {
  if (memo == nullptr) {
    UvToVectorF(u, v, d);
    return;
  }
  float y, r, s, c;
  // v and u need separate tables, because the same bits stand for a different pair of values in
  // each.
  Remembered(memo->v, v, y, r, LatitudeOfV);
  Remembered(memo->u, u, s, c, LongitudeOfU);
  d = {s * r, y, c * r};
}

// d is also an output: its y is changed when it lies beyond 1 in size.
void VectorToUv(Vec3& d, double& u, double& v) {
  // Near the poles the arc cosine is taken of the nearer pole's side, and a
  // y that rounding pushed past 1 is clamped back onto the sphere.
  if (d.y > 0.8) {
    d.y = std::min(d.y, 1.0);
    v = PortableAcos(d.y) * 0.3183098861837907;
  } else if (d.y < -0.8) {
    d.y = std::max(d.y, -1.0);
    // Uses acos(y) = pi - acos(-y), so y = -1 gives exactly v = 1.
    v = 1.0 - PortableAcos(-d.y) * 0.3183098861837907;
  } else {
    v = PortableAcos(d.y) * 0.3183098861837907;
  }
  u = (PortableAtan2(d.x, d.z) + kPi) * 0.15915494309189535;
}

void UvToVector(double u, double v, Vec3& d) {
  const double y = PortableSin((v - 0.5) * -kPi);
  const double r = std::sqrt(1.0 - y * y);
  // The longitude is narrowed to float before its sine and cosine, so x and z carry float
  // precision while y is fully double.
  const float a = static_cast<float>((u - 0.5) * 2.0 * kPi);
  d = {PortableSinF(a) * r, y, PortableCosF(a) * r};
}

// ---- Utilities --------------------------------------------------------------------

float Bias(float t, float b) {
  // The power curve maps 0.5 to about b, which must be positive. For b = 0.25 the exponent is 2,
  // so t = 0.5 gives 0.25.
  if (t == 0.0f) return 0.0f;
  return PortablePowF(t, PortableLogF(b) * -1.442695f);
}

float Gain(float t, float g) {
  // g must be below 1 for the logarithm. With g = 0.5 the exponent is 1 and the curve is the
  // identity; with g = 0.75 it is 2, so t = 0.25 gives 0.125 and t = 0.75 gives 0.875, mirrored
  // about the middle.
  const double p = PortableLog(1.0 - static_cast<double>(g)) * -1.442695040888963;
  if (t < 0.001f) return 0.0f;
  if (t > 0.999f) return 1.0f;
  if (t < 0.5f) return static_cast<float>(PortablePow(2.0 * t, p) / 2.0);
  return static_cast<float>(1.0 - PortablePow(2.0 * (1.0 - t), p) / 2.0);
}

void FitSizeToMax(int32_t& w, int32_t& h, int32_t n) {
  if (n <= 0) return;
  // 64-bit products: w * n overflows 32 bits for large images.
  const int64_t m = std::max<int64_t>({w, h, 1});
  // The longer side becomes n, whether that shrinks or enlarges: 4000 x 1000 with n = 1000 becomes
  // 1000 x 250.
  const int64_t nw = static_cast<int64_t>(w) * n / m;
  const int64_t nh = static_cast<int64_t>(h) * n / m;
  // A very thin image can truncate to zero on its short side, so each side is kept at 1 or more.
  w = static_cast<int32_t>(std::max<int64_t>(nw, 1));
  h = static_cast<int32_t>(std::max<int64_t>(nh, 1));
}

static int32_t ClampToInt32(int64_t x) {
  return static_cast<int32_t>(std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Derives one side from the other in the ratio a to b: with 1920, 1080 and w = 1280 from the
// width, h becomes 720. A zero divisor leaves the side as it was.
void KeepAspect(int32_t a, int32_t b, int32_t& w, int32_t& h, bool fromWidth) {
  // Products in 64 bits so that they cannot overflow; quotients truncate.
  if (!fromWidth) {
    if (b != 0) w = ClampToInt32(static_cast<int64_t>(h) * a / b);
  } else {
    if (a != 0) h = ClampToInt32(static_cast<int64_t>(w) * b / a);
  }
}

static void SwapEntries(float* keys, uint64_t* payload, int32_t i, int32_t j) {
  std::swap(keys[i], keys[j]);
  std::swap(payload[i], payload[j]);
}

// Sorts keys[lo] to keys[hi] inclusive in ascending order, moving payload alongside; an empty
// range returns at once. Equal keys may change their order. Keys must be numbers, since a NaN
// pivot fails both scan comparisons and neither index would advance.
void QuickSortByKey(float* keys, uint64_t* payload, int32_t lo, int32_t hi) {
  while (lo < hi) {
    // Two entries: one compare and swap sorts them.
    if (hi == lo + 1) {
      if (keys[lo] > keys[hi]) SwapEntries(keys, payload, lo, hi);
      return;
    }
    // The middle entry becomes the pivot, parked at hi.
    const int32_t mid = lo + (hi - lo) / 2;
    SwapEntries(keys, payload, mid, hi);
    const float pivot = keys[hi];
    const uint64_t pivotPayload = payload[hi];
    // Partition around the pivot.
    int32_t i = lo, j = hi;
    for (;;) {
      while (i < j && keys[i] <= pivot) ++i;
      bool met = false;
      while (keys[j] >= pivot) {
        // Stops j at i, which keeps it from running below the range.
        if (i >= j) {
          met = true;
          break;
        }
        --j;
      }
      // On leaving, i equals j and keys[j] is at least the pivot, so that entry may move to hi.
      // For 3, 1, 2 the parked order is 3, 2, 1; j runs down to 0, and the exchange gives 1, 2, 3.
      if (met || i >= j) break;
      SwapEntries(keys, payload, i, j);
    }
    // Entry j moves to hi and the pivot into its place.
    keys[hi] = keys[j];
    payload[hi] = payload[j];
    keys[j] = pivot;
    payload[j] = pivotPayload;
    // The left part recursively, the right part by the loop.
    QuickSortByKey(keys, payload, lo, i - 1);
    // The pivot's place j belongs to neither part, so both are smaller than the range before and
    // the sort ends.
    lo = j + 1;
  }
}
