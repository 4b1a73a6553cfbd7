#pragma once
// Plane and space geometry of the nets: signed areas and barycentric
// weights in the plane, plane records, sides, closest points, segment
// crossings, reflections, rotations about axes and 4 x 4 matrices. All in
// f64 on plain values; nothing allocates.

#include <cstdint>

#include "projection/sphere/sphere_math.h"

// A plane: the points x with normal . x + offset = 0.
struct GeomPlane {
  double normal[3];      // as given
  double offset;         // as given
  double unitOffset;     // offset / |normal|
  double pointDot;       // unit normal . point (or unitOffset |unit normal|^2)
  double unitNormal[3];
  double point[3];       // the point the plane was built through (or unit normal x unitOffset)
};

// A rotation about an axis through an origin, then a matrix.
struct PlacementTransform {
  double origin[3];
  double axis[3];  // unit
  double angle;    // radians
  Mat4 matrix;
};

// Twice the signed area of a, b, c: positive when they turn counter-clockwise
// with y up.
float Orient2D(const Vec2& a, const Vec2& b, const Vec2& c);
// Barycentric weights of p in a, b, c; no guard against a degenerate triangle.
void TriangleWeights2D(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c, double& wa, double& wb,
                       double& wc);
// The mirror image of p across the line through a and b.
Vec2 ReflectAcrossLine(const Vec2& a, const Vec2& b, const Vec2& p);
// Closest point of segment a-b to p (with clamp 1 the parameter snaps to the
// ends within 1e-8); returns the distance.
double ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p, Vec3& out, int32_t clamp);
double ClosestPointOnSegment2D(const Vec2& a, const Vec2& b, const Vec2& p, Vec2& out, int32_t clamp);
// Squared distance of p from the line a-b (clamp 1: from the segment, the
// parameter snapped to the ends within 0.001); length2 = |b - a|^2.
double PointSegmentDistance2(const Vec2& a, const Vec2& b, const Vec2& p, double& length2, int32_t clamp);

constexpr int32_t kSegmentsCross = 2;
constexpr int32_t kSegmentsApart = 5;
// kSegmentsCross when the segments a-b and c-d cross away from their ends
// (a thousandth of their length), whichever way they turn; else
// kSegmentsApart.
int32_t SegmentsCross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
// Where the lines a-b and c-d meet, and for collinear segments the share of
// a-b that overlaps c-d.
void SegmentIntersection(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, Vec2& point,
                         double& overlap);

void PlaneFromNormalAndOffset(GeomPlane& plane, double nx, double ny, double nz, double d);
void PlaneFromPointNormal(const Vec3& point, const Vec3& normal, GeomPlane& plane);
// Through b, normal (b - a) x (c - a) normalised.
void PlaneFrom3Points(const Vec3& a, const Vec3& b, const Vec3& c, GeomPlane& plane);
// 1 above the plane by more than tolerance, -1 below, else 0.
int32_t PlaneSide(const GeomPlane& plane, const Vec3& p, double tolerance);

// The cosine of the angle a-p-b; the cross product of the two unit legs.
double CosAngleAt(const Vec3& a, const Vec3& p, const Vec3& b);
Vec3 CornerCross(const Vec3& a, const Vec3& p, const Vec3& b);
// p turned by angle about the unit axis through axisPoint.
Vec3 RotateAboutAxis(const Vec3& axisPoint, const Vec3& axisDirection, double angle, const Vec3& p);
Vec3 WeightedSum3(double w0, double w1, double w2, const Vec3& a, const Vec3& b, const Vec3& c);
// a P + beta Q + (1 - a - beta) R with beta = 1 - b rounded to f32.
Vec3 BlendThreePoints(double a, double b, const Vec3& P, const Vec3& Q, const Vec3& R);

void TranslationMat4(const Vec3& t, Mat4& out);
void Mat4FromAxes(const Vec3& origin, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, Mat4& out);
// out = a b; out must be neither a nor b.
void Mat4Multiply(const Mat4& a, const Mat4& b, Mat4& out);
void InitFrameRecord(PlacementTransform& transform);
// The point turned about the transform's axis, then mapped by its matrix.
Vec3 ApplyPlacementTransform(const PlacementTransform& transform, const Vec3& point);
