#include "projection/sphere/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "projection/sphere/conformal_maps.h"

namespace {

Vec3F Turned(const ViewRotation& r, Vec3F d, int32_t outputId = -1) {
  ApplyRotation3(r, outputId, d);
  return d;
}

void ExpectNear(const Vec3F& got, const Vec3F& want, float tol = 1e-6f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace

TEST(ViewRotation, ZeroAnglesAreTheIdentity) {
  ViewRotation r;
  BuildRotationMatrix(0, 0, 0, r);
  for (const Mat4F* m : {&r.aboutX, &r.aboutY, &r.aboutSpinAxis})
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m->m[i][j], i == j ? 1.0f : 0.0f);
  ExpectNear(r.spinAxis, {0, 0, 1}, 0);
  ExpectNear(r.xAxis, {1, 0, 0}, 0);
  ExpectNear(r.yAxis, {0, 1, 0}, 0);
  ExpectNear(r.zAxis, {0, 0, 1}, 0);
}

// Hand-derived turns: a row vector times the right-handed matrix for t turns
// by -t, so latitude 90 tips the view down onto the north pole.
TEST(ViewRotation, HandDerivedTurns) {
  struct Case {
    float longitude, latitude, spin;
    Vec3F in, out;
  };
  const Case cases[] = {
      {0, 90, 0, {0, 1, 0}, {0, 0, -1}},
      {0, 90, 0, {0, 0, 1}, {0, 1, 0}},
      {0, 90, 0, {1, 0, 0}, {1, 0, 0}},
      {90, 0, 0, {1, 0, 0}, {0, 0, 1}},
      {90, 0, 0, {0, 0, 1}, {-1, 0, 0}},
      {90, 0, 0, {0, 1, 0}, {0, 1, 0}},
      {0, 0, 90, {1, 0, 0}, {0, -1, 0}},  // spin turns about the forward axis
      {0, 0, 90, {0, 0, 1}, {0, 0, 1}},
      {180, 0, 0, {0, 0, 1}, {0, 0, -1}},
      // Latitude 90 then longitude 90: forward goes up and stays up, +x goes
      // to +z; the spin axis is then up, and a spin of 90 takes that +z on
      // to -x.
      {90, 90, 0, {0, 0, 1}, {0, 1, 0}},
      {90, 90, 0, {1, 0, 0}, {0, 0, 1}},
      {90, 90, 90, {1, 0, 0}, {-1, 0, 0}},
      // Latitude -45: forward moves down to the horizon's 45 degrees below.
      {0, -45, 0, {0, 0, 1}, {0, -std::sqrt(0.5f), std::sqrt(0.5f)}},
  };
  for (const Case& c : cases) {
    ViewRotation r;
    BuildRotationMatrix(c.longitude, c.latitude, c.spin, r);
    ExpectNear(Turned(r, c.in), c.out);
  }
}

TEST(ViewRotation, SpinAxisFollowsLatitudeAndLongitude) {
  ViewRotation r;
  BuildRotationMatrix(90, 90, 0, r);
  ExpectNear(r.spinAxis, {0, 1, 0});
  BuildRotationMatrix(90, 0, 0, r);
  ExpectNear(r.spinAxis, {-1, 0, 0});
  // Whatever the angles, spinning leaves the turned forward axis in place.
  for (float lon : {-150.0f, 20.0f, 77.0f}) {
    for (float lat : {-60.0f, 0.0f, 35.0f}) {
      ViewRotation a, b;
      BuildRotationMatrix(lon, lat, 0, a);
      BuildRotationMatrix(lon, lat, 123.0f, b);
      ExpectNear(Turned(b, {0, 0, 1}), Turned(a, {0, 0, 1}), 2e-6f);
      EXPECT_NEAR(std::sqrt(b.spinAxis.x * b.spinAxis.x + b.spinAxis.y * b.spinAxis.y +
                            b.spinAxis.z * b.spinAxis.z),
                  1.0f, 1e-6f);
    }
  }
}

TEST(ViewRotation, DegreesConvertWithSinglePrecisionPi) {
  ViewRotation r;
  BuildRotationMatrix(33.0f, -12.5f, 271.0f, r);
  EXPECT_EQ(r.latitudeRad, -12.5f * 3.1415927f / 180.0f);
  EXPECT_EQ(r.longitudeRad, static_cast<float>(33.0 * static_cast<double>(3.1415927f) / 180.0));
  EXPECT_EQ(r.spinRad, static_cast<float>(271.0 * static_cast<double>(3.1415927f) / 180.0));
  ViewRotation s;
  SetupRotation3(s, r.latitudeRad, r.longitudeRad, r.spinRad);
  ExpectNear(Turned(s, {0.6f, 0, 0.8f}), Turned(r, {0.6f, 0, 0.8f}), 0);
}

TEST(ViewRotation, ConformalRootOutputsAreNotTurnedRigidly) {
  ViewRotation r;
  BuildRotationMatrix(0, 0, 0, r);
  Vec3F d{0.42426f, 0.56569f, 0.70711f};
  for (int32_t id : {134, 142, 143}) {
    Vec3F want = d;
    bool overflow = false;
    ConformalPowerF(want, 0.5, overflow);
    const Vec3F got = Turned(r, d, id);
    ExpectNear(got, want, 0);
    EXPECT_GT(std::fabs(got.y - d.y), 0.1f);
  }
  ExpectNear(Turned(r, d, 1), d, 0);
  ExpectNear(Turned(r, d, -1), d, 0);
}
