// Ray casts against the faces of built nets, as the soccer input casts
// them: along the negated direction, through the lookup's sweep of every
// triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nets/poly_net.h"

namespace {

struct Cast {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  FaceLookup lookup = {};

  Cast(int32_t shape, uint32_t mode) {
    InitNet(net.get());
    SetNetParams(net.get(), 0.75f, 0.165f);
    BuildNet(net.get(), shape, mode, kFitToPage, 0.0, nullptr, 1);
    InitGeomList(&lookup.sweep);
    lookup.lastTriangle = 0;
    lookup.previousTriangle = -1;
    BuildFaceSweep(net.get(), 0.0f, 0.0f, -1, 0.0f, &lookup, 0.0f, 1.0f, 0);
  }
  ~Cast() { FreeFaceSweeps(&lookup, nullptr); }
};

// The mean of a triangle's corner directions.
void Centre(const NetTriangle& tri, double out[3]) {
  for (int32_t i = 0; i < 3; ++i)
    out[i] = (tri.cornerDirections[0][i] + tri.cornerDirections[1][i] + tri.cornerDirections[2][i]) / 3.0;
}

// Every face triangle of the cube, the icosahedron and the soccer ball is
// hit by the ray against its centre direction, whatever was hit last, and
// the weights give back the centre; tab triangles are never hit.
TEST(RayCast, TheNegatedCentreOfEachTriangleHitsItsFace) {
  for (const int32_t shape : {18, 23, 2}) {
    Cast cast(shape, kNetModeWhole);
    const PolyNet& net = *cast.net;
    int32_t faces = 0;
    for (int32_t t = 0; t < net.triangleCount; ++t) {
      const NetTriangle& tri = net.triangles[t];
      if (tri.extra) continue;
      ++faces;
      double centre[3], ray[3];
      Centre(tri, centre);
      for (int32_t i = 0; i < 3; ++i) ray[i] = -centre[i];
      uint8_t outside = 1;
      double w0 = 0.0, w1 = 0.0, w2 = 0.0;
      RayCastFacesWeights(ray, &net, &outside, &cast.lookup, &w0, &w1, &w2);
      ASSERT_EQ(outside, 0) << "shape " << shape << " triangle " << t;
      const int32_t hit = cast.lookup.lastTriangle;
      EXPECT_FALSE(net.triangles[hit].extra);
      EXPECT_EQ(net.triangles[hit].placedFace, tri.placedFace) << "shape " << shape << " triangle " << t;
      if (hit != t) continue;
      EXPECT_NEAR(w0, 1.0 / 3.0, 1e-9);
      EXPECT_NEAR(w1, 1.0 / 3.0, 1e-9);
      EXPECT_NEAR(w2, 1.0 / 3.0, 1e-9);
      double page[3];
      TrianglePagePoint(t, w0, w1, w2, page, &net);
      const PageVertex* p = net.pageVertices;
      EXPECT_NEAR(page[0], (p[tri.corners[0]].x + p[tri.corners[1]].x + p[tri.corners[2]].x) / 3.0, 1e-6);
      EXPECT_NEAR(page[1], (p[tri.corners[0]].y + p[tri.corners[1]].y + p[tri.corners[2]].y) / 3.0, 1e-6);
    }
    EXPECT_GT(faces, 5);
  }
}

// A hit at a corner weighs that corner alone, and the page point is the
// corner's.
TEST(RayCast, AHitAtACornerIsThatCorner) {
  Cast cast(19, kNetModeSolid);
  const PolyNet& net = *cast.net;
  const NetTriangle& tri = net.triangles[0];
  const double* corner = tri.cornerDirections[0];
  const double origin[3] = {0.0, 0.0, 0.0};
  double t = 0.0, u = -1.0, v = -1.0;
  ASSERT_EQ(RayTriangleIntersect(origin, corner, tri.cornerDirections[0], tri.cornerDirections[1],
                                 tri.cornerDirections[2], t, u, v),
            1);
  EXPECT_NEAR(u, 0.0, 1e-12);
  EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_NEAR(t, 1.0, 1e-12);
  double page[3];
  TrianglePagePoint(0, 1.0 - u - v, u, v, page, &net);
  EXPECT_NEAR(page[0], net.pageVertices[tri.corners[0]].x, 1e-6);
  EXPECT_NEAR(page[1], net.pageVertices[tri.corners[0]].y, 1e-6);
}

TEST(RayCast, ALineInTheTrianglesPlaneMisses) {
  const double q0[3] = {1, 0, 0}, q1[3] = {0, 1, 0}, q2[3] = {0, 0, 1};
  const double origin[3] = {1, 0, 0}, along[3] = {-1, 1, 0};
  double t = 0.0, u = 0.0, v = 0.0;
  EXPECT_EQ(RayTriangleIntersect(origin, along, q0, q1, q2, t, u, v), 0);
}

// The cone accepts a ray through a triangle wound clockwise seen from
// outside, its edges included, and not the opposite ray.
TEST(RayCast, TheConeTestTakesItsBoundaries) {
  const double a[3] = {1, 0, 0}, b[3] = {0, 0, 1}, c[3] = {0, 1, 0};
  const double inside[3] = {1, 1, 1}, opposite[3] = {-1, -1, -1}, onEdge[3] = {1, 0, 1};
  EXPECT_TRUE(RayThroughTriangleCone(a, b, c, inside));
  EXPECT_FALSE(RayThroughTriangleCone(a, b, c, opposite));
  EXPECT_TRUE(RayThroughTriangleCone(a, b, c, onEdge));
  EXPECT_FALSE(RayThroughTriangleCone(a, c, b, inside));
}

// A net without triangles answers outside for every direction.
TEST(RayCast, AnEmptyNetIsAMiss) {
  Cast cast(22, kNetModeWhole);
  const double ray[3] = {0.0, 0.0, 1.0};
  uint8_t outside = 0;
  RayCastFaces(ray, cast.net.get(), &outside, &cast.lookup);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(cast.lookup.hit, 0);
  EXPECT_EQ(cast.lookup.onTab, 0);
}

}  // namespace
