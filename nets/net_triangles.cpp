// Net triangles: every placed face cut into triangles by ear clipping, the
// extra triangles (corner triangles), and the per-triangle precompute the
// page lookup needs once the net is fitted to the page.
#include <cmath>

#include "nets/poly_net.h"

namespace {

// The double-precision page position of one corner still in the working polygon. Cutting an ear
// shifts the later entries down, so an entry's position stops matching the face's corner number; k
// keeps that number for AddTriangle, which indexes corners2D with it.
struct EarCorner {
  double x, y;
  int32_t k;  // the corner's index in its face
};

// Whether d lies strictly inside a, b, c, by the weights in single
// precision.
bool CornerInside(const EarCorner& a, const EarCorner& b, const EarCorner& c, const EarCorner& d) {
  // D is twice the signed area, and dividing by it makes the three weights positive inside for
  // either winding. With a (0,0), b (4,0), c (0,4) and d (1,1), D is 16 and the weights are 0.5,
  // 0.25 and 0.25. A corner on an edge has a zero weight and so does not block the ear.
  const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
  const float bx = static_cast<float>(b.x), by = static_cast<float>(b.y);
  const float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y);
  const float dx = static_cast<float>(d.x), dy = static_cast<float>(d.y);
  const float D = (cy - ay) * (bx - ax) - (by - ay) * (cx - ax);
  return ((bx - dx) * (cy - dy) - (cx - dx) * (by - dy)) / D > 0.0f &&
         ((ay - dy) * (cx - dx) - (ax - dx) * (cy - dy)) / D > 0.0f &&
         ((ax - dx) * (by - dy) - (ay - dy) * (bx - dx)) / D > 0.0f;
}

// AddTriangle refuses a triangle beyond the last and records the error.
void AddFaceTriangle(PolyNet* net, int32_t face, int32_t a, int32_t b, int32_t c, uint16_t sub) {
  // AddTriangle returns nothing, so whether the slot can be filled is read beforehand; otherwise a
  // refused triangle would still advance the count.
  const bool room = net->triangleCount < kNetMaxVertices;
  AddTriangle(net->triangleCount, net, face, a, b, c, sub);
  if (room) net->triangleCount += 1;
}

}  // namespace

void TriangulateFace(int32_t face, PolyNet* net) {
  const NetFace& f = net->faces[face];
  int32_t n = f.cornerCount2D;
  if (n < 3) return;
  EarCorner poly[kNetMaxCorners];
  double area = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    double x = 0.0, y = 0.0;
    GetNetVertex(static_cast<int32_t>(f.corners2D[k]), net, x, y);
    poly[k] = {x, y, k};
  }
  for (int32_t k = 0; k < n; ++k)
    area += poly[k].x * poly[(k + 1) % n].y - poly[(k + 1) % n].x * poly[k].y;
  // The sign of the shoelace sum is the face's winding, and multiplying by it lets one ear test
  // serve both. The square (0,0), (1,0), (1,1), (0,1) sums to 2, giving 1.
  const double turn = area >= 0.0 ? 1.0 : -1.0;
  uint16_t sub = 0;
  if (n == 3) {
    AddFaceTriangle(net, face, 0, 1, 2, sub);
    return;
  }
  int32_t i = 0;
  int32_t missed = 0;
  while (n > 3) {
    const int32_t a = (i + 1) % n, b = (a + 1) % n, c = (b + 1) % n;
    // The cursor moves on whether or not an ear is cut, so the cuts spread round the face. A
    // convex face of four corners first tries 1, 2, 3 and cuts it; 0, 1, 3 remain for the fan
    // below.
    i = a;
    // An ear turns the face's way at b and holds no other corner.
    const double cross = (poly[b].x - poly[a].x) * (poly[c].y - poly[b].y) -
                         (poly[b].y - poly[a].y) * (poly[c].x - poly[b].x);
    bool ear = cross * turn > 0.0;
    for (int32_t d = (c + 1) % n; ear && d != a; d = (d + 1) % n) ear = !CornerInside(poly[a], poly[b], poly[c], poly[d]);
    // After more than n failures in a row each remaining corner has been tried as the tip, so
    // another lap would change nothing.
    if (!ear) {
      // A face without any ear (its corners on a line) is cut as a fan.
      if (++missed > n) break;
      continue;
    }
    missed = 0;
    AddFaceTriangle(net, face, poly[a].k, poly[b].k, poly[c].k, sub++);
    for (int32_t m = b; m < n - 1; ++m) poly[m] = poly[m + 1];
    n -= 1;
  }
  // This also emits the last triangle of a normal run, where n is 3. Either way a face of n
  // corners asks for n - 2 triangles.
  for (int32_t m = 1; m + 1 < n; ++m) AddFaceTriangle(net, face, poly[0].k, poly[m].k, poly[m + 1].k, sub++);
}

void AddTriangle3(PolyNet* net, float x0, float y0, float x1, float y1, float x2, float y2, int16_t face,
                  int16_t group) {
  if (net->vertexCount2D + 3 >= kNetMaxVertices) {
    net->errorCode = kNetErrorNoTabVertices;
    return;
  }
  const int32_t v = net->vertexCount2D;
  net->pageVertices[v] = {x0, y0, {1.0f, 1.0f, 1.0f}};
  net->pageVertices[v + 1] = {x1, y1, {1.0f, 1.0f, 1.0f}};
  net->pageVertices[v + 2] = {x2, y2, {1.0f, 1.0f, 1.0f}};
  net->used2D[v] = net->used2D[v + 1] = net->used2D[v + 2] = 1;
  net->vertexCount2D += 3;
  if (net->triangleCount + 1 >= kNetMaxVertices) {
    net->errorCode = kNetErrorTrianglesFull;
    return;
  }
  NetTriangle& tri = net->triangles[net->triangleCount];
  tri.corners[0] = static_cast<uint32_t>(v);
  tri.corners[1] = static_cast<uint32_t>(v + 1);
  tri.corners[2] = static_cast<uint32_t>(v + 2);
  tri.sliver = 0;
  // Marked extra, the triangle is passed over by SetTriangleCorners3D and turned down by
  // TryRayTriangle. Its zero outer edges below likewise make AddTabEdge return at once.
  tri.extra = 1;
  tri.placedFace = face;
  tri.group = static_cast<uint16_t>(group);
  tri.piece = 0xFFFF;
  tri.subTriangle = 0xFFFF;
  tri.curved = 0;
  tri.cellTag = -1;
  tri.outerEdge[0] = tri.outerEdge[1] = tri.outerEdge[2] = 0;
  net->triangleCount += 1;
}

void AddCornerTriangles(PolyNet* net) {
  float x0, x1, y0, y1;
  PageVertexExtents(net, x0, x1, y0, y1);
  // A leg is a sixteenth of the shorter side of the extents: 0.5 for extents of 10 by 8. The
  // extents are read once, before the first triangle adds vertices.
  const float leg = 0.0625f * std::fmin(x1 - x0, y1 - y0);
  AddTriangle3(net, x0, y0, x0 + leg, y0, x0, y0 + leg, -1, -1);
  AddTriangle3(net, x1, y0, x1 - leg, y0, x1, y0 + leg, -1, -1);
  AddTriangle3(net, x0, y1, x0 + leg, y1, x0, y1 - leg, -1, -1);
  AddTriangle3(net, x1, y1, x1 - leg, y1, x1, y1 - leg, -1, -1);
}

void PrepareTriangle(int32_t t, PolyNet* net) {
  NetTriangle& tri = net->triangles[t];
  for (uint32_t c : tri.corners)
    if (c >= static_cast<uint32_t>(kNetMaxVertices)) {
      net->errorCode = kNetErrorVertexIndex;
      return;
    }
  const PageVertex& p0 = net->pageVertices[tri.corners[0]];
  const PageVertex& p1 = net->pageVertices[tri.corners[1]];
  const PageVertex& p2 = net->pageVertices[tri.corners[2]];
  const double det = (static_cast<double>(p2.y) - p0.y) * (static_cast<double>(p1.x) - p0.x) -
                     (static_cast<double>(p1.y) - p0.y) * (static_cast<double>(p2.x) - p0.x);
  // A triangle without area gets 1 in place of a division by zero. Corners (0,0), (4,0) and (0,2)
  // give a determinant of 8 and store 0.125.
  tri.reciprocalDeterminant = det == 0.0 ? 1.0f : static_cast<float>(1.0 / det);
  tri.minX = std::fmin(p0.x, std::fmin(p1.x, p2.x));
  tri.maxX = std::fmax(p0.x, std::fmax(p1.x, p2.x));
  tri.minY = std::fmin(p0.y, std::fmin(p1.y, p2.y));
  tri.maxY = std::fmax(p0.y, std::fmax(p1.y, p2.y));
}

// Prepares the inverse of a bilinear patch with opposite sides a to b and c to d. The fraction u
// along them solves a quadratic for a given point: A is its square term, B the part of its linear
// term that does not depend on the point, K the factor 1/(2A) of the root formula. Parallel sides
// make A zero and the equation linear, and K is then 1 to avoid dividing. With a (0,0), b (1,0), c
// (0,1), d (1,2), A is 1, B is 1 and K is 0.5.
void BilinearInverseCoefficients(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, double& A,
                                 double& B, double& K) {
  A = (b.y - a.y) * (c.x - d.x) - (b.x - a.x) * (c.y - d.y);
  B = 2.0 * a.y * c.x - b.y * c.x - 2.0 * a.x * c.y + b.x * c.y - a.y * d.x + a.x * d.y;
  K = A == 0.0 ? 1.0 : 0.5 / A;
}

// The vertex in curveSlot completes a triangular face to the quad p0, p1, p2, p3. Slots 0 to 2
// serve the fraction along p0p1 and p3p2, slots 3 to 5 the one along p1p2 and p0p3, which explains
// the changed argument order. The coefficients depend on page positions, so moving the vertices
// means running this again.
void CurvedTriangleControls(PolyNet* net) {
  for (int32_t p = 0; p < net->placedCount; ++p) {
    NetFace& face = net->faces[p];
    if (face.cornerCount2D != 3 || face.curveSlot == -1) continue;
    const Vec2 p0 = GetPageVertexXY(static_cast<int32_t>(face.corners2D[0]), net);
    const Vec2 p1 = GetPageVertexXY(static_cast<int32_t>(face.corners2D[1]), net);
    const Vec2 p2 = GetPageVertexXY(static_cast<int32_t>(face.corners2D[2]), net);
    const Vec2 p3 = GetPageVertexXY(face.curveSlot, net);
    double* c = face.curveControls;
    BilinearInverseCoefficients(p0, p1, p3, p2, c[0], c[1], c[2]);
    BilinearInverseCoefficients(p1, p2, p0, p3, c[3], c[4], c[5]);
  }
}

Vec3 TriangleCornerDirection(int32_t t, int32_t k, const PolyNet* net) {
  const float* d = net->pageVertices[net->triangles[t].corners[k]].direction;
  return {d[0], d[1], d[2]};
}

// Copies the page vertices' directions into the triangles, where the cone test and
// RayTriangleIntersect read them. It must follow any change to the triangles or to those
// directions, or ray casts would use stale corners.
void SetTriangleCorners3D(PolyNet* net) {
  for (int32_t t = 0; t < net->triangleCount; ++t) {
    NetTriangle& tri = net->triangles[t];
    if (tri.extra) continue;
    for (int32_t k = 0; k < 3; ++k) {
      const Vec3 d = TriangleCornerDirection(t, k, net);
      tri.cornerDirections[k][0] = d.x;
      tri.cornerDirections[k][1] = d.y;
      tri.cornerDirections[k][2] = d.z;
    }
  }
}
