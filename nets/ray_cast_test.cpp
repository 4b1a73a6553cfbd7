// The ray casts: which face triangle a ray from the centre passes through,
// its weights and page point, and the winding rule both callers share.
#include "nets/ray_cast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

std::unique_ptr<PolyNet> BuildSolidNet(int32_t shape) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  SetNetParams(net.get(), 0.75f, 0.165f);
  BuildNet(net.get(), shape, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  return net;
}

// A lookup whose sweep holds every triangle of the net, as the callers
// build it with the box filter off.
struct SweptLookup {
  FaceLookup lookup = {};
  explicit SweptLookup(const PolyNet* net) {
    InitGeomList(&lookup.sweep);
    BuildFaceSweep(net, 0.0f, 0.0f, -1, 0.0f, &lookup, 0.0f, 1.0f, 0);
  }
  ~SweptLookup() { FreeGeomList(&lookup.sweep); }
  SweptLookup(const SweptLookup&) = delete;
  SweptLookup& operator=(const SweptLookup&) = delete;
};

Vec3 Corner(const NetTriangle& tri, int32_t k) {
  return {tri.cornerDirections[k][0], tri.cornerDirections[k][1], tri.cornerDirections[k][2]};
}

Vec3 Centroid(const NetTriangle& tri) {
  const Vec3 a = Corner(tri, 0), b = Corner(tri, 1), c = Corner(tri, 2);
  return {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
}

}  // namespace

// Both callers cast the negated direction of the point they map (the
// soccer input by its mapping, the net view by its own negation): the ray
// through the middle of every face of the cube and the octahedron then
// reports that face, and the un-negated ray the face across the solid.
TEST(RayCastWinding, TheNegatedRayThroughAFaceReportsThatFace) {
  for (int32_t shape : {18, 19}) {
    SCOPED_TRACE(shape);
    auto net = BuildSolidNet(shape);
    ASSERT_GT(net->triangleCount, 0);
    SweptLookup s(net.get());
    for (int32_t t = 0; t < net->triangleCount; ++t) {
      const NetTriangle& tri = net->triangles[t];
      if (tri.extra) continue;
      const Vec3 c = Centroid(tri);
      const double back[3] = {-c.x, -c.y, -c.z};
      uint8_t outside = 1;
      double w[3] = {-1.0, -1.0, -1.0};
      RayCastFacesWeights(back, net.get(), &outside, &s.lookup, &w[0], &w[1], &w[2]);
      ASSERT_EQ(outside, 0) << t;
      ASSERT_EQ(s.lookup.hit, 1);
      EXPECT_EQ(net->triangles[s.lookup.lastTriangle].placedFace, tri.placedFace) << t;
      if (s.lookup.lastTriangle == t) {
        for (double wk : w) EXPECT_NEAR(wk, 1.0 / 3.0, 1e-9);
      }
      const double ahead[3] = {c.x, c.y, c.z};
      RayCastFaces(ahead, net.get(), &outside, &s.lookup);
      ASSERT_EQ(outside, 0);
      EXPECT_NE(net->triangles[s.lookup.lastTriangle].placedFace, tri.placedFace) << t;
    }
  }
}

// A ray along the edge shared by two faces is taken by either; the face the
// cache holds wins.
TEST(RayCastFaces, ASharedEdgeGoesToTheCachedFace) {
  auto net = BuildSolidNet(19);
  SweptLookup s(net.get());
  // Faces 0 and its neighbour across edge 0: find two face triangles with a
  // common pair of corner directions.
  int32_t a = -1, b = -1;
  Vec3 p = {}, q = {};
  for (int32_t i = 0; i < net->triangleCount && a < 0; ++i)
    for (int32_t j = i + 1; j < net->triangleCount && a < 0; ++j) {
      if (net->triangles[i].extra || net->triangles[j].extra) continue;
      if (net->triangles[i].placedFace == net->triangles[j].placedFace) continue;
      int32_t shared = 0;
      Vec3 found[2] = {};
      for (int32_t k = 0; k < 3; ++k)
        for (int32_t l = 0; l < 3; ++l) {
          const Vec3 u = Corner(net->triangles[i], k), v = Corner(net->triangles[j], l);
          if (Vec3Distance(u, v) < 1e-9 && shared < 2) found[shared++] = u;
        }
      if (shared == 2) {
        a = i;
        b = j;
        p = found[0];
        q = found[1];
      }
    }
  ASSERT_GE(a, 0);
  const double edge[3] = {-(p.x + q.x), -(p.y + q.y), -(p.z + q.z)};
  for (int32_t first : {a, b}) {
    const Vec3 c = Centroid(net->triangles[first]);
    const double into[3] = {-c.x, -c.y, -c.z};
    uint8_t outside = 1;
    RayCastFaces(into, net.get(), &outside, &s.lookup);
    ASSERT_EQ(s.lookup.lastTriangle, first);
    RayCastFaces(edge, net.get(), &outside, &s.lookup);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(s.lookup.lastTriangle, first);
  }
}

TEST(RayCastFaces, ExtraTrianglesAndEmptyNetsAreMisses) {
  auto net = BuildSolidNet(18);
  // Every triangle of placed face 0 taken for a tab.
  const int32_t face = 0;
  Vec3 centre = {};
  for (int32_t t = 0; t < net->triangleCount; ++t)
    if (net->triangles[t].placedFace == face) {
      centre = Centroid(net->triangles[t]);
      net->triangles[t].extra = 1;
    }
  SweptLookup s(net.get());
  const double back[3] = {-centre.x, -centre.y, -centre.z};
  uint8_t outside = 0;
  s.lookup.onTab = 1;
  s.lookup.tabFace = 7;
  RayCastFaces(back, net.get(), &outside, &s.lookup);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(s.lookup.hit, 0);
  EXPECT_EQ(s.lookup.onTab, 0);
  EXPECT_EQ(s.lookup.tabFace, -1);

  PolyNet* empty = new PolyNet;
  InitNet(empty);
  SweptLookup none(empty);
  for (const Vec3& d : {Vec3{1, 0, 0}, Vec3{0, -1, 0}, Vec3{0.3, 0.4, -0.5}}) {
    const double ray[3] = {d.x, d.y, d.z};
    outside = 0;
    double w0 = 5.0, w1 = 5.0, w2 = 5.0;
    RayCastFacesWeights(ray, empty, &outside, &none.lookup, &w0, &w1, &w2);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(none.lookup.hit, 0);
    EXPECT_EQ(w0, 5.0);  // a miss writes no weights
  }
  // A lookup whose sweep was never made is a miss as well.
  FaceLookup unmade = {};
  const double ray[3] = {0.0, 0.0, 1.0};
  outside = 0;
  RayCastFaces(ray, net.get(), &outside, &unmade);
  EXPECT_EQ(outside, 1);
  delete empty;
}

// A hit at a triangle's corner 0 weighs that corner alone, and its page
// point is the corner's page position.
TEST(RayCastFaces, AHitAtACornerGivesThatCornersPagePoint) {
  auto net = BuildSolidNet(19);
  SweptLookup s(net.get());
  int32_t t = 0;
  while (net->triangles[t].extra) ++t;
  const NetTriangle& tri = net->triangles[t];
  // Into the triangle first, so that the cache holds it at its corner.
  const Vec3 c = Centroid(tri);
  const double into[3] = {-c.x, -c.y, -c.z};
  uint8_t outside = 1;
  RayCastFaces(into, net.get(), &outside, &s.lookup);
  ASSERT_EQ(s.lookup.lastTriangle, t);
  const Vec3 q0 = Corner(tri, 0);
  const double corner[3] = {-q0.x, -q0.y, -q0.z};
  double w0 = 0, w1 = 0, w2 = 0;
  RayCastFacesWeights(corner, net.get(), &outside, &s.lookup, &w0, &w1, &w2);
  ASSERT_EQ(s.lookup.lastTriangle, t);
  EXPECT_NEAR(w0, 1.0, 1e-12);
  EXPECT_NEAR(w1, 0.0, 1e-12);
  EXPECT_NEAR(w2, 0.0, 1e-12);
  double page[3] = {9, 9, 9};
  TrianglePagePoint(t, w0, w1, w2, page, net.get());
  EXPECT_NEAR(page[0], net->pageVertices[tri.corners[0]].x, 1e-6);
  EXPECT_NEAR(page[1], net->pageVertices[tri.corners[0]].y, 1e-6);
  EXPECT_EQ(page[2], 0.0);
  // A triangle that is not in the net gives the page origin.
  TrianglePagePoint(net->triangleCount, 0.2, 0.3, 0.5, page, net.get());
  EXPECT_EQ(page[0], 0.0);
  EXPECT_EQ(page[1], 0.0);
}

struct IntersectCase {
  const char* name;
  Vec3 origin, direction;
  int32_t hit;
  double t, u, v;
};

TEST(RayTriangleIntersect, LinesThroughBothWindingsAndAlongThePlane) {
  const Vec3 q0 = {0, 0, 1}, q1 = {1, 0, 1}, q2 = {0, 1, 1};
  const IntersectCase cases[] = {
      {"through the inside", {0, 0, 0}, {0.25, 0.5, 1.0}, 1, 1.0, 0.25, 0.5},
      {"the whole line counts", {0, 0, 0}, {-0.25, -0.5, -1.0}, 1, -1.0, 0.25, 0.5},
      {"at corner q0", {0, 0, 0}, {0, 0, 1}, 1, 1.0, 0.0, 0.0},
      {"outside past q1", {0, 0, 0}, {0.8, 0.8, 1.0}, 0, 0.0, 0.0, 0.0},
      {"left of q0", {0, 0, 0}, {-0.1, 0.5, 1.0}, 0, 0.0, 0.0, 0.0},
      {"in the plane", {0, 0, 1}, {1, 1, 0}, 0, 0.0, 0.0, 0.0},
      {"from an origin off the centre", {0.5, 0.25, 3.0}, {0, 0, -1}, 1, 2.0, 0.5, 0.25},
  };
  for (const IntersectCase& c : cases) {
    for (bool flip : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (flip ? " (wound the other way)" : ""));
      double t = 7, u = 7, v = 7;
      // The other winding swaps the roles of q1 and q2.
      const int32_t hit = flip ? RayTriangleIntersect(c.origin, c.direction, q0, q2, q1, t, v, u)
                               : RayTriangleIntersect(c.origin, c.direction, q0, q1, q2, t, u, v);
      EXPECT_EQ(hit, c.hit);
      EXPECT_NEAR(t, c.t, 1e-12);
      EXPECT_NEAR(u, c.u, 1e-12);
      EXPECT_NEAR(v, c.v, 1e-12);
    }
  }
}

// The cone test takes a triangle wound clockwise seen from the origin's
// far side along the ray, boundaries included; degenerate triangles take
// no ray at all.
TEST(RayThroughTriangleCone, SidesBoundariesAndDegenerateTriangles) {
  // Counter-clockwise seen from outside (from +z).
  const Vec3 a = {1, 0, 1}, b = {0, 1, 1}, c = {-1, -1, 1};
  EXPECT_FALSE(RayThroughTriangleCone(a, b, c, {0, 0, 1}));
  EXPECT_TRUE(RayThroughTriangleCone(a, b, c, {0, 0, -1}));
  EXPECT_TRUE(RayThroughTriangleCone(c, b, a, {0, 0, 1}));
  EXPECT_TRUE(RayThroughTriangleCone(c, b, a, {0.5, 0.5, 1}));  // on the edge a-b
  EXPECT_TRUE(RayThroughTriangleCone(c, b, a, a));               // at a corner
  EXPECT_FALSE(RayThroughTriangleCone(c, b, a, {2, 2, 1}));
  EXPECT_FLOAT_EQ(NegTripleProduct({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), -1.0f);
  const Vec3 zero = {0, 0, 0};
  const Vec3 degenerate[][3] = {{a, a, a}, {a, a, b}, {zero, zero, zero}, {zero, a, b}, {a, {2, 0, 2}, b}};
  const Vec3 rays[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 1}, {-1, 0, -1}, {0.5, 0.5, 1}, {1, -1, 0}, {-1, 1, 0}};
  for (const auto& tri : degenerate)
    for (const Vec3& d : rays) EXPECT_FALSE(RayThroughTriangleCone(tri[0], tri[1], tri[2], d));
}
