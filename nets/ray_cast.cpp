// Ray casts against the face triangles of a net, by the corner directions
// each triangle keeps.
#include "nets/ray_cast.h"

#include <cmath>

namespace {

// The limit is absolute: the determinant it is compared with grows with the direction's length and
// the triangle's area, so scaling either changes which lines count as parallel.
constexpr double kParallelLimit = 1e-6;

Vec3 CornerDirection(const NetTriangle& tri, int32_t k) {
  return {tri.cornerDirections[k][0], tri.cornerDirections[k][1], tri.cornerDirections[k][2]};
}

// Equality is exact, with no tolerance, so nearly equal corners pass this check and are left to
// the triple product test.
bool SamePoint(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool IsZero(const Vec3& a) { return a.x == 0.0 && a.y == 0.0 && a.z == 0.0; }

bool ValidTriangle(const PolyNet* net, int32_t t) { return t >= 0 && t < net->triangleCount; }

}  // namespace

float NegTripleProduct(const Vec3& p, const Vec3& q, const Vec3& r) {
  return static_cast<float>(-Vec3Dot(p, Vec3Cross(q, r)));
}

bool RayThroughTriangleCone(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  // A cone without an inside would take every ray in its plane.
  if (IsZero(a) || IsZero(b) || IsZero(c) || SamePoint(a, b) || SamePoint(b, c) || SamePoint(c, a) ||
      Vec3Dot(a, Vec3Cross(b, c)) == 0.0)
    return false;
  // Each term tells on which side of the plane through the origin and one edge d lies; only signs
  // matter, so d need not be unit length. For a = (1,0,1), b = (0,1,1) and d = (0,0,-1) the first
  // term is +1 and passes; d = (0,0,1) gives -1 and fails.
  return NegTripleProduct(a, b, d) >= 0.0f && NegTripleProduct(b, c, d) >= 0.0f && NegTripleProduct(c, a, d) >= 0.0f;
}

int32_t RayTriangleIntersect(const Vec3& origin, const Vec3& direction, const Vec3& q0, const Vec3& q1,
                             const Vec3& q2, double& outT, double& outU, double& outV) {
  outT = outU = outV = 0.0;
  const Vec3 e1 = Vec3Sub(q0, q1), e2 = Vec3Sub(q0, q2);
  const Vec3 pv = Vec3Cross(direction, e2);
  const double det = Vec3Dot(e1, pv);
  // A NaN determinant fails the <= comparison, so it needs its own test.
  if (std::fabs(det) <= kParallelLimit || std::isnan(det)) return 0;
  const Vec3 tv = Vec3Sub(q0, origin);
  const double u = Vec3Dot(tv, pv);
  const Vec3 qv = Vec3Cross(tv, e1);
  const double v = Vec3Dot(direction, qv);
  // u and v are still multiplied by det, whose sign depends on the winding and the side the line
  // comes from, so the bounds are mirrored for a negative det. With det = -1, u = -0.25 and v =
  // -0.5 the sum -0.75 is not below -1, and the division gives weights 0.25 and 0.5.
  if (det > 0.0) {
    if (u < 0.0 || u > det || v < 0.0 || u + v > det) return 0;
  } else if (u > 0.0 || u < det || v > 0.0 || u + v < det) {
    return 0;
  }
  outT = Vec3Dot(e2, qv) / det;
  outU = u / det;
  outV = v / det;
  return 1;
}

bool TryRayTriangle(int32_t t, const PolyNet* net, FaceLookup* lookup, uint8_t* outside, const double direction[3]) {
  // Cached and sweep indices arrive unchecked; one outside this net is refused before the triangle
  // array is read.
  if (!ValidTriangle(net, t)) return false;
  const NetTriangle& tri = net->triangles[t];
  const Vec3 d = {direction[0], direction[1], direction[2]};
  lookup->hit = RayThroughTriangleCone(CornerDirection(tri, 0), CornerDirection(tri, 1), CornerDirection(tri, 2), d)
                    ? 1
                    : 0;
  // Tabs and corner triangles are no part of the solid.
  if (tri.extra) lookup->hit = 0;
  if (!lookup->hit) return false;
  *outside = 0;
  RememberTriangle(lookup, t);
  return true;
}

void RayCastFacesCore(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup,
                      double* outW0, double* outW1, double* outW2) {
  // The result fields are reset first so that every early return reads as a miss; the two
  // remembered triangles are kept for the next cast.
  lookup->hit = 0;
  lookup->onTab = 0;
  lookup->tabFace = -1;
  *outside = 1;
  lookup->direction[0] = 1.0;
  lookup->direction[1] = lookup->direction[2] = 0.0;
  lookup->tabTriangle = lookup->tabTriangleFace = -1;
  // A lookup whose sweep was never made, or holds only its two guards.
  if (lookup->sweep.owner == nullptr || GeomListCount(&lookup->sweep) <= 2) return;
  const int32_t last = lookup->lastTriangle, previous = lookup->previousTriangle;
  // The remembered triangles are tried even if the sweep does not list them, and win on a shared
  // edge. Otherwise the first hit in sweep order ends the search.
  bool found = TryRayTriangle(last, net, lookup, outside, direction) ||
               TryRayTriangle(previous, net, lookup, outside, direction);
  for (const GeomNode* node = lookup->sweep.next; !found && !node->isHead; node = node->next) {
    const int32_t t = node->sweepTriangle;
    if (t == last || t == previous) continue;
    found = TryRayTriangle(t, net, lookup, outside, direction);
  }
  // One null pointer drops all three weights, and a miss leaves the caller's values untouched.
  if (!found || outW0 == nullptr || outW1 == nullptr || outW2 == nullptr) return;
  const NetTriangle& tri = net->triangles[lookup->lastTriangle];
  // If the intersection returns 0, the hit stands and the weights become 1, 0, 0.
  double t = 0.0, u = 0.0, v = 0.0;
  // The cone test decided the hit; the weights come from the line through
  // the triangle's plane (0 when the line runs along it).
  RayTriangleIntersect({0.0, 0.0, 0.0}, {direction[0], direction[1], direction[2]}, CornerDirection(tri, 0),
                       CornerDirection(tri, 1), CornerDirection(tri, 2), t, u, v);
  *outW1 = u;
  *outW2 = v;
  *outW0 = 1.0 - u - v;
}

void RayCastFaces(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup) {
  RayCastFacesCore(direction, net, outside, lookup, nullptr, nullptr, nullptr);
}

void RayCastFacesWeights(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup,
                         double* outW0, double* outW1, double* outW2) {
  RayCastFacesCore(direction, net, outside, lookup, outW0, outW1, outW2);
}

void TrianglePagePoint(int32_t t, double w0, double w1, double w2, double out[3], const PolyNet* net) {
  out[0] = out[1] = out[2] = 0.0;
  if (!ValidTriangle(net, t)) return;
  const NetTriangle& tri = net->triangles[t];
  const double w[3] = {w0, w1, w2};
  for (int32_t k = 0; k < 3; ++k) {
    // A skipped corner adds nothing and the other weights are not rescaled: weights 0.2, 0.3, 0.5
    // without corner 2 give 0.2 p0 + 0.3 p1.
    if (tri.corners[k] >= kNetMaxVertices) continue;
    const PageVertex& p = net->pageVertices[tri.corners[k]];
    out[0] += w[k] * p.x;
    out[1] += w[k] * p.y;
  }
}
