#include "projection/sphere/projection_lut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "projection/sphere/lut_test_image.h"
#include "render/imaging/image_blocks.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Cx = std::complex<double>;

using Loader = Complex (*)(const Complex&, TiledImage*);
Loader LoaderOf(int32_t id) {
  switch (id) {
    case 1: return LoadLut1;
    case 3: return LoadLut3;
    case 4: return LoadLut4;
    case 5: return LoadLut5;
    case 6: return LoadLut6;
    case 7: return LoadLut7;
    case 8: return LoadLut8;
    case 9: return LoadLut9;
    case 10: return LoadLut10;
    case 13: return LoadLut13;
    case 14: return LoadLut14;
    case 15: return LoadLut15;
    default: return nullptr;
  }
}

// The table in the image (loaded by sampling its first node).
void Load(int32_t id, TiledImage* lut) {
  if (id == kLutCubeFace) {
    ASSERT_TRUE(FillSquareHemisphereLut(lut));
  } else if (id == kLutEqualSquarea) {
    LoadLut12({0.0, 0.0}, lut);
  } else {
    LoaderOf(id)({0.0, 0.0}, lut);
  }
  ASSERT_EQ(lut->contentState, id);
}

// Node (i, j) of the table in the image.
struct Node {
  double a, b, c;
  Cx z() const { return {a, b}; }
};
Node NodeAt(const TiledImage* lut, int32_t i, int32_t j) {
  float v[4];
  ImageGetPixelF(i, j, lut, 0, v);
  return {v[0], v[1], v[2]};
}

// The node through its loader, at the unit-square point of the node.
Cx Sampled(int32_t id, TiledImage* lut, int32_t i, int32_t j) {
  const double last = LutSide(id) - 1;
  const Complex r = LoaderOf(id)({i / last, j / last}, lut);
  return {r.re, r.im};
}

struct CheckValue {
  int32_t lut, i, j;
  double a, b;
  double tolerance;
};

// The values bound to nodes of each table. Where the rule of a table and
// its quoted values differ, the rule wins and the tolerance covers the
// difference: table 1's quoted nodes lie up to 2e-5 off the exact inverse,
// table 3's up to 8e-4.
const CheckValue kCheckValues[] = {
    {1, 0, 25, 0.0, 0.475370, 2.5e-5},
    {1, 25, 25, 0.463662, 0.463654, 2.5e-5},
    {1, 10, 30, 0.196870, 0.567214, 2.5e-5},
    {1, 0, 49, 0.0, 0.999981, 2.5e-5},
    {1, 49, 49, 0.707107, 0.707107, 1e-6},
    {3, 25, 25, -0.463878, 0.350747, 1e-3},
    {3, 10, 5, -0.767919, 0.077369, 1e-3},
    {3, 49, 49, 0.0073, 0.6910, 1e-3},
    {4, 25, 25, -0.391335, 0.697200, 2e-6},
    {4, 10, 5, -0.731814, 0.193869, 2e-6},
    {5, 25, 25, 0.550050, -0.009744, 2e-6},
    {5, 10, 5, 0.700284, 0.334448, 2e-6},
    {6, 0, 0, 0.0, 0.0, 1e-6},
    {6, 49, 0, 1.0, 0.0, 1e-6},
    {6, 0, 49, 0.0, 1.0, 1e-6},
    {6, 25, 25, 0.443666, 0.571751, 1e-6},
    {6, 10, 5, 0.207398, 0.173565, 1e-6},
    {7, 0, 0, 0.288675, 0.5, 1e-6},
    {7, 50, 0, 0.777392, 0.305764, 1e-6},
    {7, 0, 50, 0.0, 0.0, 1e-6},
    {7, 25, 25, 0.605339, 0.0, 1e-6},
    {7, 10, 5, 0.433025, 0.365013, 1e-6},
    {8, 0, 0, 0.5, 0.866025, 1e-6},
    {8, 50, 0, 1.185885, 0.0, 1e-6},
    {8, 0, 50, 0.0, 0.0, 1e-6},
    {8, 25, 25, 0.848529, 0.0, 1e-6},
    {8, 10, 5, 0.751088, 0.530746, 1e-6},
    {9, 25, 25, 0.643642, -0.012177, 2e-5},
    {9, 10, 5, 0.611709, 0.457984, 2e-5},
    {9, 0, 0, 0.707107, 0.707107, 1e-6},
    {9, 49, 0, 0.0, 0.0, 1e-6},
    {9, 0, 49, 1.0, 0.0, 1e-6},
    {9, 49, 49, 0.707107, -0.707107, 1e-6},
    {10, 25, 25, 1.848463, 0.753222, 2e-6},
    {10, 10, 5, 0.644508, 0.158903, 2e-6},
    {10, 49, 0, kPi, 0.0, 1e-6},
    {10, 0, 49, 0.0, kPi / 2.0, 1e-6},
    {13, 10, 5, 0.203640, 0.105006, 1e-6},
    {13, 24, 24, 0.489, 0.489, 1e-6},
    {14, 10, 5, 0.203560, 0.111256, 1e-6},
    {14, 24, 24, 0.4872, 0.4872, 1e-6},
    // Table 15 keeps the corners of the conformal dodecahedron's triangles
    // where they are, (w2, w1) for the weights (w1, w2).
    {15, 0, 0, 0.0, 0.0, 1e-6},
    {15, 29, 0, 0.0, 1.0, 1e-6},
    {15, 0, 29, 1.0, 0.0, 1e-6},
};

TEST(ProjectionLut, EveryTableHoldsItsCheckValuesAtItsNodes) {
  LutImage lut;
  for (const CheckValue& c : kCheckValues) {
    SCOPED_TRACE(testing::Message() << "table " << c.lut << " node (" << c.i << ", " << c.j << ")");
    const Cx v = Sampled(c.lut, &lut.image, c.i, c.j);
    EXPECT_EQ(lut.image.levelWidth[0], LutSide(c.lut));
    EXPECT_NEAR(v.real(), c.a, c.tolerance);
    EXPECT_NEAR(v.imag(), c.b, c.tolerance);
  }
}

TEST(ProjectionLut, TheTwoThreeChannelAndCubeFaceTablesHoldTheirCheckValues) {
  LutImage lut;
  Load(kLutCubeFace, &lut.image);
  const CheckValue cube[] = {{2, 0, 25, 0.0, -0.398326, 2e-6},   {2, 25, 25, -0.380392, -0.380396, 5e-6},
                             {2, 10, 30, -0.156904, -0.465778, 2e-6}, {2, 0, 49, 0.0, -0.707107, 1e-6},
                             {2, 49, 49, -0.577350, -0.577350, 1e-6}};
  for (const CheckValue& c : cube) {
    const Node n = NodeAt(&lut.image, c.i, c.j);
    EXPECT_NEAR(n.a, c.a, c.tolerance) << c.i << ", " << c.j;
    EXPECT_NEAR(n.b, c.b, c.tolerance) << c.i << ", " << c.j;
  }
  const struct {
    int32_t i, j;
    double x, y, z;
  } squarea[] = {{0, 0, 0, 0, 1},
                 {49, 0, -1, 0, 0},
                 {0, 49, 0, -1, 0},
                 {49, 49, 0, 0, -1},
                 {25, 25, -0.706073, -0.706205, -0.052299},
                 {10, 0, -0.348235, 0, 0.937407},
                 {30, 10, -0.857285, -0.384138, 0.342784}};
  for (const auto& c : squarea) {
    const Vec3 d = LoadLut12({c.i / 49.0, c.j / 49.0}, &lut.image);
    EXPECT_EQ(lut.image.contentState, kLutEqualSquarea);
    EXPECT_NEAR(d.x, c.x, 1e-6) << c.i << ", " << c.j;
    EXPECT_NEAR(d.y, c.y, 1e-6) << c.i << ", " << c.j;
    EXPECT_NEAR(d.z, c.z, 1e-6) << c.i << ", " << c.j;
  }
}

// F(w) = int_0^w dt / sqrt(1 + t^4) / int_0^1 (...), along the straight
// path, by Gauss-Legendre quadrature on 64 pieces.
Cx QuincunxF(Cx w) {
  static const double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                              0.9061798459386640};
  static const double wt[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                               0.2369268850561891};
  Cx sum = 0.0;
  const int32_t pieces = 64;
  for (int32_t k = 0; k < pieces; ++k)
    for (int32_t q = 0; q < 5; ++q) {
      const double s = (k + 0.5 + 0.5 * x[q]) / pieces;
      const Cx t = s * w;
      sum += wt[q] * 0.5 / pieces * w / std::sqrt(1.0 + t * t * t * t);
    }
  return sum / 0.9270373386516072;
}

TEST(ProjectionLut, QuincunxTableIsTheExactInverseOfTheSquareMap) {
  LutImage lut;
  Load(kLutQuincunx, &lut.image);
  // The disc point of every node maps back onto the node's square point;
  // the corner itself is a branch point of the integrand.
  for (int32_t j = 0; j < 50; ++j)
    for (int32_t i = 0; i < 50; ++i) {
      if (i + j > 88) continue;
      const Cx f = QuincunxF(NodeAt(&lut.image, i, j).z());
      EXPECT_NEAR(f.real(), i / 49.0, 2e-6) << i << ", " << j;
      EXPECT_NEAR(f.imag(), j / 49.0, 2e-6) << i << ", " << j;
    }
  // The edge midpoint goes exactly to i, not to the quoted 0.999981.
  EXPECT_NEAR(NodeAt(&lut.image, 0, 49).b, 1.0, 1e-7);
  const Cx corner = NodeAt(&lut.image, 49, 49).z();
  EXPECT_NEAR(std::abs(corner - std::polar(1.0, kPi / 4.0)), 0.0, 1e-7);
}

// The worst departure from the Cauchy-Riemann equations over the listed
// nodes, with central differences of steps dx and dy, relative to the mean
// derivative of the map; a mirror map (reversed) satisfies them for its
// conjugate.
double ConformalDefect(const TiledImage* lut, double dx, double dy, bool reversed, bool (*use)(int32_t, int32_t)) {
  double worst = 0.0, scale = 0.0;
  int32_t count = 0;
  for (int32_t j = 1; j < lut->levelHeight[0] - 1; ++j)
    for (int32_t i = 1; i < lut->levelWidth[0] - 1; ++i) {
      if (!use(i, j)) continue;
      Cx fx = (NodeAt(lut, i + 1, j).z() - NodeAt(lut, i - 1, j).z()) / (2 * dx);
      Cx fy = (NodeAt(lut, i, j + 1).z() - NodeAt(lut, i, j - 1).z()) / (2 * dy);
      if (reversed) {
        fx = std::conj(fx);
        fy = std::conj(fy);
      }
      worst = std::max(worst, std::abs(fy - Cx(0, 1) * fx));
      scale += std::abs(fx);
      ++count;
    }
  return worst / (scale / count);
}

TEST(ProjectionLut, ConformalTablesSatisfyTheCauchyRiemannEquations) {
  LutImage lut;
  const double h = 1.0 / 49;
  Load(kLutQuincunx, &lut.image);
  EXPECT_LT(ConformalDefect(&lut.image, h, h, false, [](int32_t i, int32_t j) { return i + j < 90; }), 2e-3);
  Load(kLutQuincunxTurned, &lut.image);
  EXPECT_LT(ConformalDefect(&lut.image, h, h, false, [](int32_t i, int32_t j) { return i > 8 || j < 40; }), 2e-3);
  // The sector tables away from the vertex i tan T, whose angle they open,
  // and up to their markers.
  Load(kLutSector36, &lut.image);
  EXPECT_LT(ConformalDefect(&lut.image, h, std::tan(kPi / 5) * h, false,
                            [](int32_t i, int32_t j) { return i + (49 - j) > 10; }),
            5e-3);
  Load(kLutSector60, &lut.image);
  EXPECT_LT(ConformalDefect(&lut.image, h, std::tan(kPi / 3) * h, false,
                            [](int32_t i, int32_t j) { return i + j < 50 && i + (49 - j) > 10; }),
            5e-3);
  Load(kLutSector30, &lut.image);
  EXPECT_LT(ConformalDefect(&lut.image, h, std::tan(kPi / 6) * h, false,
                            [](int32_t i, int32_t j) { return i + j < 51 && i + (49 - j) > 10; }),
            5e-3);
  // Table 8 reverses orientation and is conformal in (i/50, (j/50) tan 30);
  // it bends sharply towards the corner (50, 0), which the differences of
  // its 51 nodes follow less closely.
  Load(kLutFace8, &lut.image);
  EXPECT_LT(ConformalDefect(&lut.image, 1.0 / 50, std::tan(kPi / 6) / 50, true,
                            [](int32_t i, int32_t j) { return i + j < 50; }),
            1.5e-2);
}

// The cube-face map on the sphere: the tangent vectors of the grid are
// orthogonal and of one length at every node.
TEST(ProjectionLut, CubeFaceTableIsConformalOnTheSphere) {
  LutImage lut;
  Load(kLutCubeFace, &lut.image);
  auto direction = [&](int32_t i, int32_t j) {
    const Node n = NodeAt(&lut.image, i, j);
    return Vec3{n.a, n.b, std::sqrt(1.0 - n.a * n.a - n.b * n.b)};
  };
  double worst = 0.0;
  for (int32_t j = 1; j < 49; ++j)
    for (int32_t i = 1; i < 49; ++i) {
      if (i + j > 86) continue;  // the corner, where the map opens 90 to 120 degrees
      const Vec3 a = direction(i + 1, j), b = direction(i - 1, j);
      const Vec3 c = direction(i, j + 1), d = direction(i, j - 1);
      const Vec3 u = {a.x - b.x, a.y - b.y, a.z - b.z};
      const Vec3 v = {c.x - d.x, c.y - d.y, c.z - d.z};
      const double uu = u.x * u.x + u.y * u.y + u.z * u.z;
      const double vv = v.x * v.x + v.y * v.y + v.z * v.z;
      const double uv = u.x * v.x + u.y * v.y + u.z * v.z;
      worst = std::max({worst, std::fabs(std::sqrt(vv / uu) - 1.0), std::fabs(uv) / uu});
    }
  EXPECT_LT(worst, 2e-3);
}

// The sector maps: the legs go to the ray through A and to the arc, the
// hypotenuse to the ray through B; beyond their limit the marker.
TEST(ProjectionLut, SectorTablesMapTheTriangleSidesOntoTheSectorSides) {
  const struct {
    int32_t lut;
    double degrees;
    Cx a, b;
    int32_t markerFrom;  // i + j
  } sectors[] = {{kLutSector36, 36, -1.0, std::polar(1.0, 144 * kPi / 180), 99},
                 {kLutSector60, 60, -1.0, std::polar(1.0, 120 * kPi / 180), 52},
                 {kLutSector30, 30, std::polar(1.0, 30 * kPi / 180), 1.0, 53}};
  LutImage lut;
  for (const auto& s : sectors) {
    SCOPED_TRACE(s.lut);
    Load(s.lut, &lut.image);
    const Cx unitA = s.a / std::abs(s.a), unitB = s.b / std::abs(s.b);
    for (int32_t k = 0; k <= 49; ++k) {
      const Cx leg = NodeAt(&lut.image, k, 0).z();    // onto the ray through A
      const Cx arc = NodeAt(&lut.image, 0, k).z();    // onto the arc from A to B
      const Cx hyp = NodeAt(&lut.image, k, 49 - k).z();  // onto the ray through B
      EXPECT_NEAR(std::imag(leg / unitA), 0.0, 1e-6) << k;
      EXPECT_GE(std::real(leg / unitA), -1e-6) << k;
      EXPECT_NEAR(std::abs(arc), 1.0, 1e-6) << k;
      EXPECT_NEAR(std::imag(hyp / unitB), 0.0, 1e-6) << k;
    }
    EXPECT_NEAR(std::abs(NodeAt(&lut.image, 0, 0).z() - s.a), 0.0, 1e-6);
    EXPECT_NEAR(std::abs(NodeAt(&lut.image, 49, 0).z()), 0.0, 1e-6);
    EXPECT_NEAR(std::abs(NodeAt(&lut.image, 0, 49).z() - s.b), 0.0, 1e-6);
    for (int32_t j = 0; j < 50; ++j)
      for (int32_t i = 0; i < 50; ++i) {
        const Node n = NodeAt(&lut.image, i, j);
        if (i + j >= s.markerFrom) {
          EXPECT_EQ(n.a, -1.0);
          EXPECT_EQ(n.b, -1.0);
        } else {
          EXPECT_LT(std::hypot(n.a, n.b), 1.5) << i << ", " << j;
        }
      }
  }
}

// Winkel Tripel with the standard parallel arccos(2/pi), plane halved.
void WinkelTripel(double lambda, double phi, double& x, double& y) {
  const double alpha = std::acos(std::cos(phi) * std::cos(lambda / 2));
  const double sinc = alpha == 0.0 ? 1.0 : std::sin(alpha) / alpha;
  x = (lambda * 2 / kPi + 2 * std::cos(phi) * std::sin(lambda / 2) / sinc) / 2;
  y = (phi + std::sin(phi) / sinc) / 2;
}

TEST(ProjectionLut, WinkelTableInvertsTheProjectionAndContinuesBeyondItsOutline) {
  LutImage lut;
  Load(kLutWinkelTripel, &lut.image);
  int32_t beyond = 0;
  for (int32_t j = 0; j < 49; ++j)
    for (int32_t i = 0; i < 50; ++i) {
      const Node n = NodeAt(&lut.image, i, j);
      double x, y;
      WinkelTripel(n.a, n.b, x, y);
      EXPECT_NEAR(x, i / 49.0 * (1 + kPi / 2), 2e-6) << i << ", " << j;
      EXPECT_NEAR(y, j / 49.0 * kPi / 2, 2e-6) << i << ", " << j;
      beyond += n.a > kPi ? 1 : 0;
    }
  EXPECT_GT(beyond, 100);
  // The pole is the top line, where x = lambda / pi: the corner node is
  // (pi + pi^2 / 2, pi / 2), since (2 pi, 0) projects to (2 + pi, 0).
  for (int32_t i = 0; i < 50; ++i) {
    const Node n = NodeAt(&lut.image, i, 49);
    EXPECT_NEAR(n.a, kPi * i / 49.0 * (1 + kPi / 2), 2e-6) << i;
    EXPECT_NEAR(n.b, kPi / 2, 1e-6) << i;
  }
}

// Solid angle of the spherical triangle a, b, c.
double SolidAngle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 bc = {b.y * c.z - b.z * c.y, b.z * c.x - b.x * c.z, b.x * c.y - b.y * c.x};
  const double triple = std::fabs(a.x * bc.x + a.y * bc.y + a.z * bc.z);
  const double d = 1 + (a.x * b.x + a.y * b.y + a.z * b.z) + (b.x * c.x + b.y * c.y + b.z * c.z) +
                   (c.x * a.x + c.y * a.y + c.z * a.z);
  return 2 * std::atan2(triple, d);
}

TEST(ProjectionLut, EqualSquareaTableCoversAQuarterSphereInNearlyEqualCells) {
  LutImage lut;
  Load(kLutEqualSquarea, &lut.image);
  auto dir = [&](int32_t i, int32_t j) {
    const Node n = NodeAt(&lut.image, i, j);
    return Vec3{n.a, n.b, n.c};
  };
  for (int32_t k = 0; k < 50; ++k) {
    // The edges run along the meridians y = 0 and x = 0.
    EXPECT_NEAR(dir(k, 0).y, 0.0, 1e-7);
    EXPECT_NEAR(dir(49, k).y, 0.0, 1e-7);
    EXPECT_NEAR(dir(0, k).x, 0.0, 1e-7);
    EXPECT_NEAR(dir(k, 49).x, 0.0, 1e-7);
    for (int32_t j = 0; j < 50; ++j) {
      const Vec3 d = dir(k, j);
      EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0, 1e-6);
      EXPECT_LE(d.x, 1e-7);
      EXPECT_LE(d.y, 1e-7);
    }
  }
  double total = 0.0, smallest = 1.0, largest = 0.0;
  for (int32_t j = 0; j < 49; ++j)
    for (int32_t i = 0; i < 49; ++i) {
      const double cell = SolidAngle(dir(i, j), dir(i + 1, j), dir(i + 1, j + 1)) +
                          SolidAngle(dir(i, j), dir(i + 1, j + 1), dir(i, j + 1));
      total += cell;
      smallest = std::min(smallest, cell);
      largest = std::max(largest, cell);
    }
  EXPECT_NEAR(total, kPi, 1e-6);
  const double mean = kPi / (49 * 49);
  EXPECT_GT(smallest / mean, 0.85);
  EXPECT_LT(largest / mean, 1.05);
}

TEST(ProjectionLut, FaceTablesKeepTheirEdgesAndLeaveTheNodesBeyondThemZero) {
  LutImage lut;
  const double root3 = std::sqrt(3.0);
  // Table 7: the edge i = 0 on the 60-degree ray; table 8 also the
  // hypotenuse on the real axis.
  Load(kLutFace7, &lut.image);
  for (int32_t j = 0; j <= 50; ++j) {
    const Node n = NodeAt(&lut.image, 0, j);
    EXPECT_NEAR(n.b, root3 * n.a, 1e-6) << j;
  }
  EXPECT_EQ(NodeAt(&lut.image, 1, 50).a, NodeAt(&lut.image, 1, 50).a);
  EXPECT_EQ(NodeAt(&lut.image, 50, 50).a, 0.0);
  EXPECT_EQ(NodeAt(&lut.image, 2, 50).a, 0.0);
  Load(kLutFace8, &lut.image);
  for (int32_t k = 0; k <= 50; ++k) {
    const Node edge = NodeAt(&lut.image, 0, k);
    EXPECT_NEAR(edge.b, root3 * edge.a, 1e-6) << k;
    EXPECT_NEAR(NodeAt(&lut.image, k, 50 - k).b, 0.0, 1e-6) << k;
  }
  // Tables 13 and 14 keep the triangle: legs on the axes, the hypotenuse on
  // x + y = 1.
  for (int32_t id : {kLutFace13, kLutFace14}) {
    Load(id, &lut.image);
    for (int32_t k = 0; k <= 49; ++k) {
      EXPECT_NEAR(NodeAt(&lut.image, k, 0).b, 0.0, 1e-7);
      EXPECT_NEAR(NodeAt(&lut.image, 0, k).a, 0.0, 1e-7);
      const Node h = NodeAt(&lut.image, k, 49 - k);
      EXPECT_NEAR(h.a + h.b, 1.0, 1e-6);
    }
    EXPECT_EQ(NodeAt(&lut.image, 25, 25).a, 0.0);  // beyond the hypotenuse
  }
  // Table 6 fills one diagonal beyond the triangle, table 15 none.
  Load(kLutFace6, &lut.image);
  EXPECT_NE(NodeAt(&lut.image, 1, 49).a, 0.0);
  EXPECT_EQ(NodeAt(&lut.image, 2, 49).a, 0.0);
  Load(kLutFace15, &lut.image);
  EXPECT_EQ(lut.image.levelWidth[0], 30);
  EXPECT_NE(NodeAt(&lut.image, 15, 14).b, 0.0);
  EXPECT_EQ(NodeAt(&lut.image, 15, 15).a, 0.0);
}

// A small image of chosen node values for the interpolators.
struct TinyImage {
  TiledImage image{};
  explicit TinyImage(const std::vector<float>& nodes, int32_t side) {
    ImageInit(&image, nullptr);
    ImageCreate(&image, side, side, kPixelRGBAF, kWrapClamp, false);
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) {
        const float v = nodes[j * side + i];
        const float in[4] = {v, 2 * v, -v, 0.0f};
        ImagePutPixelF(i, j, &image, 0, in);
      }
  }
  ~TinyImage() { ImageRelease(&image); }
};

TEST(ProjectionLut, InterpolatorsReadFourNodesAndCutTheCellAlongItsDiagonal) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TinyImage tiny({0, 1, 10, 100, nan, 7, 0, 0, 0}, 3);
  float out[3];
  // Lower-left triangle: c00 (1 - fx - fy) + c10 fx + c01 fy.
  LutTriangle(0.25f, 0.5f, &tiny.image, out);
  EXPECT_FLOAT_EQ(out[0], 0.25f * 1 + 0.5f * 100);
  EXPECT_FLOAT_EQ(out[1], 2 * out[0]);
  // On the diagonal the first form is taken: the NaN corner c11 is not read.
  LutTriangle(0.5f, 0.5f, &tiny.image, out);
  EXPECT_FLOAT_EQ(out[0], 0.5f * 1 + 0.5f * 100);
  LutTriangle(0.75f, 0.5f, &tiny.image, out);
  EXPECT_TRUE(std::isnan(out[0]));
  LutTriangle3(0.25f, 0.5f, &tiny.image, out);
  EXPECT_FLOAT_EQ(out[2], -(0.25f * 1 + 0.5f * 100));
  // Bilinear over the cell (1, 0): 1, 10, nan... take the cell (1, 1).
  TinyImage plain({0, 1, 2, 10, 11, 12, 20, 21, 22}, 3);
  LutBilinear(1.5f, 0.25f, &plain.image, out);
  EXPECT_FLOAT_EQ(out[0], 1.5f + 2.5f);
  // Beyond the grid the clamped edge nodes, without a conversion overflow;
  // a position that is not a number gives no number.
  LutBilinear(1e30f, -1e30f, &plain.image, out);
  EXPECT_FLOAT_EQ(out[0], 2.0f);
  LutTriangle(-1e30f, 1e30f, &plain.image, out);
  EXPECT_FLOAT_EQ(out[0], 20.0f);
  LutBilinear(nan, 0.0f, &plain.image, out);
  EXPECT_TRUE(std::isnan(out[0]));
}

TEST(ProjectionLut, FoldOctantAndUnfoldOctantAreInverse) {
  Complex p = {-0.2, 0.5};
  int32_t flags;
  FoldOctant(p, flags);
  EXPECT_EQ(p.re, 0.5);
  EXPECT_EQ(p.im, 0.2);
  EXPECT_EQ(flags, kFoldNegX | kFoldSwap);
  UnfoldOctant(p, flags);
  EXPECT_EQ(p.re, -0.2);
  EXPECT_EQ(p.im, 0.5);
  for (double t = 0.1; t < 6.3; t += 0.7) {
    Complex q = {std::cos(t), std::sin(t)};
    FoldOctant(q, flags);
    EXPECT_GE(q.re, q.im);
    EXPECT_GE(q.im, 0.0);
    UnfoldOctant(q, flags);
    EXPECT_DOUBLE_EQ(q.re, std::cos(t));
    EXPECT_DOUBLE_EQ(q.im, std::sin(t));
  }
}

// Table 7 lays the Reuleaux 8 net's curved face onto a sixth of the
// octahedron's face: its edge from the centre runs along the real axis up to
// the curved face's corner (where the tetrahedron's vertex, 70.53 degrees
// from the centre, cuts it), and that corner lands on the octahedron's
// vertex, 54.74 degrees from the centre (orthographic: its sine).
TEST(ProjectionLut, TableSevenTakesTheCurvedCornerToTheOctahedronsVertex) {
  LutImage lut;
  const double corner = std::tan(std::acos(1.0 / 3.0) / 2.0) / (2.0 * std::tan(std::acos(1.0 / std::sqrt(3.0)) / 2.0));
  const Complex atCorner = LoadLut7({corner, 1.0 - corner}, &lut.image);
  EXPECT_NEAR(atCorner.re, std::sqrt(2.0 / 3.0), 2e-3);
  EXPECT_NEAR(atCorner.im, 0.0, 1e-6);
  for (double s : {0.1, 0.3, 0.6, 0.9}) {
    const Complex q = LoadLut7({s * corner, 1.0 - s * corner}, &lut.image);
    EXPECT_NEAR(q.im, 0.0, 1e-6) << s;
    EXPECT_GT(q.re, 0.0) << s;
  }
}

std::vector<int32_t> gBuilt;
void RecordBuild(int32_t id) { gBuilt.push_back(id); }

TEST(ProjectionLut, ALoaderRebuildsOnlyForAnotherTableAndResizesTheImage) {
  LutImage lut;
  gBuilt.clear();
  SetLutBuildObserver(RecordBuild);
  LoadLut7({0.5, 0.2}, &lut.image);
  EXPECT_EQ(lut.image.levelWidth[0], 51);
  LoadLut7({0.1, 0.1}, &lut.image);
  LoadLut1({0.0, 1.0}, &lut.image);
  EXPECT_EQ(lut.image.levelWidth[0], 50);
  EXPECT_EQ(lut.image.contentState, kLutQuincunx);
  LoadLut1({0.3, 0.3}, &lut.image);
  SetLutBuildObserver(nullptr);
  EXPECT_EQ(gBuilt, (std::vector<int32_t>{kLutFace7, kLutQuincunx}));
}

TEST(ProjectionLut, WithoutAnImageEveryLoaderAnswersZero) {
  TiledImage empty{};
  ImageInit(&empty, nullptr);
  for (int32_t id : {1, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15}) {
    const Complex r = LoaderOf(id)({0.5, 0.5}, &empty);
    EXPECT_EQ(r.re, 0.0) << id;
    EXPECT_EQ(r.im, 0.0) << id;
    EXPECT_EQ(LoaderOf(id)({0.5, 0.5}, nullptr).re, 0.0) << id;
  }
  const Vec3 d = LoadLut12({0.5, 0.5}, &empty);
  EXPECT_EQ(d.x * d.x + d.y * d.y + d.z * d.z, 0.0);
  Vec3F dir = {1, 1, 1};
  const Complex g = SquareToHemisphere({0.5, 0.5}, dir, &empty);
  EXPECT_EQ(g.re, 0.0);
  EXPECT_EQ(dir.x, 0.0f);
  EXPECT_EQ(dir.z, 1.0f);
}

TEST(ProjectionLut, AFailedRecreationLeavesNoTableNamed) {
  LutImage lut;
  LoadLut1({0.5, 0.5}, &lut.image);
  ASSERT_EQ(lut.image.contentState, kLutQuincunx);
  ImageBlockFailAfter(0);
  const Complex r = LoadLut7({0.5, 0.2}, &lut.image);
  ImageBlockFailAfter(-1);
  EXPECT_EQ(r.re, 0.0);
  EXPECT_EQ(r.im, 0.0);
  // The old table's pixels went with the failed creation: the state must
  // not claim it, and table 1's loader must not sample an empty image.
  EXPECT_EQ(lut.image.contentState, kLutNone);
  EXPECT_EQ(LoadLut1({1.0, 1.0}, &lut.image).re, 0.0);
  EXPECT_EQ(lut.image.contentState, kLutNone);
}

TEST(ProjectionLut, SquareToHemisphereGivesTheCubeFaceInGnomonicCoordinates) {
  LutImage lut;
  Vec3F dir;
  const struct {
    double x, y;   // square point
    double gx, gy;  // gnomonic point of the face
  } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {-1, 1, -1, 1}, {1, 0, 1, 0}, {0, -1, 0, -1}};
  for (const auto& c : cases) {
    const Complex g = SquareToHemisphere({c.x, c.y}, dir, &lut.image);
    EXPECT_NEAR(g.re, c.gx, 2e-6) << c.x << ", " << c.y;
    EXPECT_NEAR(g.im, c.gy, 2e-6) << c.x << ", " << c.y;
    EXPECT_NEAR(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z, 1.0f, 1e-6f);
  }
  // The octants unfold: mirrored points give mirrored directions.
  Vec3F a, b;
  SquareToHemisphere({0.3, 0.7}, a, &lut.image);
  SquareToHemisphere({-0.7, -0.3}, b, &lut.image);
  EXPECT_FLOAT_EQ(a.x, -b.y);
  EXPECT_FLOAT_EQ(a.y, -b.x);
  float wa = 0.2f, wb = 0.5f, wc = 0.3f;
  SquareToHemisphereBary(wa, wb, wc, &lut.image);
  EXPECT_FLOAT_EQ(wa + wb + wc, 1.0f);
}

}  // namespace
