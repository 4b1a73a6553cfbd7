// The sector outputs drawn from a net (curved faces, or the rinds of the
// Isle of Man and of the hidden sector output): their net built as the
// view set-up builds it, every sector of the canvas mapped through its
// layout onto the net. Unit directions, sectors that meet at their seams,
// the handedness of the other lobed outputs, and a canvas that reaches
// every cell of a coarse grid on the sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <set>
#include <string>

#include "nets/poly_net.h"
#include "projection/net_catalogue.h"
#include "projection/output_test_support.h"
#include "projection/sector_mapping.h"
#include "projection/sphere/projection_lut.h"
#include "projection/sphere/test_sphere_cells.h"
#include "render/imaging/tiled_image.h"

namespace {

using Cx = std::complex<double>;

struct SectorCase {
  const char* name;
  int32_t id;
  bool framed;       // the whole picture lies inside the layout's canvas
  bool wholeSphere;  // the plane shows every direction
};

const SectorCase kCases[] = {
    {"shuriken_star", 145, true, true},
    {"astercurve_5", 152, true, true},
    {"astercurve_7", 153, true, true},
    {"astercurve_8", 154, true, true},
    {"phenyl_cross", 166, true, true},
    {"trisplat", 302, true, true},
    {"pentasplat", 303, true, true},
    {"trident", 151, true, true},
    {"shark_3", 156, true, true},
    {"shark_4", 157, true, true},
    {"sunburst", 158, true, true},
    {"starburst", 163, true, true},
    {"shard", 162, true, true},
    {"trizag", 155, true, true},
    {"isle_of_man", 161, true, true},
    {"hidden_rind", kOutputHiddenSector, false, false},
};

struct LutImage {
  TiledImage image{};
  LutImage() {
    ImageInit(&image, nullptr);
    ImageCreate(&image, 50, 50, kPixelRGBAF, kWrapClamp, false);
  }
  ~LutImage() { ImageRelease(&image); }
};

// The output's layout and net, and a lookup over the whole page.
struct SectorOutput {
  LutImage lut;
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  SectorLayout layout;
  FaceLookup lookup = {};

  explicit SectorOutput(int32_t id) {
    SectorLayoutFor(id, layout);
    InitNet(net.get());
    net->curvedLut = &lut.image;
    ShapeDescriptor shape;
    GetShapeDescriptor(id, &shape);
    EnsureNet(id, shape, net.get(), 1.0f, 0.0f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
    InitGeomList(&lookup.sweep);
    BuildFaceSweep(net.get(), -2.0f, 2.0f, -1, 0.0f, &lookup, -2.0f, 2.0f, 0);
  }
  ~SectorOutput() {
    FreeFaceSweeps(&lookup, nullptr);
    FreeNetArrays(net.get(), nullptr);
  }

  // The direction at the frame point (x, y), or false outside.
  bool Map(double x, double y, Vec3& d) {
    bool outside = true;
    MapSectorPoint({x, y}, outside, d, &lut.image, nullptr, layout, net.get(), &lookup);
    return !outside;
  }

  double Left() const { return layout.canvas[0] * 0.001 - 0.5; }
  double Top() const { return layout.canvas[1] * 0.001 - 0.5; }
  double Right() const { return layout.canvas[2] * 0.001 - 0.5; }
  double Bottom() const { return layout.canvas[3] * 0.001 - 0.5; }
};

class NetSectorOutput : public testing::TestWithParam<SectorCase> {};

// The canvas frames the picture as the layout's table gives it; the net's
// tips may reach a little past it, so the plane is sampled a quarter wider
// on every side.
TEST_P(NetSectorOutput, PlaneReachesTheWholeSphereInUnitDirections) {
  SectorOutput s(GetParam().id);
  ASSERT_GT(s.net->triangleCount, 0);
  const double grow = 0.25 * std::fmax(s.Right() - s.Left(), s.Bottom() - s.Top());
  const double left = s.Left() - grow, right = s.Right() + grow, top = s.Top() - grow, bottom = s.Bottom() + grow;
  std::set<int32_t> cells;
  constexpr int32_t kSteps = 700;
  int32_t inside = 0;
  for (int32_t j = 0; j <= kSteps; ++j)
    for (int32_t i = 0; i <= kSteps; ++i) {
      Vec3 d;
      if (!s.Map(left + (right - left) * i / kSteps, top + (bottom - top) * j / kSteps, d)) continue;
      ++inside;
      ASSERT_NEAR(Vec3Length(d), 1.0, 1e-5);
      cells.insert(SphereCell(d));
    }
  EXPECT_GT(inside, kSteps * kSteps / 20);
  if (GetParam().wholeSphere) {
    EXPECT_EQ(cells.size(), 384u);
  }
}

// Points a hair either side of a seam between two sectors show nearly the
// same direction wherever both are inside.
TEST_P(NetSectorOutput, SectorsMeetAtTheirSeams) {
  SectorOutput s(GetParam().id);
  const int32_t n = s.layout.sectors;
  const Cx turn = {s.layout.inputCis[0], -s.layout.inputCis[1]};
  int32_t compared = 0;
  double worst = 0.0;
  for (int32_t m = 0; m < n; ++m) {
    const double a = kPi / 2 + 2 * kPi * (m + 0.5) / n;
    for (double r = 0.01; r < 0.7; r += 0.005) {
      const double eps = 1e-7;
      const Cx p0 = Cx(r * std::sin(a - eps), r * std::cos(a - eps)) * turn;
      const Cx p1 = Cx(r * std::sin(a + eps), r * std::cos(a + eps)) * turn;
      Vec3 d0, d1;
      if (!s.Map(p0.real(), p0.imag(), d0) || !s.Map(p1.real(), p1.imag(), d1)) continue;
      const double gap = Vec3Distance(d0, d1);
      worst = std::fmax(worst, gap);
      EXPECT_LT(gap, 2e-3) << "seam " << m << " radius " << r;
      ++compared;
    }
  }
  EXPECT_GT(compared, 4);
  RecordProperty("worst_gap", std::to_string(worst));
}

// The canvas frames the whole picture: no point a little outside it is
// inside the picture.
TEST_P(NetSectorOutput, CanvasFramesThePicture) {
  if (!GetParam().framed) GTEST_SKIP() << "the picture reaches past its canvas";
  SectorOutput s(GetParam().id);
  const double margin = 0.005;
  const double grow = 0.25 * std::fmax(s.Right() - s.Left(), s.Bottom() - s.Top());
  const double left = s.Left() - grow, right = s.Right() + grow, top = s.Top() - grow, bottom = s.Bottom() + grow;
  constexpr int32_t kSteps = 400;
  for (int32_t j = 0; j <= kSteps; ++j)
    for (int32_t i = 0; i <= kSteps; ++i) {
      const double x = left + (right - left) * i / kSteps, y = top + (bottom - top) * j / kSteps;
      if (x > s.Left() - margin && x < s.Right() + margin && y > s.Top() - margin && y < s.Bottom() + margin) continue;
      Vec3 d;
      EXPECT_FALSE(s.Map(x, y, d)) << "at " << x << ", " << y;
    }
}

// Inside each sector too the picture has no cut: along circles about the
// centre, neighbouring points that are both inside show neighbouring
// directions.
TEST_P(NetSectorOutput, ContinuousAlongCirclesAboutTheCentre) {
  SectorOutput s(GetParam().id);
  constexpr int32_t kSteps = 7200;
  int32_t compared = 0;
  for (double r = 0.02; r < 0.5; r += 0.04) {
    Vec3 previous;
    bool previousInside = false;
    for (int32_t i = 0; i <= kSteps; ++i) {
      const double a = 2 * kPi * i / kSteps;
      Vec3 d;
      const bool inside = s.Map(r * std::cos(a), r * std::sin(a), d);
      if (inside && previousInside) {
        EXPECT_LT(Vec3Distance(d, previous), 0.03) << "radius " << r << " angle " << a;
        ++compared;
      }
      previousInside = inside;
      previous = d;
    }
  }
  EXPECT_GT(compared, kSteps);
}

// The turn of right and down on the canvas is the one of the lobed outputs
// that need no net (the four-clover).
TEST_P(NetSectorOutput, HandednessOfTheOtherLobedOutputs) {
  const auto turnAt = [](SectorOutput& s, double x, double y, double& sign) {
    const double h = 1e-5;
    Vec3 d, dx, dy;
    if (!s.Map(x, y, d) || !s.Map(x + h, y, dx) || !s.Map(x, y + h, dy)) return false;
    sign = Vec3Dot(Vec3Cross(Vec3Sub(dx, d), Vec3Sub(dy, d)), d);
    return true;
  };
  SectorOutput clover(kOutput4Clover);
  double reference = 0.0;
  ASSERT_TRUE(turnAt(clover, 0.1, 0.05, reference));
  SectorOutput s(GetParam().id);
  int32_t checked = 0;
  for (int32_t j = 1; j < 20; ++j)
    for (int32_t i = 1; i < 20; ++i) {
      const double x = s.Left() + (s.Right() - s.Left()) * i / 20, y = s.Top() + (s.Bottom() - s.Top()) * j / 20;
      // The sectors meet at the centre, where the power has no derivative.
      if (std::hypot(x, y) < 1e-3) continue;
      double sign;
      if (!turnAt(s, x, y, sign)) continue;
      if (std::fabs(sign) < 1e-14) continue;
      EXPECT_EQ(sign > 0, reference > 0) << "at " << i << ", " << j;
      ++checked;
    }
  EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(Outputs, NetSectorOutput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SectorCase>& info) { return std::string(info.param.name); });

}  // namespace
