#include "projection/sphere/sphere_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "projection/sphere/conformal_maps.h"
#include "projection/sphere/rotation.h"

namespace {

void ExpectVecNear(const Vec3& got, const Vec3& want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

Vec3 RowTimes(const Vec3& v, const Mat4& m) {
  Vec3 out;
  Vec3TimesMat4(v, m, out);
  return out;
}

// Unit vectors spread over the sphere, including the axes.
std::vector<Vec3> SampleDirections() {
  std::vector<Vec3> dirs = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::mt19937 gen(7);
  std::normal_distribution<double> n;
  for (int i = 0; i < 200; ++i) {
    Vec3 v{n(gen), n(gen), n(gen)};
    Normalize3d(v);
    dirs.push_back(v);
  }
  return dirs;
}

void ExpectRotation(const Mat4& m) {
  // Rows orthonormal and determinant +1.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double dot = m.m[i][0] * m.m[j][0] + m.m[i][1] * m.m[j][1] + m.m[i][2] * m.m[j][2];
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9);
    }
  }
  const Vec3 r0{m.m[0][0], m.m[0][1], m.m[0][2]}, r1{m.m[1][0], m.m[1][1], m.m[1][2]},
      r2{m.m[2][0], m.m[2][1], m.m[2][2]};
  EXPECT_NEAR(Vec3Dot(r0, Vec3Cross(r1, r2)), 1.0, 1e-9);
}

}  // namespace

// ---- Equirectangular coordinates ------------------------------------------

TEST(SphereCoordinates, RoundTripOverGridWithPolesAndSeam) {
  for (int iv = 0; iv <= 16; ++iv) {
    for (int iu = 0; iu <= 32; ++iu) {
      const double u = iu / 32.0, v = iv / 16.0;
      Vec3 d;
      UvToVector(u, v, d);
      EXPECT_NEAR(Vec3Length(d), 1.0, 1e-6);
      double u2, v2;
      VectorToUv(d, u2, v2);
      EXPECT_NEAR(v2, v, 1e-6) << u << " " << v;
      if (iv == 0 || iv == 16) continue;  // longitude is undefined at the poles
      // The seam: u = 0 and u = 1 are one meridian; atan2 gives 1 there.
      const double du = std::fabs(u2 - u);
      EXPECT_LT(std::min(du, std::fabs(du - 1.0)), 1e-6) << u << " " << v;
      EXPECT_GE(u2, 0.0);
      EXPECT_LE(u2, 1.0);

      Vec3F f;
      UvToVectorF(static_cast<float>(u), static_cast<float>(v), f);
      float uf, vf;
      VectorToUvF(f, uf, vf);
      EXPECT_NEAR(vf, v, 1e-4);  // the fast arc cosine is good to about 7e-5 rad
      const double duf = std::fabs(uf - u);
      EXPECT_LT(std::min(duf, std::fabs(duf - 1.0)), 1e-5);
    }
  }
}

TEST(SphereCoordinates, AxesAndPoles) {
  float u, v;
  VectorToUvF({0, 1, 0}, u, v);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(u, 0.5f);
  VectorToUvF({0, 0, 1}, u, v);
  EXPECT_EQ(u, 0.5f);
  EXPECT_NEAR(v, 0.49998, 1e-5);
  EXPECT_NE(v, 0.5f);
  VectorToUvF({1, 0, 0}, u, v);
  EXPECT_NEAR(u, 0.75f, 1e-6);

  Vec3F d;
  UvToVectorF(0.5f, 0.5f, d);
  EXPECT_EQ(d.x, 0.0f);
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_EQ(d.z, 1.0f);
  UvToVectorF(0.0f, 0.0f, d);
  EXPECT_NEAR(d.x, 0.0f, 1e-6);
  EXPECT_NEAR(d.y, 1.0f, 1e-6);
  EXPECT_NEAR(d.z, 0.0f, 1e-3);

  // The f64 form clamps a y pushed past the pole back into d and gives 1
  // for the back meridian.
  Vec3 over{0.0, 1.0000001, 0.0};
  double ud, vd;
  VectorToUv(over, ud, vd);
  EXPECT_EQ(over.y, 1.0);
  EXPECT_EQ(vd, 0.0);
  Vec3 under{0.0, -1.0000001, 0.0};
  VectorToUv(under, ud, vd);
  EXPECT_EQ(under.y, -1.0);
  EXPECT_EQ(vd, 1.0);
  Vec3 back{0.0, 0.0, -1.0};
  VectorToUv(back, ud, vd);
  EXPECT_DOUBLE_EQ(ud, 1.0);
  EXPECT_DOUBLE_EQ(vd, 0.5);
}

TEST(SphereCoordinates, TheSineMemoGivesUvToVectorFsBits) {
  // A tile's worth of repeated rows and columns, coordinates that share a
  // slot, +0 and -0, values outside 0..1 and not a number: every answer
  // through the memo has the bits of the direct one, also after the memo's
  // slots were overwritten by other coordinates.
  auto memo = std::make_unique<UvSineMemo>();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> any(-0.25f, 1.25f);
  std::vector<float> coordinates = {0.0f, -0.0f, 0.5f, 1.0f, std::numeric_limits<float>::quiet_NaN()};
  for (int32_t i = 0; i < 300; ++i) coordinates.push_back(any(random));
  auto bits = [](const Vec3F& d) {
    uint32_t b[3];
    std::memcpy(&b[0], &d.x, 4);
    std::memcpy(&b[1], &d.y, 4);
    std::memcpy(&b[2], &d.z, 4);
    return std::vector<uint32_t>(b, b + 3);
  };
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (size_t j = 0; j < coordinates.size(); j += 3) {
      for (size_t i = 0; i < coordinates.size(); ++i) {
        Vec3F direct, remembered;
        UvToVectorF(coordinates[i], coordinates[j], direct);
        UvToVectorF(coordinates[i], coordinates[j], remembered, memo.get());
        ASSERT_EQ(bits(direct), bits(remembered)) << coordinates[i] << " " << coordinates[j];
      }
    }
    std::shuffle(coordinates.begin(), coordinates.end(), random);
  }
  Vec3F direct, unremembered;
  UvToVectorF(0.3f, 0.6f, direct);
  UvToVectorF(0.3f, 0.6f, unremembered, nullptr);
  EXPECT_EQ(bits(direct), bits(unremembered));
}

TEST(SphereCoordinates, FastAcosValuesAndError) {
  EXPECT_EQ(FastAcos(1.0f), 0.0f);
  EXPECT_EQ(FastAcos(0.0f), 1.5707288f);
  EXPECT_NEAR(FastAcos(-1.0f), kPiF, 1e-6);
  EXPECT_TRUE(std::isnan(FastAcos(1.5f)));
  for (int i = -1000; i <= 1000; ++i) {
    const float x = i / 1000.0f;
    EXPECT_NEAR(FastAcos(x), std::acos(x), 8e-5) << x;
  }
}

TEST(SphereCoordinates, Atan2Plus180AndPolar) {
  EXPECT_EQ(Atan2Plus180(0.0f, 0.0f), 1.5707964f);
  EXPECT_EQ(Atan2Plus180(1.0f, 0.0f), 4.712389f);
  EXPECT_NEAR(Atan2Plus180(0.0f, -1.0f), 2.0f * kPiF, 1e-6);
  for (float a : {-2.0f, -0.5f, 0.0f, 0.3f, 1.0f}) {
    for (float b : {-1.5f, -0.2f, 0.4f, 2.0f}) {
      float want = std::atan2(-a, -b);
      if (want < 0.0f) want += 2.0f * kPiF;
      const float got = Atan2Plus180(a, b);
      // atan2 gives 0 where this gives 2 pi (a = 0, b < 0).
      EXPECT_NEAR(std::fmod(got, 2.0f * kPiF), want, 1e-5) << a << " " << b;
      EXPECT_GE(got, 0.0f);
      EXPECT_LE(got, 2.0f * kPiF + 1e-6f);
    }
  }
  for (float t : {0.0f, 0.5f, 2.0f, 3.5f, 6.0f}) {
    float x, y, angle, r;
    XYFromPolar(x, y, t, 2.5f);
    PolarFromXY(x, y, angle, r);
    EXPECT_NEAR(r, 2.5f, 1e-5);
    EXPECT_NEAR(angle, t, 1e-5) << t;
  }
}

// ---- Vectors and normalisers --------------------------------------------------

TEST(SphereVectors, OperationsAndOperandOrder) {
  const Vec3 a{1, 2, 3}, b{-2, 0.5, 4};
  Vec3 out;
  ExpectVecNear(Vec3Sub(out, a, b), {-3, -1.5, 1}, 0);  // b - a
  ExpectVecNear(Vec3Cross(out, {1, 0, 0}, {0, 1, 0}), {0, 0, 1}, 0);
  ExpectVecNear(Vec3Lerp(out, 0.5, a, b), {-0.5, 1.25, 3.5}, 1e-15);
  ExpectVecNear(Vec3Midpoint(out, a, b), {-0.5, 1.25, 3.5}, 1e-15);
  ExpectVecNear(Vec3Add3(out, a, b, a), {0, 4.5, 10}, 1e-15);
  EXPECT_DOUBLE_EQ(Vec3Distance(a, b), std::sqrt(9 + 2.25 + 1));
  ExpectVecNear(Vec3Direction(out, a, b), Vec3ScaleTo(Vec3{-3, -1.5, 1}, 1.0), 1e-15);
  EXPECT_NEAR(Vec3Length(Vec3ScaleTo(a, 2.5)), 2.5, 1e-14);
  ExpectVecNear(Vec3Normalize(out, {0, 0, 0}), {0, 0, 0}, 0);
  Vec3From2D({4, 5}, out);
  ExpectVecNear(out, {4, 5, 0}, 0);
  Vec3FromFloats(out, {0.5f, -1.0f, 2.0f});
  ExpectVecNear(out, {0.5, -1, 2}, 0);
}

TEST(SphereVectors, NormalisersAndTheZeroVector) {
  Vec3 d{0, 0, 0};
  Normalize3d(d);
  ExpectVecNear(d, {0, 0, 1}, 0);
  Vec3 e{0, 0, 0};
  Normalize3dAlt(e);
  ExpectVecNear(e, {0, 0, 1}, 0);
  Vec3F f{0, 0, 0};
  Normalize3fSafe(f);
  EXPECT_EQ(f.z, 1.0f);
  Vec3F g{0, 0, 0};
  Normalize3fSafe2(g);
  EXPECT_EQ(g.z, 1.0f);
  float x = 0, y = 0;
  Normalize2f(x, y);
  EXPECT_TRUE(std::isnan(x));

  Vec3 v{3, 4, 12};
  Normalize3d(v);
  ExpectVecNear(v, {3.0 / 13, 4.0 / 13, 12.0 / 13}, 1e-15);
  // Large and small f32 vectors on both sides of the 0.05 rule.
  for (float s : {100.0f, 1.0f, 0.1f, 1e-3f}) {
    Vec3F a{3 * s, 4 * s, 12 * s}, b = a, c = a;
    Normalize3f(a);
    Normalize3fSafe(b);
    Normalize3fSafe2(c);
    for (const Vec3F& n : {a, b, c}) {
      EXPECT_NEAR(n.x, 3.0 / 13, 1e-6);
      EXPECT_NEAR(n.z, 12.0 / 13, 1e-6);
    }
  }
  float px = 3, py = 4;
  Normalize2f(px, py);
  EXPECT_NEAR(px, 0.6f, 1e-7);
  EXPECT_NEAR(py, 0.8f, 1e-7);
}

// ---- Rotations -------------------------------------------------------------

TEST(SphereRotations, AxisAngleTurnsRowVectorsTheOtherWay) {
  Mat4 m;
  RotationFromAxisAngle({0, 0, 1}, kPi / 2, m);
  ExpectVecNear(RowTimes({1, 0, 0}, m), {0, -1, 0}, 1e-15);
  EXPECT_EQ(m.m[3][3], 1.0);
  EXPECT_EQ(m.m[0][3], 0.0);
  EXPECT_EQ(m.m[3][0], 0.0);
  ExpectRotation(m);
  // As a column-vector matrix it turns (1, 0, 0) to (0, 1, 0).
  EXPECT_NEAR(m.m[1][0], 1.0, 1e-15);

  Mat4F mf;
  RotationFromAxisAngleF({0, 0, 1}, static_cast<float>(kPi / 2), mf);
  Vec3F out;
  Vec3TimesMat4F({1, 0, 0}, mf, out);
  EXPECT_NEAR(out.x, 0.0f, 1e-7);
  EXPECT_NEAR(out.y, -1.0f, 1e-7);
}

TEST(SphereRotations, RotationBetweenTakesAOntoB) {
  const std::vector<Vec3> dirs = SampleDirections();
  for (size_t i = 0; i < dirs.size(); i += 3) {
    for (size_t j = 0; j < dirs.size(); j += 5) {
      Mat4 m;
      Mat4Identity(m);
      RotationBetween(dirs[i], dirs[j], m);
      ExpectVecNear(RowTimes(dirs[i], m), dirs[j], 1e-6);
      ExpectRotation(m);
    }
  }
}

TEST(SphereRotations, RotationBetweenNearlyEqualAndOppositePairs) {
  struct Case {
    Vec3 a, b;
  };
  const double e = 1e-5;
  Vec3 tilted{e, 0, 1};
  Normalize3d(tilted);
  Vec3 tiltedBack{0, -e, -1};
  Normalize3d(tiltedBack);
  const Case cases[] = {
      {{1, 0, 0}, {1, 0, 0}},          // identity
      {{1, 0, 0}, {-1, 0, 0}},         // through (0, 0, 1)
      {{0, 1, 0}, {0, -1, 0}},
      {{0, 0, 1}, {0, 0, -1}},         // opposite on z: the half-turn fallback
      {{0, 0, -1}, {0, 0, 1}},
      {{0, 0, 1}, tilted},             // nearly equal
      {{0, 0, 1}, tiltedBack},         // nearly opposite near z
  };
  for (const Case& c : cases) {
    Mat4 m;
    Mat4Identity(m);
    RotationBetween(c.a, c.b, m);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ASSERT_TRUE(std::isfinite(m.m[i][j]));
    ExpectVecNear(RowTimes(c.a, m), c.b, 1e-6);
    ExpectRotation(m);
  }
  Mat4 same;
  Mat4Identity(same);
  RotationBetween({0, 1, 0}, {0, 1, 0}, same);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(same.m[i][j], i == j ? 1.0 : 0.0, 1e-12);

  Mat4F mf;
  Mat4IdentityF(mf);
  RotationBetweenF({0, 0, 1}, {0, 0, -1}, mf);
  Vec3F out;
  Vec3TimesMat4F({0, 0, 1}, mf, out);
  EXPECT_NEAR(out.z, -1.0f, 1e-6);
}

TEST(SphereRotations, ByAngleTowardAndAboutY) {
  const Vec3 a{1, 0, 0}, b{0, 1, 0};
  Mat4 m;
  RotationBetweenByAngle({2, 0, 0}, {0, 3, 0}, m);
  // A column-vector matrix: M a = b (the transpose as a row operation).
  const Vec3 col{m.m[0][0], m.m[1][0], m.m[2][0]};
  ExpectVecNear(col, b, 1e-15);
  // Parallel inputs give the identity rather than no number.
  RotationBetweenByAngle({0, 0, 1}, {0, 0, 1}, m);
  ExpectVecNear(RowTimes({0.6, 0, 0.8}, m), {0.6, 0, 0.8}, 1e-15);

  Vec3 out;
  RotateToward(a, b, out, 0.0);
  ExpectVecNear(out, a, 0);
  RotateToward(a, b, out, 0.5);
  ExpectVecNear(out, {std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-12);
  RotateToward(a, b, out, 1.0);
  ExpectVecNear(out, b, 1e-12);
  RotateToward(a, a, out, 0.5);  // no angle: stays put
  ExpectVecNear(out, a, 1e-12);

  Vec3 v{0, 0.5, 1};
  RotateAboutY(v, kPi / 2);  // z + i x times i: (z, x) = (0, 1)
  ExpectVecNear(v, {1, 0.5, 0}, 1e-15);

  Mat4 p, q, pq;
  RotationFromAxisAngle({0, 0, 1}, 0.3, p);
  RotationFromAxisAngle({0, 0, 1}, 0.4, q);
  Mat4Identity(pq);
  pq.m[3][3] = 7.0;  // outside the 3 x 3: kept
  MatMul3(p, q, pq);
  Mat4 want;
  RotationFromAxisAngle({0, 0, 1}, 0.7, want);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(pq.m[i][j], want.m[i][j], 1e-15);
  EXPECT_EQ(pq.m[3][3], 7.0);

  Mat4 t;
  Mat4Identity(t);
  t.m[0][3] = 1;
  t.m[1][3] = 2;
  t.m[2][3] = 3;
  t.m[0][1] = 2;
  ExpectVecNear(AffineTransform(t, {1, 1, 1}), {4, 3, 4}, 0);
  Mat4 copy;
  Mat4Copy(copy, t);
  EXPECT_EQ(std::memcmp(&copy, &t, sizeof t), 0);
}

// ---- Geometry ----------------------------------------------------------------

TEST(SphereGeometry, IntersectThreePlanes) {
  Vec3 out{9, 9, 9};
  EXPECT_EQ(IntersectThreePlanes({{1, 0, 0}, 1}, {{0, 1, 0}, 2}, {{0, 0, 1}, 3}, out), 1);
  ExpectVecNear(out, {1, 2, 3}, 1e-15);
  Vec3 n{1, 1, 1};
  Normalize3d(n);
  EXPECT_EQ(IntersectThreePlanes({n, 0}, {{1, 0, 0}, 0.5}, {{0, 1, 0}, -0.25}, out), 1);
  EXPECT_NEAR(Vec3Dot(n, out), 0, 1e-12);
  EXPECT_NEAR(out.x, 0.5, 1e-12);
  EXPECT_NEAR(out.y, -0.25, 1e-12);
  // Two parallel planes: no single point, out untouched.
  Vec3 kept{7, 7, 7};
  EXPECT_EQ(IntersectThreePlanes({{1, 0, 0}, 1}, {{1, 0, 0}, 2}, {{0, 0, 1}, 3}, kept), 0);
  ExpectVecNear(kept, {7, 7, 7}, 0);
}

TEST(SphereGeometry, ClosestPointsOfLines) {
  Vec3 pa, pb;
  double s, t;
  // The x axis and a line parallel to y through (2, *, 1).
  ASSERT_TRUE(ClosestPointsOfLines({0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {2, 1, 1}, pa, pb, s, t));
  ExpectVecNear(pa, {2, 0, 0}, 1e-12);
  ExpectVecNear(pb, {2, 0, 1}, 1e-12);
  EXPECT_NEAR(s, 2.0, 1e-12);
  EXPECT_NEAR(t, 0.5, 1e-12);
  // Parallel lines and a degenerate pair are refused without output.
  Vec3 keep{5, 5, 5};
  EXPECT_FALSE(ClosestPointsOfLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, keep, pb, s, t));
  EXPECT_FALSE(ClosestPointsOfLines({0, 0, 0}, {0, 0, 1e-6}, {0, 1, 0}, {2, 1, 0}, keep, pb, s, t));
  ExpectVecNear(keep, {5, 5, 5}, 0);
}

TEST(SphereGeometry, IntersectRayQuadric) {
  SurfaceHit near, far;
  // Sphere of radius 2 about (1, 0, 0), ray along +x from the far left.
  ASSERT_TRUE(IntersectRayQuadric({{-5, 0, 0}, {1, 0, 0}}, {1, 0, 0}, 2.0, near, &far, kQuadricSphere));
  ExpectVecNear(near.point, {-1, 0, 0}, 1e-12);
  ExpectVecNear(far.point, {3, 0, 0}, 1e-12);
  ExpectVecNear(near.normal, {-1, 0, 0}, 1e-12);
  ExpectVecNear(far.normal, {1, 0, 0}, 1e-12);
  EXPECT_LT(near.point.x, far.point.x);

  ASSERT_TRUE(IntersectRayQuadric({{0, 0, 0}, {0, 0.6, 0.8}}, {0, 0, 0}, 1.0, near, &far, kQuadricSphere));
  ExpectVecNear(near.point, {0, -0.6, -0.8}, 1e-12);  // the near root lies behind the origin
  ExpectVecNear(far.point, {0, 0.6, 0.8}, 1e-12);
  ExpectVecNear(far.normal, {0, 0.6, 0.8}, 1e-12);

  // Unit cylinder about z: the normal has no z part.
  ASSERT_TRUE(IntersectRayQuadric({{0, -1, 0}, {0.5, 1, 2}}, {0, 0, 0}, 1.0, near, &far, kQuadricCylinderZ));
  EXPECT_NEAR(far.point.x * far.point.x + far.point.y * far.point.y, 1.0, 1e-12);
  EXPECT_EQ(far.normal.z, 0.0);
  EXPECT_NEAR(Vec3Length(far.normal), 1.0, 1e-12);
  // Only the far point is wanted by some callers.
  ASSERT_TRUE(IntersectRayQuadric({{0, -1, 0}, {0.5, 1, 2}}, {0, 0, 0}, 1.0, near, nullptr, kQuadricCylinderZ));

  // Misses leave both hits untouched: a line past the sphere, a line parallel
  // to the cylinder's axis (inside or outside it) and no direction at all.
  const SurfaceHit sentinel{{42, 42, 42}, {42, 42, 42}};
  struct Miss {
    Ray ray;
    int32_t kind;
  };
  const Miss misses[] = {{{{0, 2, -5}, {0, 0, 1}}, kQuadricSphere},
                         {{{0.5, 0, 0}, {0, 0, 1}}, kQuadricCylinderZ},
                         {{{3, 0, 0}, {0, 0, -1}}, kQuadricCylinderZ},
                         {{{0, 0, 0}, {0, 0, 0}}, kQuadricSphere}};
  for (const Miss& m : misses) {
    SurfaceHit h1 = sentinel, h2 = sentinel;
    EXPECT_FALSE(IntersectRayQuadric(m.ray, {0, 0, 0}, 1.0, h1, &h2, m.kind));
    EXPECT_EQ(std::memcmp(&h1, &sentinel, sizeof h1), 0);
    EXPECT_EQ(std::memcmp(&h2, &sentinel, sizeof h2), 0);
  }
}

TEST(SphereGeometry, IsNan) {
  EXPECT_EQ(IsNanF(std::numeric_limits<float>::quiet_NaN()), 1);
  EXPECT_EQ(IsNanF(1.0f), 0);
  EXPECT_EQ(IsNanD(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(IsNanD(1e300), 0);  // infinite as f32, but a number
}

// ---- Utilities -----------------------------------------------------------------

TEST(SphereUtilities, BiasAndGain) {
  EXPECT_EQ(Bias(0.0f, 0.3f), 0.0f);
  for (float b : {0.1f, 0.3f, 0.5f, 0.8f}) {
    EXPECT_NEAR(Bias(0.5f, b), b, 1e-6);
    EXPECT_NEAR(Bias(1.0f, b), 1.0f, 1e-7);
  }
  EXPECT_NEAR(Bias(0.25f, 0.5f), 0.25f, 1e-7);
  for (float g : {0.1f, 0.5f, 0.9f}) {
    EXPECT_EQ(Gain(0.0005f, g), 0.0f);
    EXPECT_EQ(Gain(0.9995f, g), 1.0f);
    EXPECT_NEAR(Gain(0.5f, g), 0.5f, 1e-6);
    // Point symmetric about (0.5, 0.5).
    EXPECT_NEAR(Gain(0.2f, g) + Gain(0.8f, g), 1.0f, 1e-6);
  }
  EXPECT_NEAR(Gain(0.25f, 0.5f), 0.25f, 1e-6);  // g = 0.5 is the straight line
}

TEST(SphereUtilities, FitSizeToMaxAndKeepAspect) {
  struct Case {
    int32_t w, h, n, wantW, wantH;
  };
  const Case cases[] = {
      {4000, 3000, 500, 500, 375},
      {1, 1000, 2, 1, 2},  // the width is raised to 1
      {3000, 4000, 300, 225, 300},
      {0, 0, 300, 1, 1},
      {100, 50, 0, 100, 50},   // n <= 0 changes nothing
      {100, 50, -3, 100, 50},
      // w * n exceeds 32 bits: the products are taken in 64 bits.
      {300000, 200000, 30000, 30000, 20000},
  };
  for (const Case& c : cases) {
    int32_t w = c.w, h = c.h;
    FitSizeToMax(w, h, c.n);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " to " << c.n;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " to " << c.n;
  }

  int32_t w = 0, h = 480;
  KeepAspect(4, 3, w, h, false);
  EXPECT_EQ(w, 640);
  w = 1001;
  KeepAspect(4, 3, w, h, true);
  EXPECT_EQ(h, 750);  // 3003 / 4 truncated
  w = 5;
  h = 6;
  KeepAspect(4, 0, w, h, false);  // zero divisor: nothing
  KeepAspect(0, 3, w, h, true);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 6);
  h = -7;
  KeepAspect(1, 2, w, h, false);
  EXPECT_EQ(w, -3);  // quotients truncate toward zero
}

TEST(SphereUtilities, QuickSortByKeyCarriesPayload) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> keyDist(-20, 20);
  for (int n : {1, 2, 3, 7, 64, 301}) {
    std::vector<float> keys(n);
    std::vector<uint64_t> payload(n);
    for (int i = 0; i < n; ++i) {
      keys[i] = static_cast<float>(keyDist(gen)) / 4.0f;  // many equal keys
      payload[i] = (static_cast<uint64_t>(i) << 32) | static_cast<uint32_t>(keys[i] * 4.0f + 100);
    }
    QuickSortByKey(keys.data(), payload.data(), 0, n - 1);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    std::vector<bool> seen(n, false);
    for (int i = 0; i < n; ++i) {
      // Each payload still sits beside its own key, and none is lost.
      EXPECT_EQ(static_cast<uint32_t>(payload[i]), static_cast<uint32_t>(keys[i] * 4.0f + 100));
      const uint64_t original = payload[i] >> 32;
      ASSERT_LT(original, static_cast<uint64_t>(n));
      EXPECT_FALSE(seen[original]);
      seen[original] = true;
    }
  }
  // A sub-range only.
  float keys[] = {5, 4, 3, 2, 1};
  uint64_t payload[] = {0, 1, 2, 3, 4};
  QuickSortByKey(keys, payload, 1, 3);
  const float want[] = {5, 2, 3, 4, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(keys[i], want[i]);
  EXPECT_EQ(payload[1], 3u);
  // lo >= hi does nothing.
  QuickSortByKey(keys, payload, 3, 3);
  QuickSortByKey(keys, payload, 4, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(keys[i], want[i]);
}

// The per-point routines give one set of bits on every target (their
// elementary functions are the project's own, and no multiply-add is fused).
// The fingerprint was taken on one target; any value computed differently on
// another fails.
TEST(SphereCoordinates, SameBitsOnEveryTarget) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= c[i];
      h *= 1099511628211ull;
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const float u = static_cast<float>(i % 200) / 199.0f, v = static_cast<float>(i / 200) / 99.0f;
    Vec3F d;
    UvToVectorF(u, v, d);
    mix(&d, sizeof d);
    float uu, vv;
    VectorToUvF(d, uu, vv);
    mix(&uu, sizeof uu);
    mix(&vv, sizeof vv);
    ViewRotation r;
    BuildRotationMatrix(u * 360.0f - 180.0f, v * 180.0f - 90.0f, static_cast<float>(i) * 0.37f, r);
    ApplyRotation3(r, i % 3 == 0 ? 134 : -1, d);
    mix(&d, sizeof d);
    Vec3 w;
    UvToVector(u, v, w);
    double ud, vd;
    VectorToUv(w, ud, vd);
    mix(&w, sizeof w);
    mix(&ud, sizeof ud);
    bool overflow = false;
    ConformalPower(w, 0.6, overflow, 0.2);
    mix(&w, sizeof w);
    Complex c{w.x, w.z}, p;
    ComplexPowReal(p, c, 1.0 / 3.0);
    mix(&p, sizeof p);
    const float g = Gain(u, 0.3f) + Bias(v, 0.7f) + FastAcos(d.y);
    mix(&g, sizeof g);
  }
  EXPECT_EQ(h, 0xb04e26d8563c19a2ull) << std::hex << h;
}
