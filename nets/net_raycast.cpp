// Ray casts against the solid's faces: the face triangle that a ray from
// the centre along a direction passes through, found among the triangles
// of a lookup's sweep list by a cone test on their corner directions, with
// the barycentric weights of the hit. Runs on the render workers; it reads
// the net and writes only the tile job's own lookup record.
#include "nets/poly_net.h"

namespace {

void RayCastFacesCore(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup,
                      double* w0, double* w1, double* w2) {
  lookup->hit = 0;
  lookup->onTab = 0;
  lookup->tabFace = -1;
  *outside = 1;
  lookup->direction[0] = 1.0;
  lookup->direction[1] = lookup->direction[2] = 0.0;
  lookup->tabTriangle = lookup->tabTriangleFace = -1;
  // A lookup whose sweep was never made a list holds no triangles.
  if (lookup->sweep.owner == nullptr || GeomListCount(&lookup->sweep) <= 2) return;
  const int32_t last = lookup->lastTriangle, previous = lookup->previousTriangle;
  bool found = TryRayTriangle(last, net, lookup, outside, direction) ||
               TryRayTriangle(previous, net, lookup, outside, direction);
  for (GeomNode* n = FirstGeomNode(&lookup->sweep); !found && !n->isHead; n = n->next) {
    const int32_t t = n->sweepTriangle;
    if (t == last || t == previous) continue;
    found = TryRayTriangle(t, net, lookup, outside, direction);
  }
  if (!found || w0 == nullptr || w1 == nullptr || w2 == nullptr) return;
  const NetTriangle& tri = net->triangles[lookup->lastTriangle];
  const double origin[3] = {0.0, 0.0, 0.0};
  double t = 0.0, u = 0.0, v = 0.0;
  RayTriangleIntersect(origin, direction, tri.cornerDirections[0], tri.cornerDirections[1], tri.cornerDirections[2],
                       t, u, v);
  *w1 = u;
  *w2 = v;
  *w0 = 1.0 - u - v;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void RayCastFaces(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup) {
  RayCastFacesCore(direction, net, outside, lookup, nullptr, nullptr, nullptr);
}

void RayCastFacesWeights(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup,
                         double* w0, double* w1, double* w2) {
  RayCastFacesCore(direction, net, outside, lookup, w0, w1, w2);
}

bool TryRayTriangle(int32_t t, const PolyNet* net, FaceLookup* lookup, uint8_t* outside, const double direction[3]) {
  if (t < 0 || t >= net->triangleCount) return false;
  const NetTriangle& tri = net->triangles[t];
  lookup->hit = RayThroughTriangleCone(tri.cornerDirections[0], tri.cornerDirections[1], tri.cornerDirections[2],
                                       direction)
                    ? 1
                    : 0;
  if (tri.extra) {
    lookup->hit = 0;
    return false;
  }
  if (!lookup->hit) return false;
  *outside = 0;
  RememberTriangle(lookup, t);
  return true;
}

float NegTripleProduct(const double p[3], const double q[3], const double r[3]) {
  double c[3];
  Cross(q, r, c);
  return static_cast<float>(-Dot(p, c));
}

bool RayThroughTriangleCone(const double a[3], const double b[3], const double c[3], const double d[3]) {
  // -(a . (b x d)) = d . (a x b), and so on round the triangle.
  return NegTripleProduct(a, b, d) >= 0.0f && NegTripleProduct(b, c, d) >= 0.0f && NegTripleProduct(c, a, d) >= 0.0f;
}

int32_t RayTriangleIntersect(const double origin[3], const double direction[3], const double q0[3],
                             const double q1[3], const double q2[3], double& t, double& u, double& v) {
  const double e1[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
  const double e2[3] = {q2[0] - q0[0], q2[1] - q0[1], q2[2] - q0[2]};
  const double tv[3] = {origin[0] - q0[0], origin[1] - q0[1], origin[2] - q0[2]};
  double pv[3], qv[3];
  Cross(direction, e2, pv);
  const double det = Dot(e1, pv);
  if (det > -1e-6 && det < 1e-6) return 0;
  const double uu = Dot(tv, pv);
  Cross(tv, e1, qv);
  const double vv = Dot(direction, qv);
  if (det > 0.0 && (uu < 0.0 || uu > det || vv < 0.0 || uu + vv > det)) return 0;
  if (det < 0.0 && (uu > 0.0 || uu < det || vv > 0.0 || uu + vv < det)) return 0;
  t = Dot(e2, qv) / det;
  u = uu / det;
  v = vv / det;
  return 1;
}

void TrianglePagePoint(int32_t t, double w0, double w1, double w2, double out[3], const PolyNet* net) {
  const NetTriangle& tri = net->triangles[t];
  const PageVertex& a = net->pageVertices[tri.corners[0]];
  const PageVertex& b = net->pageVertices[tri.corners[1]];
  const PageVertex& c = net->pageVertices[tri.corners[2]];
  out[0] = w0 * a.x + w1 * b.x + w2 * c.x;
  out[1] = w0 * a.y + w1 * b.y + w2 * c.y;
  out[2] = 0.0;
}
