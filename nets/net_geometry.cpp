/*
 * Works out the plane and space geometry of the nets from the values passed in, with no state kept
 * between calls. The plane builders form a chain: three points give a normal, point and normal
 * give an offset, and PlaneFromNormalAndOffset fills the unit fields that PlaneSide reads, so a
 * plane has to be built before its sides are asked for. The 2D closest point goes through the 3D
 * one at z = 0. In the calls here Vec3Sub(a, b) stands for b - a.
 */
#include "nets/net_geometry.h"

#include <cmath>

float Orient2D(const Vec2& a, const Vec2& b, const Vec2& c) {
  return static_cast<float>((a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x));
}

void TriangleWeights2D(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c, double& wa, double& wb,
                       double& wc) {
  // det is twice the signed area of a, b, c, and each numerator is the same measure for p and the
  // two other corners. Both change sign with the winding, so either order of corners gives the
  // same weights.
  const double det = (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
  wa = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / det;
  wb = ((a.y - p.y) * (c.x - p.x) - (a.x - p.x) * (c.y - p.y)) / det;
  wc = ((a.x - p.x) * (b.y - p.y) - (a.y - p.y) * (b.x - p.x)) / det;
}

Vec2 ReflectAcrossLine(const Vec2& a, const Vec2& b, const Vec2& p) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double dx = p.x - a.x, dy = p.y - a.y;
  // t is twice the projection parameter, so a + t e lies two foot offsets along the line, and
  // taking off p - a lands on the mirror image. For the line (0, 0)-(1, 0) and p = (1, 1), t is 2
  // and the result is (2 - 1, 0 - 1) = (1, -1).
  const double t = 2.0 * (dx * ex + dy * ey) / (ex * ex + ey * ey);
  return {a.x + t * ex - dx, a.y + t * ey - dy};
}

double ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p, Vec3& out, int32_t clamp) {
  const Vec3 ab = Vec3Sub(a, b);
  const double length2 = Vec3LengthSq(ab);
  if (length2 == 0.0) {
    out = a;
    return Vec3Distance(p, a);
  }
  double t = Vec3Dot(Vec3Sub(a, p), ab) / length2;
  // With another clamp value t stays free and the distance is to the endless line;
  // EvaluateCalipers depends on that with clamp 0.
  if (clamp == 1) {
    if (t < 1e-8) t = 0.0;
    if (t > 0.99999999) t = 1.0;
  }
  out = {a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z};
  return Vec3Distance(p, out);
}

double ClosestPointOnSegment2D(const Vec2& a, const Vec2& b, const Vec2& p, Vec2& out, int32_t clamp) {
  Vec3 point;
  const double distance = ClosestPointOnSegment({a.x, a.y, 0.0}, {b.x, b.y, 0.0}, {p.x, p.y, 0.0}, point, clamp);
  out = {point.x, point.y};
  return distance;
}

double PointSegmentDistance2(const Vec2& a, const Vec2& b, const Vec2& p, double& length2, int32_t clamp) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  length2 = ex * ex + ey * ey;
  if (length2 == 0.0) return (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y);
  double t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / length2;
  // This snap is far coarser than the 3D one: a t of 0.0005 becomes 0 here but would stay as it is
  // there.
  if (clamp == 1) {
    if (t < 0.001) t = 0.0;
    if (t > 0.999) t = 1.0;
  }
  const double dx = p.x - (a.x + t * ex), dy = p.y - (a.y + t * ey);
  return dx * dx + dy * dy;
}

int32_t SegmentsCross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  double nt = (d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x);
  double nu = (b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x);
  // The parameter tests below hold for a positive denominator; a pair that
  // turns the other way is tested with all three negated.
  if (den < 0.0) {
    den = -den;
    nt = -nt;
    nu = -nu;
  }
  // nt / den and nu / den are the places along a-b and c-d; scaling the limits by den avoids the
  // division. For (0, 0)-(1, 1) and (1, 0)-(0, 1), den is 2 and nt and nu are 1, so the segments
  // cross at 0.5 of each.
  if (den < 0.001 || nt < 0.001 * den || nt > 0.999 * den || nu < 0.001 * den || nu > 0.999 * den)
    return kSegmentsApart;
  return kSegmentsCross;
}

void SegmentIntersection(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, Vec2& point,
                         double& overlap) {
  overlap = 0.0;
  point = a;
  const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  const double num = (d.x - c.x) * (a.y - c.y) - (a.x - c.x) * (d.y - c.y);
  if (den > -0.001 && den < 0.001) {
    if (num < -0.001 || num > 0.001) return;
    // Collinear: only segments that run more across than up are measured.
    if (!(std::fabs(a.x - b.x) > std::fabs(a.y - b.y))) return;
    // With (0, 0)-(2, 0) and (1, 0)-(3, 0) the second case below applies: min(3 - 0, 2 - 1) / 2 =
    // 0.5.
    const double lo1 = std::fmin(a.x, b.x), hi1 = std::fmax(a.x, b.x);
    const double lo2 = std::fmin(c.x, d.x), hi2 = std::fmax(c.x, d.x);
    if (lo2 <= lo1 && lo1 <= hi2)
      overlap = std::fmin(hi2 - lo1, hi1 - lo1) / (hi1 - lo1);
    else if (lo2 <= hi1 && hi1 <= hi2)
      overlap = std::fmin(hi2 - lo1, hi1 - lo2) / (hi1 - lo1);
    return;
  }
  // t is not held to 0..1, so the point may lie beyond the ends of the segments.
  const double t = num / den;
  point = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

void PlaneFromNormalAndOffset(GeomPlane& plane, double nx, double ny, double nz, double d) {
  plane.normal[0] = nx;
  plane.normal[1] = ny;
  plane.normal[2] = nz;
  plane.offset = d;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A zero normal gets zero unit fields instead of a division by zero, and PlaneSide then returns
  // 0 for a tolerance of zero or more.
  const double inverse = length > 0.0 ? 1.0 / length : 0.0;
  plane.unitNormal[0] = nx * inverse;
  plane.unitNormal[1] = ny * inverse;
  plane.unitNormal[2] = nz * inverse;
  plane.unitOffset = d * inverse;
  const double unit2 = plane.unitNormal[0] * plane.unitNormal[0] + plane.unitNormal[1] * plane.unitNormal[1] +
                       plane.unitNormal[2] * plane.unitNormal[2];
  plane.pointDot = plane.unitOffset * unit2;
  for (int32_t i = 0; i < 3; ++i) plane.point[i] = plane.unitNormal[i] * plane.unitOffset;
}

void PlaneFromPointNormal(const Vec3& point, const Vec3& normal, GeomPlane& plane) {
  const Vec3 n = Vec3Normalize(normal);
  PlaneFromNormalAndOffset(plane, n.x, n.y, n.z, -Vec3Dot(n, point));
  // These must follow the call, which has just filled point and pointDot with values of its own.
  plane.point[0] = point.x;
  plane.point[1] = point.y;
  plane.point[2] = point.z;
  plane.pointDot = Vec3Dot(n, point);
}

void PlaneFrom3Points(const Vec3& a, const Vec3& b, const Vec3& c, GeomPlane& plane) {
  const Vec3 n = Vec3Normalize(Vec3Cross(Vec3Sub(a, b), Vec3Sub(a, c)));
  PlaneFromPointNormal(b, n, plane);
}

int32_t PlaneSide(const GeomPlane& plane, const Vec3& p, double tolerance) {
  const double s = plane.unitNormal[0] * p.x + plane.unitNormal[1] * p.y + plane.unitNormal[2] * p.z +
                   plane.unitOffset;
  if (s > tolerance) return 1;
  if (s < -tolerance) return -1;
  return 0;
}

double CosAngleAt(const Vec3& a, const Vec3& p, const Vec3& b) {
  // Both legs are taken in the same sense, so the product is the same whether they point to p or
  // away from it.
  return Vec3Dot(Vec3Direction(a, p), Vec3Direction(b, p));
}

Vec3 CornerCross(const Vec3& a, const Vec3& p, const Vec3& b) {
  return Vec3Cross(Vec3Direction(a, p), Vec3Direction(b, p));
}

Vec3 RotateAboutAxis(const Vec3& axisPoint, const Vec3& axisDirection, double angle, const Vec3& p) {
  Mat4 r;
  RotationFromAxisAngle(axisDirection, angle, r);
  Vec3 turned;
  Vec3TimesMat4(Vec3Sub(axisPoint, p), r, turned);
  return {axisPoint.x + turned.x, axisPoint.y + turned.y, axisPoint.z + turned.z};
}

Vec3 WeightedSum3(double w0, double w1, double w2, const Vec3& a, const Vec3& b, const Vec3& c) {
  return {w0 * a.x + w1 * b.x + w2 * c.x, w0 * a.y + w1 * b.y + w2 * c.y, w0 * a.z + w1 * b.z + w2 * c.z};
}

Vec3 BlendThreePoints(double a, double b, const Vec3& P, const Vec3& Q, const Vec3& R) {
  const double beta = static_cast<float>(1.0 - b);
  // The third weight is taken from the rounded beta, so the rounding to f32 does not stop the
  // three from adding up to 1.
  return WeightedSum3(a, beta, 1.0 - a - beta, P, Q, R);
}

void TranslationMat4(const Vec3& t, Mat4& out) {
  Mat4Identity(out);
  out.m[0][3] = t.x;
  out.m[1][3] = t.y;
  out.m[2][3] = t.z;
}

void Mat4FromAxes(const Vec3& origin, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, Mat4& out) {
  const Vec3* columns[4] = {&xAxis, &yAxis, &zAxis, &origin};
  for (int32_t c = 0; c < 4; ++c) {
    out.m[0][c] = columns[c]->x;
    out.m[1][c] = columns[c]->y;
    out.m[2][c] = columns[c]->z;
    out.m[3][c] = c == 3 ? 1.0 : 0.0;
  }
}

void Mat4Multiply(const Mat4& a, const Mat4& b, Mat4& out) {
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int32_t k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      out.m[r][c] = sum;
    }
}

void InitFrameRecord(PlacementTransform& transform) {
  for (int32_t i = 0; i < 3; ++i) transform.origin[i] = 0.0;
  transform.axis[0] = 1.0;
  transform.axis[1] = 0.0;
  transform.axis[2] = 0.0;
  // With angle 0 the axis turns nothing, yet it is still a unit vector when it reaches
  // RotationFromAxisAngle.
  transform.angle = 0.0;
  Mat4Identity(transform.matrix);
}

Vec3 ApplyPlacementTransform(const PlacementTransform& transform, const Vec3& point) {
  const Vec3 origin = {transform.origin[0], transform.origin[1], transform.origin[2]};
  const Vec3 axis = {transform.axis[0], transform.axis[1], transform.axis[2]};
  return AffineTransform(transform.matrix, RotateAboutAxis(origin, axis, transform.angle, point));
}
