#include "projection/input_projections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "nets/poly_net.h"
#include "platform/elementary_math.h"
#include "projection/lazy_tables.h"
#include "projection/projection_names.h"

namespace {

struct Mapped {
  float u, v;
  uint8_t outside;
  int32_t imageIndex, region;
  float weight;
};

Vec3F Unit(float x, float y, float z) {
  Vec3F d = {x, y, z};
  const float len = std::sqrt(x * x + y * y + z * z);
  d.x /= len;
  d.y /= len;
  d.z /= len;
  return d;
}

// The direction of a geographic longitude and latitude (degrees): east is to
// the right of an equirectangular image, that is toward -x.
Vec3F FromLonLat(double lonDeg, double latDeg) {
  const double lon = lonDeg * kPi / 180.0;
  const double lat = latDeg * kPi / 180.0;
  return {static_cast<float>(-std::cos(lat) * std::sin(lon)), static_cast<float>(std::sin(lat)),
          static_cast<float>(std::cos(lat) * std::cos(lon))};
}

class InputProjections : public ::testing::Test {
 protected:
  void SetUp() override { MarkLazyTable(mollweide_); }
  Mapped Map(int32_t id, const Vec3F& d, int32_t flip = 0, float aspect = 1.0f) {
    InputPoint p;
    p.inputWeight = -5.0f;
    ProjectToInput({id, flip, aspect, mollweide_, nullptr, nullptr}, d, p);
    return {p.u, p.v, p.outside, p.imageIndex, p.region, p.inputWeight};
  }
  float mollweide_[kLazyTableSize];
};

struct Case {
  int32_t id;
  Vec3F d;
  float u, v;
  int32_t region;
  uint8_t outside;
};

TEST_F(InputProjections, HandDerivedPoints) {
  const float s2 = std::sqrt(0.5f);
  const Case cases[] = {
      {1, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {1, {1, 0, 0}, 0.25f, 0.5f, 2, 0},  // +x lies left of the centre
      {1, {0, 1, 0}, 0.5f, 0.0f, 2, 0},
      {2, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {2, {1, 0, 0}, 1.0f - (s2 * 0.5f + 0.5f), 0.5f, 2, 0},
      {3, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {3, {0, 0, -1}, 1.0f, 0.5f, 2, 0},  // the rim of the polar disc
      {4, {1, 0, 0}, 0.0f, 0.5f, 2, 0},   // z = 0 is still inside
      {4, Unit(1, 0, -0.001f), -1, -1, 2, 1},
      {5, Unit(0, 0.5f, 0.8660254f), 0.5f, 0.5f - 0.57735f * 0.125f, 2, 0},
      {5, {0, 1, 0}, -1, -1, 2, 1},
      {7, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {7, {-1, 0, 0}, 0.75f, 0.5f, 3, 0},
      {8, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {8, {0, 0, -1}, -1, -1, 2, 1},
      {9, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {10, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {10, Unit(0.9797959f, 0, 0.2f), 0.0f, 0.0f, 2, 1},
      {10, Unit(0.9f, 0, 0.4f), -1, -1, -1, 1},
      {11, {0, 0, 1}, 0.5f, 0.5f, 4, 0},
      {11, {0, -1, 0}, 0.5f, 0.5f, 3, 0},
      {13, {1, 0, 0}, 0.0f, 0.5f, 2, 0},
      {13, {-1, 0, 0}, 1.0f, 0.5f, 2, 0},
      {13, {0, 0, -1}, -1, -1, 2, 1},
      {14, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {14, {0, 0, -1}, -1, -1, 2, 1},
      {15, Unit(0.001f, 0, 1), 0.5f - 0.00025f, 0.5f, 2, 0},
      {15, {0, 0, -1}, -1, -1, 2, 1},
      {16, FromLonLat(15, 0), 0.5f, 0.5f, 2, 0},  // the strip's centre, toward -x
      {16, FromLonLat(-40, 0), -1, -1, 2, 1},
      {17, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {17, {0, 1, 0}, 0.5f, 0.0f, 2, 0},
      {20, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {21, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {22, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {23, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {24, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {24, {0, -1, 0}, 0.5f, 1.0f, 2, 0},
      {26, {0, 1, 0}, 0.25f, 0.5f, 3, 0},   // zenith: left square
      {26, {0, -1, 0}, 0.75f, 0.5f, 2, 0},  // nadir: right square
      {26, {0, 0, 1}, -1, -1, -1, 1},
      {27, {0, 0, -1}, 0.5f, 0.5f, 1, 0},
      {27, Unit(0.3f, 0.2f, -0.9f), 0.5f + 0.5f / 3.0f, 0.5f - 0.5f * 0.2f / 0.9f, 1, 0},
      {28, Unit(0.3f, 0.2f, -0.9f), 0.5f - 0.5f / 3.0f, 0.5f + 0.5f * 0.2f / 0.9f, 1, 0},
      {33, Unit(0.3f, 0.2f, -0.9f), 0.5f + 0.5f / 3.0f, 0.5f - 0.5f * 0.2f / 0.9f, 1, 0},
      {30, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {31, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {31, Unit(0, 0.5f, 0.8660254f), 0.5f, 0.5f - 0.5f * 1.4307812f * 0.57735f, 2, 0},
      {31, {0, 1, 0}, -1, -1, 2, 1},
      {32, {0, 0, 1}, 0.5f, 0.5f, 2, 0},
      {0, {0, 0, 1}, 0.0f, 0.0f, 2, 0},
      {34, {0, 0, 1}, 0.0f, 0.0f, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input " << c.id << " direction " << c.d.x << ", " << c.d.y
                                      << ", " << c.d.z);
    const Mapped m = Map(c.id, c.d);
    EXPECT_NEAR(m.u, c.u, 2e-4);
    EXPECT_NEAR(m.v, c.v, 2e-4);
    EXPECT_EQ(m.region, c.region);
    EXPECT_EQ(m.outside, c.outside);
    const bool faces = c.id == 27 || c.id == 28 || c.id == 33;
    EXPECT_EQ(m.imageIndex, faces ? m.region - 1 : -1);
  }
}

TEST_F(InputProjections, ASoccerModelWithoutFacesCoversNothing) {
  // The ray from the model's centre hits no face: u = v = 0, outside, and
  // the default region 2 (not the -1 of the other outside rules).
  auto model = std::make_unique<PolyNet>();
  InitNet(model.get());
  FaceLookup lookup = {};
  for (const Vec3F& d : {Vec3F{0, 0, 1}, Vec3F{0, -1, 0}, Unit(0.3f, 0.2f, -0.9f)}) {
    InputPoint p;
    ProjectToInput({29, 0, 1.0f, mollweide_, model.get(), &lookup}, d, p);
    EXPECT_EQ(p.outside, 1);
    EXPECT_EQ(p.u, 0.0f);
    EXPECT_EQ(p.v, 0.0f);
    EXPECT_EQ(p.region, 2);
    EXPECT_EQ(p.imageIndex, -1);
  }
}

TEST_F(InputProjections, FlipMirrorsEveryResultIncludingOutside) {
  const Vec3F front = Unit(0.2f, 0.1f, 1.0f);
  for (int32_t id = 0; id <= 34; ++id) {
    SCOPED_TRACE(id);
    const Mapped plain = Map(id, front);
    const Mapped flipped = Map(id, front, 1);
    EXPECT_FLOAT_EQ(flipped.u, 1.0f - plain.u);
    EXPECT_EQ(flipped.v, plain.v);
    EXPECT_EQ(flipped.outside, plain.outside);
  }
  EXPECT_EQ(Map(4, {0, 0, -1}, 1).u, 2.0f);
  EXPECT_EQ(Map(10, Unit(0.9797959f, 0, 0.2f), 1).u, 1.0f);
}

TEST_F(InputProjections, MercatorKeepsItsPointBeyondTheTopAndBottom) {
  const Mapped m = Map(20, Unit(0, 1, 0.01f));
  EXPECT_EQ(m.outside, 1);
  EXPECT_LT(m.v, 0.0f);
  EXPECT_NEAR(m.u, 0.5f, 1e-6);
}

// The steps that mix f32 and f64 round where the rules say: Mercator's strip
// height A x 2 pi and the spinner's (eu - 0.5) A are f32 products, Hammer's
// denominator and x are formed in f64. Results must match to the bit.
TEST_F(InputProjections, MixedPrecisionStepsRoundWhereTheRulesSay) {
  int32_t compared = 0;
  for (int32_t i = 0; i < 40; ++i) {
    const Vec3F d = FromLonLat(-170.0 + 8.5 * i, -60.0 + 3.1 * i);
    float eu, ev;
    VectorToUvF(d, eu, ev);
    SCOPED_TRACE(::testing::Message() << "eu " << eu << " ev " << ev);

    const float mercatorAspect = 0.75f;
    const double t = PortableTan((ev - 0.5f) * kPiF);
    const double m = PortableLog(t + std::sqrt(t * t + 1.0));
    EXPECT_EQ(Map(20, d, 0, mercatorAspect).v,
              static_cast<float>(m / static_cast<double>(mercatorAspect * 6.2831855f) + 0.5));

    const float phi = static_cast<float>((static_cast<double>(ev) - 0.5) * 3.141592653);
    const float lambda = static_cast<float>((static_cast<double>(eu) - 0.5) * 6.283185307);
    const double c = PortableCos(phi);
    const float s = static_cast<float>(std::sqrt(PortableCos(static_cast<double>(lambda) / 2.0) * c + 1.0));
    const float px = static_cast<float>(PortableSin(static_cast<double>(lambda) / 2.0) * c / s);
    const Mapped hammer = Map(23, d);
    EXPECT_EQ(hammer.u, 0.5f - px * 0.5f);
    EXPECT_EQ(hammer.v, PortableSin(phi) / s * 0.5f + 0.5f);

    const float spinnerAspect = 0.37f;
    const float spun = static_cast<float>(static_cast<double>((eu - 0.5f) * spinnerAspect) / 0.222563115884176 + 0.5);
    const Mapped spinner = Map(32, d, 0, spinnerAspect);
    if (spinner.outside == 0) {
      EXPECT_EQ(spinner.u, 1.0f - spun);
      ++compared;
    }
  }
  EXPECT_GT(compared, 5);
}

TEST_F(InputProjections, ZenithNadirFadesTowardTheBorders) {
  EXPECT_FLOAT_EQ(Map(26, {0, 1, 0}).weight, 1.0f);
  EXPECT_FLOAT_EQ(Map(26, {0, -1, 0}).weight, 1.0f);
  // Near the middle line between the squares and near the top edge.
  EXPECT_LT(Map(26, Unit(-0.99f, 1, 0)).weight, 0.2f);
  EXPECT_LT(Map(26, Unit(0, 1, 0.99f)).weight, 0.1f);
  // Only input 26 writes the weight.
  EXPECT_EQ(Map(1, {0, 0, 1}).weight, -5.0f);
}

TEST_F(InputProjections, StereographicCentreYieldsNoNumber) {
  // The exact centre normalises a zero vector; the per-point mapping turns
  // that into 0.
  const Mapped m = Map(15, {0, 0, 1});
  EXPECT_TRUE(std::isnan(m.u));
  EXPECT_EQ(m.outside, 0);
}

TEST_F(InputProjections, NicolosiCentralMeridianIsStraightAndLinearInLatitude) {
  const Mapped m = Map(14, FromLonLat(0, 30));
  EXPECT_FLOAT_EQ(m.u, 0.5f);
  EXPECT_NEAR(m.v, 0.5f - 30.0f / 180.0f, 3e-3);
  // The hemisphere's rim is the circle of radius 1.
  const Mapped rim = Map(14, FromLonLat(90, 40));
  const float du = rim.u - 0.5f, dv = rim.v - 0.5f;
  EXPECT_NEAR(du * du + dv * dv, 0.25f, 1e-3);
  EXPECT_GT(rim.u, 0.5f);
}

// Every gore is a separate part of the image with an id of its own; the
// central meridian of gore k lies at u = (k + 0.5) / N; the equator gives
// numbers, not NaN.
TEST_F(InputProjections, GoresHaveOneRegionEachAndAFiniteEquator) {
  for (int32_t id : {12, 25}) {
    const int32_t n = id == 25 ? 6 : 12;
    std::set<int32_t> regions;
    for (int32_t k = 0; k < n; ++k) {
      const double lon = -180.0 + (k + 0.5) * 360.0 / n;
      for (double lat : {-60.0, 0.0, 35.0}) {
        SCOPED_TRACE(::testing::Message() << "input " << id << " gore " << k << " lat " << lat);
        const Mapped m = Map(id, FromLonLat(lon, lat));
        EXPECT_EQ(m.outside, 0);
        EXPECT_NEAR(m.u, (k + 0.5f) / n, 2e-4);
        EXPECT_NEAR(m.v, 0.5f - lat / 180.0, 2e-4);
        EXPECT_NE(m.region, -1);
        regions.insert(m.region);
      }
      // Near the gore's edge on the equator the point stays finite.
      const Mapped edge = Map(id, FromLonLat(-180.0 + (k + 0.999) * 360.0 / n, 0));
      EXPECT_FALSE(std::isnan(edge.u));
      EXPECT_FALSE(std::isnan(edge.v));
    }
    EXPECT_EQ(static_cast<int32_t>(regions.size()), n);
  }
  // Radial gores: the southern half is not drawn; the north pole is the
  // centre of the star.
  EXPECT_EQ(Map(19, FromLonLat(10, -30)).outside, 1);
  const Mapped pole = Map(19, FromLonLat(10, 89.99));
  EXPECT_EQ(pole.outside, 0);
  EXPECT_NEAR(pole.u, 0.5f, 1e-3);
  EXPECT_NEAR(pole.v, 0.5f, 1e-3);
  std::set<int32_t> petals;
  for (int32_t k = 0; k < 12; ++k) {
    const Mapped m = Map(19, FromLonLat(-180.0 + (k + 0.5) * 30.0, 45));
    EXPECT_EQ(m.outside, 0);
    EXPECT_NE(m.region, -1);
    petals.insert(m.region);
  }
  EXPECT_EQ(petals.size(), 12u);
  // A direction that is not a number lies in no gore.
  const float nan = std::nanf("");
  for (int32_t id : {12, 19, 25}) {
    const Mapped m = Map(id, {nan, nan, nan});
    EXPECT_EQ(m.outside, 1) << id;
    EXPECT_EQ(m.region, -1) << id;
  }
}

TEST(CubeFaceOf, AxesAndTies) {
  struct FaceCase {
    Vec3F d;
    int32_t face;
  };
  const FaceCase cases[] = {{{0, 0, -1}, 0}, {{-1, 0, 0}, 1}, {{0, -1, 0}, 2}, {{0, 0, 1}, 3},
                            {{1, 0, 0}, 4},  {{0, 1, 0}, 5},  {{1, 0, 1}, 3},  {{1, 1, 0.5f}, 3}};
  for (const FaceCase& c : cases) {
    float a = 9, b = 9;
    EXPECT_EQ(CubeFaceOf(c.d, a, b), c.face);
  }
  float a, b;
  EXPECT_EQ(CubeFaceOf(Unit(0.5f, 0.25f, 1), a, b), 3);
  EXPECT_FLOAT_EQ(a, -0.5f);
  EXPECT_FLOAT_EQ(b, -0.25f);
}

// The map projections against PROJ's forward projections of the same
// longitudes and latitudes, each after the projection's fixed scale and
// offset into the image.
struct ProjReference {
  const char* name;
  double lon, lat, x, y;
};
const ProjReference kProjReference[] = {
#include "projection/proj_reference.inc"
};

struct ProjFit {
  const char* name;
  int32_t input;
  double xScale, yScale;  // u = 0.5 + x / xScale, v = 0.5 - y / yScale
  double tolerance;
};

TEST_F(InputProjections, MapProjectionsMatchProj) {
  const double r2 = std::sqrt(2.0);
  const ProjFit fits[] = {
      {"moll", 7, 4 * r2, 2 * r2, 3e-4},
      {"hammer", 23, 4 * r2, 2 * r2, 2e-4},
      {"wintri", 22, 2 * 2.570796326312263, kPi, 2e-4},
      {"merc", 20, 2 * kPi, 2 * kPi, 2e-4},
      {"lagrng", 21, 4, 4, 2e-4},
      {"cea", 24, 2 * kPi, 2, 2e-4},
      {"ortho", 4, 2, 2, 2e-4},
      {"stere", 15, 4, 4, 2e-4},
      {"ortel", 30, 2 * kPi, kPi, 2e-4},
      {"robin", 17, 0.8487 * 2 * kPi, 2 * 1.3523, 2e-4},
  };
  int32_t compared = 0;
  for (const ProjFit& fit : fits) {
    for (const ProjReference& ref : kProjReference) {
      if (std::strcmp(ref.name, fit.name) != 0) continue;
      // Robinson's table is interpolated linearly here and by a spline in
      // PROJ: they agree at the table's rows only.
      if (fit.input == 17 && std::fmod(std::fabs(ref.lat), 5.0) != 0.0) continue;
      // The stereographic centre itself yields no number (tested above).
      if (fit.input == 15 && ref.lon == 0 && ref.lat == 0) continue;
      SCOPED_TRACE(::testing::Message() << fit.name << " lon " << ref.lon << " lat " << ref.lat);
      double tolerance = fit.tolerance;
      // Near the poles the Mollweide angle comes from an interpolated table
      // whose entries change fastest there.
      if (fit.input == 7 && std::fabs(ref.lat) > 80) tolerance = 2e-3;
      const Mapped m = Map(fit.input, FromLonLat(ref.lon, ref.lat));
      EXPECT_EQ(m.outside, 0);
      EXPECT_NEAR(m.u, 0.5 + ref.x / fit.xScale, tolerance);
      EXPECT_NEAR(m.v, 0.5 - ref.y / fit.yScale, tolerance);
      // Right of the back seam is a region of its own.
      if (fit.input != 4 && fit.input != 15 && fit.input != 20 && fit.input != 24) {
        EXPECT_EQ(m.region, m.u > 0.5f ? 3 : 2);
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 500);
}

// Reference forms of output projections, written from their definitions, to
// check that the input of the same layout is their inverse. (X, Y) is the
// plane point of the output's frame; each returns false outside.
bool ZenithNadirOutput(double X, double Y, Vec3F& d) {
  if (Y < -0.25 || Y > 0.25 || X < -0.5 || X > 0.5) return false;
  const bool left = X <= 0;
  Vec3F r = {static_cast<float>(-(X + (left ? 0.25 : -0.25)) * 4), static_cast<float>(-Y * 4), 1.0f};
  Normalize3fSafe2(r);
  d = left ? Vec3F{r.x, r.z, -r.y} : Vec3F{r.x, -r.z, r.y};  // up on the left, down on the right
  return true;
}

bool MollweideOutput(double X, double Y, Vec3F& d) {
  const double x = 5.656854249492384 * X, y = 5.656854249492384 * Y;
  const double q = x * x * 0.25 + y * y;
  if (q > 2) return false;
  const float theta = static_cast<float>(std::asin(y * 0.707106781186548));
  const double phi = std::asin((std::sin(2.0 * theta) + 2.0 * theta) / kPi);
  const double c = std::cos(theta) * 2.82842712474619;
  const double lambda = c > 0 ? x * kPi / c + kPi : 0;
  UvToVectorF(static_cast<float>(1 - lambda * 0.5 / kPi), static_cast<float>(phi / kPi + 0.5), d);
  return true;
}

bool MirrorBallOutput(double X, double Y, Vec3F& d) {
  const double x = 2 * X, y = 2 * Y;
  const double z = 2 * (1 - x * x - y * y) - 1;
  if (z < -1) return false;
  const double k = std::sqrt(2 * (z + 1));
  d = {static_cast<float>(-k * x), static_cast<float>(-k * y), static_cast<float>(z)};
  return true;
}

bool PolarOutput(double X, double Y, Vec3F& d) {
  const double r = std::sqrt(4 * X * X + 4 * Y * Y);
  if (r > 1) return false;
  const float theta = Atan2Plus180(static_cast<float>(X), static_cast<float>(Y));
  Vec3F e;
  UvToVectorF(-theta / (2 * kPiF), static_cast<float>(r), e);
  d = {e.x, -e.z, e.y};
  return true;
}

// Twelve gores, each in the polyconic projection about its own meridian,
// found by Newton's method on the polyconic latitude.
bool GoresOutput(double X, double Y, Vec3F& d) {
  const float g = 12.0f;
  const float A = 2.0f * static_cast<float>(Y);
  float B = 2.0f * static_cast<float>(X);
  B = (B + 1.0f) * 0.5f * g;
  const float gi = std::floor(B);
  if (gi < 0 || gi >= g) return false;
  const float a = A * 0.5f * 6.2846084f;
  const float b = (B - gi - 0.5f) / g * 6.2846084f;
  float phi = a == 0.0f ? 5e-5f : a;
  for (int32_t step = 0; a != 0.0f && step < 10; ++step) {
    const float t = std::tan(phi);
    const float dphi = -((t * phi + 1) * a - phi - (phi * phi + a * a + b * b) * 0.5f * t) / ((phi - a) / t - 1);
    phi += dphi;
    if (std::fabs(dphi) < 5e-6f || std::fabs(dphi) > 10) break;
  }
  if (phi <= -kPiF / 2 || phi >= kPiF / 2) return false;
  float lambda = std::sin(phi) == 0.0f ? 0.0f : std::asin(std::tan(phi) * b) / std::sin(phi);
  if (std::isnan(lambda)) lambda = 0.0f;
  const float v = phi / kPiF + 0.5f;
  const float w = static_cast<float>(lambda / 6.283185307 + 0.5);
  if (w < 0.5f - 1 / (2 * g) || w > 0.5f + 1 / (2 * g)) return false;
  const float U = gi / g + 0.5f + w + 0.5f / g;
  UvToVectorF(1 - (U - std::floor(U)), v, d);
  return true;
}

TEST_F(InputProjections, InputsInvertTheOutputsOfTheSameLayout) {
  struct Pair {
    int32_t input;
    bool (*output)(double, double, Vec3F&);
    double xMin, yMin, xMax, yMax;  // the output's plane frame
    double tolerance;
  };
  const Pair pairs[] = {
      {26, ZenithNadirOutput, -0.5, -0.25, 0.5, 0.25, 1e-5},
      {7, MollweideOutput, -0.5, -0.25, 0.5, 0.25, 5e-4},
      {2, MirrorBallOutput, -0.5, -0.5, 0.5, 0.5, 1e-4},
      {3, PolarOutput, -0.5, -0.5, 0.5, 0.5, 2e-4},
      // The gore output scales by 6.2846084 where the input takes 2 pi.
      {12, GoresOutput, -0.5, -0.25, 0.5, 0.25, 3e-4},
  };
  for (const Pair& pair : pairs) {
    int32_t checked = 0;
    for (int32_t j = 1; j < 20; ++j) {
      for (int32_t i = 1; i < 40; ++i) {
        // The output's framed point at (u, v) of the image.
        const double u = i / 40.0, v = j / 20.0;
        const double X = pair.xMin + u * (pair.xMax - pair.xMin);
        const double Y = pair.yMin + v * (pair.yMax - pair.yMin);
        Vec3F d;
        if (!pair.output(X, Y, d)) continue;
        // Points near the poles of the Mollweide take the table's coarser
        // steps; the rims of the discs are a single direction.
        if (pair.input == 7 && std::fabs(d.y) > 0.99f) continue;
        if ((pair.input == 2 || pair.input == 3) && 4 * (X * X + Y * Y) > 0.95) continue;
        // The line between the two squares is the cube's edge itself, where
        // the faces tie.
        if (pair.input == 26 && X == 0) continue;
        SCOPED_TRACE(::testing::Message() << "input " << pair.input << " at " << u << ", " << v);
        const Mapped m = Map(pair.input, d);
        EXPECT_EQ(m.outside, 0);
        EXPECT_NEAR(m.u, u, pair.tolerance);
        EXPECT_NEAR(m.v, v, pair.tolerance);
        ++checked;
      }
    }
    EXPECT_GT(checked, 200) << pair.input;
  }
}

// The input ids and their names share one count; both headers can be used
// together.
// An input that says it covers the sphere puts every direction inside its
// image, within 0..1 and in the default region, flipped or not: the back
// meridian from both sides, the poles, a direction rounded past the unit
// sphere and one that is not a number included (a coordinate that is not a
// number reads 0 in the mapping).
TEST_F(InputProjections, InputsCoveringTheSphereLeaveNoDirectionOutside) {
  const float nan = std::nanf("");
  const Vec3F directions[] = {
      {0.0f, 0.0f, -1.0f},       {-0.0f, 0.0f, -1.0f},        {1e-30f, 0.0f, -1.0f},    {-1e-30f, 0.0f, -1.0f},
      {0.0f, 1.0f, 0.0f},        {0.0f, -1.0f, 0.0f},         {0.0f, 1.0000001f, 0.0f}, {0.0f, -1.0000001f, 0.0f},
      {0.0f, 0.0f, 1.0f},        FromLonLat(179.99, 89.99),   FromLonLat(-179.99, -89.99),
      Unit(0.3f, -0.5f, -0.8f),  {nan, 0.0f, 1.0f},           {0.0f, nan, 1.0f},
  };
  auto inUnitRange = [](float x) { return std::isnan(x) || (x >= 0.0f && x <= 1.0f); };
  for (int32_t id = 1; id <= kInputProjectionCount; ++id) {
    if (!InputRowOf(id).coversSphere) continue;
    for (const int32_t flip : {0, 1}) {
      for (const Vec3F& d : directions) {
        SCOPED_TRACE(testing::Message() << id << " flip " << flip << " (" << d.x << ", " << d.y << ", " << d.z << ")");
        const Mapped m = Map(id, d, flip);
        EXPECT_EQ(m.outside, 0);
        EXPECT_EQ(m.region, kRegionDefault);
        EXPECT_TRUE(inUnitRange(m.u)) << m.u;
        EXPECT_TRUE(inUnitRange(m.v)) << m.v;
      }
    }
  }
  EXPECT_TRUE(InputRowOf(kInputEquirectangular).coversSphere);
}

TEST(InputProjectionIds, OneCountWithTheNames) {
  EXPECT_EQ(kInputUnitySixFrames, kInputProjectionCount);
  EXPECT_STREQ(InputProjectionName(kInputProjectionCount), "Unity 6 frames");
  EXPECT_STREQ(InputProjectionName(kInputProjectionCount + 1), "");
}

// How each input's source wraps, what a texture coordinate beyond its edge
// reads, which inputs are cut into face images and which need a table; an
// unknown id clamps.
TEST(InputRegistry, ModesFacesAndTables) {
  struct ModeCase {
    int32_t input, wrap, edge;
  };
  const ModeCase cases[] = {{1, 2, 7},  {24, 2, 7}, {5, 2, 4}, {12, 2, 4}, {20, 2, 4}, {25, 2, 4},
                            {11, 1, 3}, {2, 0, 3},  {19, 0, 3}, {27, 0, 3}, {33, 0, 3}, {0, 0, 3}};
  for (const ModeCase& c : cases) {
    EXPECT_EQ(InputRowOf(c.input).wrapMode, c.wrap) << c.input;
    EXPECT_EQ(InputRowOf(c.input).edgeMode, c.edge) << c.input;
  }
  for (int32_t id = 0; id <= kInputProjectionCount + 1; ++id) {
    const InputRow& row = InputRowOf(id);
    const InputFaces faces = id == 27 ? kInputFacesHorizontalCross
                             : id == 28 ? kInputFacesVerticalCross
                             : id == 33 ? kInputFacesSixFrameStrip
                                        : kInputFacesNone;
    EXPECT_EQ(row.faces, faces) << id;
    const InputTable table = id == 7 ? kInputTableMollweide : id == 29 ? kInputTableSoccerNet : kInputTableNone;
    EXPECT_EQ(row.table, table) << id;
    EXPECT_EQ(row.handler != nullptr, id >= 1 && id <= kInputProjectionCount) << id;
  }
}

}  // namespace
