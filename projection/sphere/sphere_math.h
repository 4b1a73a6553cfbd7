#pragma once
// Vectors, matrices and sphere coordinates shared by the projection engine
// and the polyhedron nets.
//
// Conventions used everywhere in the system:
// - Directions are unit vectors, y up; (0, 0, 1) is the centre (u = 0.5) of
//   an equirectangular image and +x lies at u = 0.75.
//   u = (atan2(x, z) + pi) / 2 pi, v = acos(y) / pi, v = 0 straight up.
// - Matrices are built as right-handed rotations of column vectors but are
//   applied to row vectors (out_j = sum_i v_i M[i][j]), so a matrix built for
//   angle t about axis a turns a row vector by -t about a.
// - Angles are radians.

#include <cstdint>

#include "platform/elementary_math.h"
#include "projection/sphere/complex.h"

struct Vec2 {
  double x;
  double y;
};

// Three f64: the geometry code's vector.
struct Vec3 {
  double x;
  double y;
  double z;
};

// Three f32: the per-point engine's direction.
struct Vec3F {
  float x;
  float y;
  float z;
};

// Each component rounded to f32.
inline Vec3F ToVec3F(const Vec3& d) {
  return {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
}

// 4 x 4 matrix of f64 in rows: m[i][j] is row i, column j.
struct Mat4 {
  double m[4][4];
};

// 4 x 4 matrix of f32 (the view rotation's matrices).
struct Mat4F {
  float m[4][4];
};

// A plane: points x with normal . x = offset.
struct Plane {
  Vec3 normal;
  double offset;
};

// A ray: origin, then direction.
struct Ray {
  Vec3 origin;
  Vec3 direction;
};

// A point on a surface with its outward unit normal.
struct SurfaceHit {
  Vec3 point;
  Vec3 normal;
};

// Quadric kinds of IntersectRayQuadric.
enum QuadricKind : int32_t {
  kQuadricSphere = 0,    // x^2 + y^2 + z^2 = 1
  kQuadricCylinderZ = 1  // x^2 + y^2 = 1, about the z axis
};


// ---- Vec3 (f64); each writes out and returns it --------------------------
Vec3& Vec3Lerp(Vec3& out, double t, const Vec3& a, const Vec3& b);
double Vec3LengthSq(const Vec3& a);
double Vec3Dot(const Vec3& a, const Vec3& b);
Vec3& Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b);
Vec3& Vec3Add3(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& c);
Vec3& Vec3Midpoint(Vec3& out, const Vec3& a, const Vec3& b);
// b - a: the vector from a to b.
Vec3& Vec3Sub(Vec3& out, const Vec3& a, const Vec3& b);
Vec2& Vec2Copy(Vec2& out, const Vec2& a);
Vec3& Vec3FromFloats(Vec3& out, const Vec3F& f);
Vec3& Vec3Copy(Vec3& out, const Vec3& a);
// Copy with the source first.
void Vec3CopyTo(const Vec3& a, Vec3& out);
// (a.x, a.y, 0).
void Vec3From2D(const Vec2& a, Vec3& out);
double Vec3Length(const Vec3& a);
double Vec3Distance(const Vec3& a, const Vec3& b);
// a / |a|; the zero vector stays the zero vector.
Vec3& Vec3Normalize(Vec3& out, const Vec3& a);
// Unit vector from a toward b.
Vec3& Vec3Direction(Vec3& out, const Vec3& a, const Vec3& b);
// a scaled to length s.
Vec3& Vec3ScaleTo(Vec3& out, const Vec3& a, double s);

// Value-returning forms of the same operations.
inline Vec3 Vec3Lerp(double t, const Vec3& a, const Vec3& b) { Vec3 r; return Vec3Lerp(r, t, a, b); }
inline Vec3 Vec3Cross(const Vec3& a, const Vec3& b) { Vec3 r; return Vec3Cross(r, a, b); }
inline Vec3 Vec3Add3(const Vec3& a, const Vec3& b, const Vec3& c) { Vec3 r; return Vec3Add3(r, a, b, c); }
inline Vec3 Vec3Midpoint(const Vec3& a, const Vec3& b) { Vec3 r; return Vec3Midpoint(r, a, b); }
inline Vec3 Vec3Sub(const Vec3& a, const Vec3& b) { Vec3 r; return Vec3Sub(r, a, b); }
inline Vec3 Vec3Normalize(const Vec3& a) { Vec3 r; return Vec3Normalize(r, a); }
inline Vec3 Vec3Direction(const Vec3& a, const Vec3& b) { Vec3 r; return Vec3Direction(r, a, b); }
inline Vec3 Vec3ScaleTo(const Vec3& a, double s) { Vec3 r; return Vec3ScaleTo(r, a, s); }

// ---- Normalisers (in place) ----------------------------------------------
// f32 pair; the zero pair yields no number.
void Normalize2f(float& x, float& y);
// f32; the zero vector yields no number.
void Normalize3f(Vec3F& v);
// f32; the zero vector becomes (0, 0, 1).
void Normalize3fSafe(Vec3F& v);
// f64; the zero vector becomes (0, 0, 1).
void Normalize3d(Vec3& v);
void Normalize3dAlt(Vec3& v);
// f32; the zero vector becomes (0, 0, 1); the factor is formed in f64 when
// the squared length is above 0.05, in f32 otherwise.
void Normalize3fSafe2(Vec3F& v);

// ---- Matrices and rotations ------------------------------------------------
// Upper-left 3 x 3 of a * b into out; the other entries of out are kept.
void MatMul3(const Mat4& a, const Mat4& b, Mat4& out);
// Row vector times the rotation part.
// Inline: the view rotation turns every mapped point three times.
inline void Vec3TimesMat4F(const Vec3F& v, const Mat4F& m, Vec3F& out) {
  const Vec3F r{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
  out = r;
}
void Vec3TimesMat4(const Vec3& v, const Mat4& m, Vec3& out);
// The first three rows of m as a column-vector transform with translation.
Vec3& AffineTransform(Vec3& out, const Mat4& m, const Vec3& v);
inline Vec3 AffineTransform(const Mat4& m, const Vec3& v) { Vec3 r; return AffineTransform(r, m, v); }
// Right-handed rotation by t about the axis (not normalised here) for column
// vectors; fourth row and column (0, 0, 0, 1).
void RotationFromAxisAngle(const Vec3& axis, double t, Mat4& out);
inline Mat4 RotationFromAxisAngle(const Vec3& axis, double t) { Mat4 r; RotationFromAxisAngle(axis, t, r); return r; }
void Mat4Copy(Mat4& dst, const Mat4& src);
void Mat4Identity(Mat4& m);
void Mat4IdentityF(Mat4F& m);
// RotationFromAxisAngle computed in f64 and rounded to f32.
void RotationFromAxisAngleF(const Vec3F& axis, float t, Mat4F& out);
// Upper-left 3 x 3 taking the unit row vector a onto b; a and b must not be
// opposite.
void RotationBetweenCore(const Vec3& a, const Vec3& b, Mat4& out);
// Upper-left 3 x 3 taking the unit row vector a onto b, for any pair.
void RotationBetween(const Vec3& a, const Vec3& b, Mat4& out);
void RotationBetweenF(const Vec3F& a, const Vec3F& b, Mat4F& out);
// RotationFromAxisAngle about a x b by the angle between a and b (as a
// column-vector matrix it takes a onto b).
void RotationBetweenByAngle(const Vec3& a, const Vec3& b, Mat4& out);
// a turned toward b by the fraction f of the angle between them.
void RotateToward(const Vec3& a, const Vec3& b, Vec3& out, double f);
// In place: the pair (z, x) as z + i x times cis(t).
void RotateAboutY(Vec3& v, double t);

// ---- Geometry ---------------------------------------------------------------
// The point common to three planes; 0 and out unchanged when they meet in no
// single point (determinant exactly 0), else 1.
int32_t IntersectThreePlanes(const Plane& p, const Plane& q, const Plane& r, Vec3& out);
// The mutually closest points pa on line p1-p2 and pb on line p3-p4 with
// their line parameters; false (nothing written) for degenerate or parallel
// lines.
bool ClosestPointsOfLines(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4,
                          Vec3& pa, Vec3& pb, double& s, double& t);
// Intersections of the line through the ray with the unit sphere or cylinder
// scaled by radius about centre. hit1 gets the point at the smaller line
// parameter, hit2 (when not null) the larger. False, nothing written, when the
// line misses (a line parallel to the cylinder's axis misses).
bool IntersectRayQuadric(const Ray& ray, const Vec3& centre, double radius, SurfaceHit& hit1,
                         SurfaceHit* hit2, int32_t kind);
int32_t IsNanF(float x);
// 1 when x rounded to f32 is not a number.
int32_t IsNanD(double x);

// ---- Sphere coordinates (f32 unless named otherwise) ----------------------
// Polynomial arc cosine (error below 7e-5); x above 1 yields no number.
float FastAcos(float x);
void VectorToUvF(const Vec3F& d, float& u, float& v);
void UvToVectorF(float u, float v, Vec3F& d);

// The sines and cosines that UvToVectorF takes of u and of v, remembered by
// the coordinates' bits: the points of a render tile repeat a few hundred
// columns and rows, so each is taken once per tile. Direct-mapped; a key of
// 0 is an empty slot (and the coordinate +0 is not remembered). Belongs to
// one thread.
struct UvSineMemo {
  static constexpr int32_t kSlots = 1024;  // a power of two
  struct Entry {
    uint32_t key;  // the coordinate's bits
    float first;   // u: the sine of the longitude; v: the height y
    float second;  // u: its cosine; v: the radius sqrt(1 - y^2)
  };
  Entry u[kSlots];
  Entry v[kSlots];
};
// UvToVectorF through the memo: the same bits; a null memo remembers nothing.
void UvToVectorF(float u, float v, Vec3F& d, UvSineMemo* memo);
// f64; clamps d.y into [-1, 1] in place near the poles.
void VectorToUv(Vec3& d, double& u, double& v);
void UvToVector(double u, double v, Vec3& d);

// ---- Utilities ---------------------------------------------------------------
// t^(-log2 b): Bias(0.5, b) = b.
float Bias(float t, float b);
// Symmetric S-curve built from Bias around t = 0.5.
float Gain(float t, float g);
// Scales (w, h) so that the larger side becomes n, neither below 1; nothing
// when n <= 0.
void FitSizeToMax(int32_t& w, int32_t& h, int32_t n);
// fromWidth false: w = h a / b; true: h = w b / a; nothing for a zero divisor.
void KeepAspect(int32_t a, int32_t b, int32_t& w, int32_t& h, bool fromWidth);
// Sorts entries lo..hi (inclusive) ascending by key, carrying each entry's
// 8-byte payload along; not stable.
void QuickSortByKey(float* keys, uint64_t* payload, int32_t lo, int32_t hi);
