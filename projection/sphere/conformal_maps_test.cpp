#include "platform/test_folder.h"
#include "projection/sphere/conformal_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

void ExpectVecNear(const Vec3& got, const Vec3& want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

std::vector<Vec3> SampleDirections(int count, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> n;
  std::vector<Vec3> dirs;
  for (int i = 0; i < count; ++i) {
    Vec3 v{n(gen), n(gen), n(gen)};
    Normalize3d(v);
    dirs.push_back(v);
  }
  return dirs;
}

// The conformal power in polar terms, independent of the chart code: about
// the nearer pole of the y axis, the chart radius tan(theta / 2) goes to its
// 1/P-th power and the azimuth (from +z towards -x) is divided by P.
Vec3 PowerAboutY(const Vec3& v, double P) {
  const double sign = v.y > 0 ? 1.0 : -1.0;
  const double theta = std::acos(std::fabs(v.y));
  const double phi = std::atan2(-v.x, v.z);
  const double rho = std::pow(std::tan(theta / 2), 1.0 / P);
  const double theta2 = 2 * std::atan(rho);
  const double phi2 = phi / P;
  return {-std::sin(theta2) * std::sin(phi2), sign * std::cos(theta2), std::sin(theta2) * std::cos(phi2)};
}

}  // namespace

TEST(Stereographic, ChartPointsAndClosedForm) {
  Vec3 v;
  InverseStereographic({0, 0}, v);
  ExpectVecNear(v, {0, 0, 1}, 0);
  InverseStereographic({1, 0}, v);
  ExpectVecNear(v, {-1, 0, 0}, 1e-15);

  Complex q{5, 5};
  EXPECT_TRUE(Stereographic({0, 0, -1}, q));
  EXPECT_EQ(q.re, 0.0);
  EXPECT_EQ(q.im, 0.0);
  EXPECT_FALSE(Stereographic({0, 0, 1}, q));
  EXPECT_EQ(q.re, 0.0);
  EXPECT_EQ(q.im, 0.0);

  for (const Complex& p : {Complex{0.3, -0.2}, Complex{-2.0, 1.5}, Complex{0.0, 7.0}}) {
    const double r2 = p.re * p.re + p.im * p.im;
    InverseStereographic(p, v);
    ExpectVecNear(v, {-2 * p.re / (1 + r2), -2 * p.im / (1 + r2), (1 - r2) / (1 + r2)}, 1e-15);
    Complex back;
    EXPECT_FALSE(Stereographic(v, back));
    EXPECT_NEAR(back.re, p.re, 1e-12);
    EXPECT_NEAR(back.im, p.im, 1e-12);
  }
  for (const Vec3& d : SampleDirections(100, 11)) {
    Complex c;
    Stereographic(d, c);
    Vec3 back;
    InverseStereographic(c, back);
    ExpectVecNear(back, d, 1e-9);
  }
}

// The chart against PROJ's polar stereographic on a sphere of radius 1/2
// (lat_0 = 90): a point of longitude lon and latitude lat is the direction
// (-cos lat sin lon, cos lat cos lon, sin lat), +z the pole.
TEST(Stereographic, AgreesWithProjPolarStereographic) {
#ifdef _WIN32
  GTEST_SKIP() << "PROJ is not available on this platform";
#else
  if (std::system("command -v proj >/dev/null 2>&1") != 0) GTEST_SKIP() << "proj not installed";
  const std::filesystem::path dir = TestFolder();
  const std::filesystem::path input = dir / "lonlat.txt";
  struct Point {
    double lon, lat;
  };
  std::vector<Point> points;
  for (int lat = -80; lat <= 90; lat += 10)
    for (int lon = -180; lon < 180; lon += 30) points.push_back({lon + 0.25, lat - 0.125});
  {
    std::ofstream out(input);
    out.precision(17);
    for (const Point& p : points) out << p.lon << " " << p.lat << "\n";
  }
  const std::string command =
      "proj -f %.15f +proj=stere +lat_0=90 +R=0.5 < '" + input.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<Complex> projected;
  double x, y;
  while (std::fscanf(pipe, "%lf %lf", &x, &y) == 2) projected.push_back({x, y});
  pclose(pipe);
  ASSERT_EQ(projected.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const double lon = points[i].lon * kPi / 180, lat = points[i].lat * kPi / 180;
    const Vec3 d{-std::cos(lat) * std::sin(lon), std::cos(lat) * std::cos(lon), std::sin(lat)};
    Complex q;
    EXPECT_FALSE(Stereographic(d, q));
    const double scale = 1.0 + std::hypot(q.re, q.im);
    EXPECT_NEAR(q.re, projected[i].re, 1e-10 * scale) << points[i].lon << " " << points[i].lat;
    EXPECT_NEAR(q.im, projected[i].im, 1e-10 * scale) << points[i].lon << " " << points[i].lat;
    Vec3 back;
    InverseStereographic(projected[i], back);
    ExpectVecNear(back, d, 1e-10);
  }
#endif
}

TEST(Perspective, CastsOntoTheFarSide) {
  Vec3 v;
  PerspectiveToSphere(0.3, -0.2, v, 0.5);
  ExpectVecNear(v, {-0.268019, 0.178680, 0.946699}, 1e-6);
  Vec3F f;
  PerspectiveToSphereF(0.3f, -0.2f, f, 0.5f);
  EXPECT_NEAR(f.x, -0.268019f, 1e-6f);
  EXPECT_NEAR(f.y, 0.178680f, 1e-6f);
  EXPECT_NEAR(f.z, 0.946699f, 1e-6f);

  StereoPlaneToSphere(0, 0, v);
  ExpectVecNear(v, {0, 0, 1}, 1e-15);
  // From the south pole, the tangent-plane point (x, y) shows the direction
  // of the chart point (x / 2, y / 2).
  for (const Complex& p : {Complex{0.4, 0.1}, Complex{-3.0, 2.0}, Complex{0.0, -10.0}}) {
    StereoPlaneToSphere(p.re, p.im, v);
    Vec3 want;
    InverseStereographic({p.re / 2, p.im / 2}, want);
    ExpectVecNear(v, want, 1e-12);
    StereoPlaneToSphereF(static_cast<float>(p.re), static_cast<float>(p.im), f);
    EXPECT_NEAR(f.x, want.x, 1e-5);
    EXPECT_NEAR(f.y, want.y, 1e-5);
    EXPECT_NEAR(f.z, want.z, 1e-5);
  }
  // From d = -0.5 every ray still meets the sphere, on its far side.
  for (const Complex& p : {Complex{0.0, 0.0}, Complex{5.0, -4.0}, Complex{100.0, 0.0}}) {
    PerspectiveToSphere(p.re, p.im, v, -0.5);
    EXPECT_NEAR(Vec3Length(v), 1.0, 1e-12);
    // Along the ray: v - (0, 0, d) is parallel to (-x, -y, 1 - d).
    const Vec3 ray{-p.re, -p.im, 1.5};
    const Vec3 rel{v.x, v.y, v.z + 0.5};
    Vec3 cross;
    EXPECT_NEAR(Vec3Length(Vec3Cross(cross, ray, rel)), 0.0, 1e-9);
    EXPECT_GT(Vec3Dot(ray, rel), 0.0);
  }
}

TEST(RotationsAboutAxes, TurnThePairsAsComplexNumbers) {
  Vec3 v{1, 0, 0.5};
  RotateAboutZ(v, kPi / 2);
  ExpectVecNear(v, {0, 1, 0.5}, 1e-15);
  Vec3 w{0.5, 0, 1};
  RotateAboutX(w, kPi / 2);
  ExpectVecNear(w, {0.5, 1, 0}, 1e-15);
}

TEST(MobiusShift, MovesEachHemisphereWithinItself) {
  const std::vector<Vec3> dirs = SampleDirections(200, 5);
  for (const Vec3& d : dirs) {
    Vec3 same = d;
    MobiusShift(same, 0.0);
    EXPECT_EQ(std::memcmp(&same, &d, sizeof d), 0);
    for (double t : {0.3, -0.6}) {
      Vec3 moved = d;
      MobiusShift(moved, t);
      EXPECT_NEAR(Vec3Length(moved), 1.0, 1e-12);
      EXPECT_EQ(std::signbit(moved.z), std::signbit(d.z));
      // The shift by -t undoes the shift by t.
      MobiusShift(moved, -t);
      ExpectVecNear(moved, d, 1e-9);
    }
  }
  // The direction whose chart point is i t moves to the pole.
  Vec3 v;
  InverseStereographic({0, 0.4}, v);
  MobiusShift(v, 0.4);
  ExpectVecNear(v, {0, 0, 1}, 1e-12);
}

TEST(StereographicTranslate, AddsToTheChartPoint) {
  Vec3 south{0, 0, -1};
  StereographicTranslate(south, {0.5, 0.5});
  ExpectVecNear(south, {0, 0, -1}, 0);
  Vec3 v;
  InverseStereographic({0.2, -0.3}, v);
  StereographicTranslate(v, {0.5, 0.1});
  Complex q;
  Stereographic(v, q);
  EXPECT_NEAR(q.re, 0.7, 1e-12);
  EXPECT_NEAR(q.im, -0.2, 1e-12);
}

TEST(ConformalPower, IdentityAndKnownValues) {
  for (const Vec3& d : SampleDirections(100, 9)) {
    Vec3 v = d;
    bool flag = false;
    ConformalPower(v, 1.0, flag, 0.0);
    ExpectVecNear(v, d, 1e-12);
    EXPECT_FALSE(flag);
    bool set = true;
    ConformalPower0(v, 1.0, set);
    EXPECT_TRUE(set);  // never cleared here
  }
  Vec3 v{0.42426, 0.56569, 0.70711};
  bool flag = false;
  ConformalPower(v, 0.5, flag, 0.0);
  ExpectVecNear(v, {0.45455, 0.85710, 0.24242}, 2e-5);
  EXPECT_FALSE(flag);
  Vec3 over{-0.42426, 0.56569, -0.70711};
  ConformalPower(over, 0.5, flag, 0.0);
  EXPECT_TRUE(flag);
}

TEST(ConformalPower, AgainstPolarClosedFormAndOverflowRule) {
  for (const Vec3& d : SampleDirections(300, 21)) {
    for (double P : {2.0, 1.0 / 3.0, 0.5, 0.8, 3.0}) {
      Vec3 v = d;
      bool flag = false;
      ConformalPower(v, P, flag, 0.0);
      const double phi = std::atan2(-d.x, d.z);
      if (std::fabs(phi) / P <= kPi) {
        ExpectVecNear(v, PowerAboutY(d, P), 1e-9);
      }
      // Overflow exactly when the azimuth divided by P passes +-pi (the
      // test angle is taken in f32: skip a thin band around the limit).
      if (std::fabs(std::fabs(phi) / P - kPi) > 1e-4) {
        EXPECT_EQ(flag, std::fabs(phi) / P > kPi);
      }
    }
  }
  // On the cut (x = 0, z < 0) the azimuth counts as pi: no overflow at P = 1.
  Vec3 cut{0.0, 0.3, -std::sqrt(1 - 0.09)};
  bool flag = false;
  ConformalPower(cut, 1.0, flag, 0.0);
  EXPECT_FALSE(flag);
}

TEST(ConformalPower, VariantsAndTheShift) {
  const Vec3 d{0.3, -0.5, std::sqrt(1 - 0.34)};
  // With a shift: the power first, then MobiusShift.
  Vec3 a = d, b = d;
  bool fa = false, fb = false;
  ConformalPower(a, 0.7, fa, 0.25);
  ConformalPower(b, 0.7, fb, 0.0);
  MobiusShift(b, 0.25);
  ExpectVecNear(a, b, 0);

  // About z: conjugate by the axis swap.
  Vec3 z = d;
  bool fz = false;
  ConformalPowerYZ(z, 2.0, fz);
  Vec3 swapped{d.x, -d.z, d.y};
  Vec3 want = PowerAboutY(swapped, 2.0);
  ExpectVecNear(z, {want.x, want.z, -want.y}, 1e-9);

  // The f32 form narrows the f64 result.
  Vec3F f{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
  Vec3 wide{f.x, f.y, f.z};
  bool ff = false, fw = false;
  ConformalPowerF(f, 0.5, ff);
  ConformalPower(wide, 0.5, fw, 0.0);
  EXPECT_EQ(f.x, static_cast<float>(wide.x));
  EXPECT_EQ(f.y, static_cast<float>(wide.y));
  EXPECT_EQ(f.z, static_cast<float>(wide.z));
  EXPECT_EQ(ff, fw);
}

TEST(ConformalPower, PlaneFormsMultiplyTheChartAngle) {
  const Complex q{0.3, 0.4};
  Vec3 v;
  bool flag = false;
  PlaneConformalPower(q, 2.0, flag, v, true);
  Vec3 start;
  InverseStereographic(q, start);
  ExpectVecNear(v, PowerAboutY(start, 0.5), 1e-9);

  // A point whose doubled angle passes pi: kept or cleared by keepOverflow.
  Vec3 back;
  InverseStereographic({-0.5, 1.5}, back);
  ASSERT_GT(std::fabs(std::atan2(-back.x, back.z)), kPi / 2);
  bool kept = false, cleared = true;
  PlaneConformalPower({-0.5, 1.5}, 2.0, kept, v, true);
  PlaneConformalPower({-0.5, 1.5}, 2.0, cleared, v, false);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(cleared);

  Vec3F f;
  bool ff = false;
  PlaneConformalPowerF(0.3, 0.4, 2.0, ff, f, true);
  PlaneConformalPower(q, 2.0, flag, v, true);
  EXPECT_EQ(f.x, static_cast<float>(v.x));
  EXPECT_EQ(f.z, static_cast<float>(v.z));
}

TEST(ProjectLagrange, PowerThenChart) {
  Vec3 v{0.2, 0.6, std::sqrt(1 - 0.4)};
  const Vec3 start = v;
  Complex q;
  EXPECT_FALSE(ProjectLagrange(v, q, 2.0));
  ExpectVecNear(v, PowerAboutY(start, 0.5), 1e-9);
  Complex want;
  Stereographic(v, want);
  EXPECT_EQ(q.re, want.re);
  EXPECT_EQ(q.im, want.im);
  // The south pole (on the equator of the power's chart, so it stays put)
  // has no chart image.
  Vec3 south{0, 0, -1};
  EXPECT_TRUE(ProjectLagrange(south, q, 1.0));
}
