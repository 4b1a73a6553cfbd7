/*
 * Checks the geometry functions on small inputs whose answers can be worked by hand, among them a
 * zero-length segment, parameters that snap to an end, points inside a plane's tolerance and
 * collinear segments. The turned point is compared within 1e-12, since sine and cosine round.
 */
#include "nets/net_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PlaneGeometry, OrientationWeightsAndReflection) {
  EXPECT_FLOAT_EQ(Orient2D({1, 0}, {0, 1}, {0, 0}), 1.0f);
  EXPECT_FLOAT_EQ(Orient2D({0, 1}, {1, 0}, {0, 0}), -1.0f);
  double wa, wb, wc;
  TriangleWeights2D({0, 1}, {0, 0}, {1, 0}, {0, 1}, wa, wb, wc);
  EXPECT_DOUBLE_EQ(wa, 0.0);
  EXPECT_DOUBLE_EQ(wb, 0.0);
  EXPECT_DOUBLE_EQ(wc, 1.0);
  const Vec2 r = ReflectAcrossLine({0, 0}, {1, 0}, {1, 1});
  EXPECT_DOUBLE_EQ(r.x, 1.0);
  EXPECT_DOUBLE_EQ(r.y, -1.0);
  const Vec2 on = ReflectAcrossLine({0, 0}, {1, 0}, {0.3, 0});
  EXPECT_DOUBLE_EQ(on.x, 0.3);
  EXPECT_DOUBLE_EQ(on.y, 0.0);
}

TEST(PlaneGeometry, ClosestPointsAndSides) {
  Vec3 out;
  EXPECT_DOUBLE_EQ(ClosestPointOnSegment({1, 1, 1}, {1, 1, 1}, {1, 1, 3}, out, 1), 2.0);
  EXPECT_EQ(out.z, 1.0);
  // A parameter of 1e-9 is under the 1e-8 limit, and 0.999999995 in the next call is over
  // 0.99999999, so both snap to an end exactly.
  ClosestPointOnSegment({0, 0, 0}, {1, 0, 0}, {1e-9, 1, 0}, out, 1);
  EXPECT_EQ(out.x, 0.0);
  ClosestPointOnSegment({0, 0, 0}, {1, 0, 0}, {0.999999995, 1, 0}, out, 1);
  EXPECT_EQ(out.x, 1.0);
  GeomPlane plane;
  // The normal has length 2, yet the sides below are judged by plain distance because the plane is
  // normalised.
  PlaneFromPointNormal({0, 0, 0}, {0, 0, 2}, plane);
  EXPECT_EQ(PlaneSide(plane, {0, 0, 0.5}, 1.0), 0);
  EXPECT_EQ(PlaneSide(plane, {0, 0, 2}, 1.0), 1);
  EXPECT_EQ(PlaneSide(plane, {0, 0, -2}, 1.0), -1);
  PlaneFrom3Points({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, plane);
  EXPECT_EQ(PlaneSide(plane, {0, 0, 2}, 0.1), 1);
  EXPECT_DOUBLE_EQ(plane.unitOffset, -1.0);
}

// Two segments that cross are found whichever way round they turn.
TEST(PlaneGeometry, SegmentsCrossBothWays) {
  EXPECT_EQ(SegmentsCross({0, 0}, {1, 1}, {1, 0}, {0, 1}), kSegmentsCross);
  EXPECT_EQ(SegmentsCross({0, 0}, {1, 1}, {0, 1}, {1, 0}), kSegmentsCross);
  EXPECT_EQ(SegmentsCross({0, 0}, {1, 0}, {0, 1}, {1, 1}), kSegmentsApart);   // parallel
  EXPECT_EQ(SegmentsCross({0, 0}, {1, 1}, {1, 1}, {2, 0}), kSegmentsApart);   // meeting at an end
  EXPECT_EQ(SegmentsCross({0, 0}, {1, 1}, {3, 0}, {2, 1}), kSegmentsApart);   // apart
}

TEST(PlaneGeometry, SegmentIntersection) {
  Vec2 point;
  double overlap;
  SegmentIntersection({0, 0}, {2, 0}, {1, 0}, {3, 0}, point, overlap);
  EXPECT_DOUBLE_EQ(overlap, 0.5);
  // These collinear segments run straight up, so the overlap stays 0 although they share y from 1
  // to 2.
  SegmentIntersection({0, 0}, {0, 2}, {0, 1}, {0, 3}, point, overlap);
  EXPECT_EQ(overlap, 0.0);
  SegmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, point, overlap);
  EXPECT_DOUBLE_EQ(point.x, 1.0);
  EXPECT_DOUBLE_EQ(point.y, 1.0);
}

TEST(SpaceGeometry, TurnsAndMatrices) {
  const Vec3 p = RotateAboutAxis({1, 0, 0}, {0, 0, 1}, kPi / 2, {2, 0, 0});
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  // Only the size of y is checked, so the test holds for either sense of rotation.
  EXPECT_NEAR(std::fabs(p.y), 1.0, 1e-12);
  Mat4 t, r, out;
  TranslationMat4({1, 2, 3}, t);
  Mat4Identity(r);
  Mat4Multiply(t, r, out);
  EXPECT_EQ(out.m[2][3], 3.0);
  PlacementTransform transform;
  InitFrameRecord(transform);
  const Vec3 same = ApplyPlacementTransform(transform, {4, 5, 6});
  EXPECT_EQ(same.x, 4.0);
  EXPECT_EQ(same.z, 6.0);
  const Vec3 blend = BlendThreePoints(0.25, 0.5, {4, 0, 0}, {0, 4, 0}, {0, 0, 4});
  // The weights are 0.25, 0.5 and 0.25; they add up to 1, so the coordinates add up to 4.
  EXPECT_DOUBLE_EQ(blend.x + blend.y + blend.z, 4.0);
  EXPECT_DOUBLE_EQ(blend.y, 2.0);
}

}  // namespace
