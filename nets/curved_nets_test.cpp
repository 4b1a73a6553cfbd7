// The built-in nets with curved faces, each through its curved-face mapper:
// unit directions, the same direction from both triangles along every
// shared edge, the handedness of the flat nets, and a fine page grid that
// reaches every cell of a coarse grid on the part of the sphere the net
// shows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "nets/curved_face_mappers.h"
#include "nets/poly_net.h"
#include "projection/sphere/projection_lut.h"
#include "projection/sphere/test_sphere_cells.h"
#include "render/imaging/tiled_image.h"

namespace {

struct CurvedCase {
  const char* name;
  int32_t shape;
  uint32_t mode;
  int32_t faces;
  size_t sphereCells;  // the cells of the coarse sphere grid the page reaches
};

// All cells, and the cells of a hemisphere about a cube face's centre; the
// front hemisphere's cells are checked by where its rim runs instead.
constexpr size_t kWholeSphere = 384;
constexpr size_t kHemisphere = 192;
constexpr size_t kFrontHemisphere = 0;

const CurvedCase kCases[] = {
    {"five_star", 30, kNetModeOutline, 20, kWholeSphere},
    {"pentagon", 31, kNetModeOutline, 10, kWholeSphere},
    {"pentalene", 40, kNetModeOutline, 20, kWholeSphere},
    {"three_star", 32, kNetModeOutline, 12, kWholeSphere},
    {"triangle", 33, kNetModeOutline, 6, kWholeSphere},
    {"rhombus_1", 34, kNetModeOutline, 4, kWholeSphere},
    {"rhombus_2", 35, kNetModeOutline, 12, kWholeSphere},
    {"six_star", 36, kNetModeOutline, 24, kWholeSphere},
    {"hexagon", 37, kNetModeOutline, 12, kWholeSphere},
    {"naphthalene", 41, kNetModeOutline, 24, kWholeSphere},
    {"phenathene", 42, kNetModeOutline, 36, kWholeSphere},
    {"adams_diamonds", 58, kNetModeOutline, 16, kWholeSphere},
    {"pointy", 59, kNetModeOutline, 8, kWholeSphere},
    {"anthracene", 71, kNetModeOutline, 36, kWholeSphere},
    {"shuriken", 43, kNetModeOutline, 48, kWholeSphere},
    {"splattest", 62, kNetModeOutline, 48, kWholeSphere},
    {"lee_tetrahedric", 38, kNetModeOutline, 24, kWholeSphere},
    {"rectangular_tet", 39, kNetModeOutline, 24, kWholeSphere},
    {"cross", 57, kNetModeOutline, 24, kHemisphere},
    {"zigzag", 46, kNetModeOutline, 48, kWholeSphere},
    {"monozag", 47, kNetModeOutline, 24, kFrontHemisphere},
    {"waffle", 60, kNetModeOutline, 96, kWholeSphere},
    {"reuleaux_1", 52, kNetModeOutline, 6, kWholeSphere},
    {"reuleaux_2", 53, kNetModeOutline, 12, kWholeSphere},
    {"reuleaux_4", 54, kNetModeOutline, 24, kWholeSphere},
    {"reuleaux_8", 55, kNetModeOutline, 48, kWholeSphere},
    {"conformal_dodecahedron", 72, kNetModeWhole, 120, kWholeSphere},
    {"octreleaux", 56, kNetModeOutline, 48, kWholeSphere},
};

// The engine's lookup image as the engine makes it at start.
struct LutImage {
  TiledImage image{};
  LutImage() {
    ImageInit(&image, nullptr);
    ImageCreate(&image, 50, 50, kPixelRGBAF, kWrapClamp, false);
  }
  ~LutImage() { ImageRelease(&image); }
};

struct Built {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  LutImage lut;
  explicit Built(int32_t shape, uint32_t mode) {
    InitNet(net.get());
    SetNetParams(net.get(), 1.0f, 0.0f);
    net->curvedLut = &lut.image;
    BuildNet(net.get(), shape, mode, kFitToPage, 0.0, nullptr, 1);
  }
};

Vec2 PagePoint(const PolyNet& net, uint32_t v) { return {net.pageVertices[v].x, net.pageVertices[v].y}; }

// The direction of a page point as triangle t maps it (the weights of the
// point in t, whether or not it lies inside), or false when the mapper
// finds it off its face.
bool MapIn(const PolyNet& net, int32_t t, Vec2 p, Vec3& out) {
  const NetTriangle& tri = net.triangles[t];
  const Vec2 a = PagePoint(net, tri.corners[0]), b = PagePoint(net, tri.corners[1]), c = PagePoint(net, tri.corners[2]);
  const double det = (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
  const double w0 = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / det;
  const double w1 = ((a.y - p.y) * (c.x - p.x) - (a.x - p.x) * (c.y - p.y)) / det;
  const double w2 = 1.0 - w0 - w1;
  FaceLookup lookup = {};
  uint8_t outside = 0;
  float d[3];
  MapNetPointToSphere(&net, static_cast<float>(w0), static_cast<float>(w1), static_cast<float>(w2), t,
                      static_cast<float>(p.x), static_cast<float>(p.y), nullptr, d, &outside, &lookup);
  out = {d[0], d[1], d[2]};
  return outside == 0;
}

Vec2 Lerp(Vec2 a, Vec2 b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The waffle's mapper turns its lower copy into the other hemisphere by
// the side of the vertical through page vertex 22 each point lies on (and
// the sign of its direction's x): on that line itself, where the copy's
// midline runs, a point may take either side.
bool OnTheHalvesLine(const PolyNet& net, Vec2 p) {
  return net.shapeId == 60 && std::fabs(p.x - net.pageVertices[22].x) < 1e-6;
}

class CurvedNet : public testing::TestWithParam<CurvedCase> {};

TEST_P(CurvedNet, FacesAndUnitDirections) {
  const CurvedCase& c = GetParam();
  Built b(c.shape, c.mode);
  const PolyNet& net = *b.net;
  EXPECT_EQ(net.faceCount, c.faces);
  EXPECT_EQ(net.curvedFaces, 1u);
  EXPECT_EQ(net.errorCode, 0);
  int32_t mapped = 0;
  for (int32_t t = 0; t < net.triangleCount; ++t) {
    if (net.triangles[t].extra) continue;
    const NetTriangle& tri = net.triangles[t];
    const Vec2 a = PagePoint(net, tri.corners[0]), bb = PagePoint(net, tri.corners[1]),
               cc = PagePoint(net, tri.corners[2]);
    for (double u : {0.1, 0.3, 0.6})
      for (double v : {0.1, 0.3}) {
        if (u + v > 0.95) continue;
        Vec3 d;
        const Vec2 p = {a.x + u * (bb.x - a.x) + v * (cc.x - a.x), a.y + u * (bb.y - a.y) + v * (cc.y - a.y)};
        if (!MapIn(net, t, p, d)) continue;
        ++mapped;
        EXPECT_NEAR(Vec3Length(d), 1.0, 1e-5) << "triangle " << t;
      }
  }
  EXPECT_GT(mapped, net.triangleCount);
}

// Along every edge two face triangles share on the page, both map a point to
// the same direction.
TEST_P(CurvedNet, SharedEdgesAgree) {
  const CurvedCase& c = GetParam();
  Built b(c.shape, c.mode);
  const PolyNet& net = *b.net;
  int32_t edges = 0;
  double worst = 0.0;
  for (int32_t s = 0; s < net.triangleCount; ++s)
    for (int32_t t = s + 1; t < net.triangleCount; ++t) {
      const NetTriangle& a = net.triangles[s];
      const NetTriangle& e = net.triangles[t];
      if (a.extra || e.extra) continue;
      for (int32_t k = 0; k < 3; ++k) {
        const uint32_t p = a.corners[k], q = a.corners[(k + 1) % 3];
        bool shared = false;
        for (int32_t m = 0; m < 3; ++m)
          if ((e.corners[m] == p && e.corners[(m + 1) % 3] == q) || (e.corners[m] == q && e.corners[(m + 1) % 3] == p))
            shared = true;
        if (!shared) continue;
        ++edges;
        for (double u : {0.05, 0.25, 0.5, 0.75, 0.95}) {
          const Vec2 point = Lerp(PagePoint(net, p), PagePoint(net, q), u);
          if (OnTheHalvesLine(net, point)) continue;
          Vec3 da, de;
          if (!MapIn(net, s, point, da) || !MapIn(net, t, point, de)) continue;
          const double gap = Vec3Distance(da, de);
          worst = std::fmax(worst, gap);
          EXPECT_LT(gap, 2e-3) << "triangles " << s << " and " << t << " at " << u;
        }
      }
    }
  EXPECT_GT(edges, 0);
  RecordProperty("worst_gap", std::to_string(worst));
}

// Every page vertex maps to one direction from all the triangles that share
// it: also where faces only touch at a point (the Reuleaux nets' edge
// midpoints), which no shared edge covers.
TEST_P(CurvedNet, SharedCornersAgree) {
  const CurvedCase& c = GetParam();
  Built b(c.shape, c.mode);
  const PolyNet& net = *b.net;
  std::vector<std::vector<Vec3>> seen(static_cast<size_t>(net.vertexCount2D));
  for (int32_t t = 0; t < net.triangleCount; ++t) {
    const NetTriangle& tri = net.triangles[t];
    if (tri.extra) continue;
    for (int32_t k = 0; k < 3; ++k) {
      // A hair inside the corner, where every mapper finds its face.
      const Vec2 corner = PagePoint(net, tri.corners[k]);
      const Vec2 centre = {(PagePoint(net, tri.corners[0]).x + PagePoint(net, tri.corners[1]).x +
                            PagePoint(net, tri.corners[2]).x) / 3.0,
                           (PagePoint(net, tri.corners[0]).y + PagePoint(net, tri.corners[1]).y +
                            PagePoint(net, tri.corners[2]).y) / 3.0};
      const Vec2 point = Lerp(corner, centre, 1e-5);
      if (OnTheHalvesLine(net, point)) continue;
      Vec3 d;
      if (!MapIn(net, t, point, d)) continue;
      Normalize3d(d);
      seen[tri.corners[k]].push_back(d);
    }
  }
  double worst = 0.0;
  for (size_t v = 0; v < seen.size(); ++v)
    for (size_t i = 1; i < seen[v].size(); ++i) {
      const double gap = Vec3Distance(seen[v][0], seen[v][i]);
      worst = std::fmax(worst, gap);
      EXPECT_LT(gap, 5e-3) << "page vertex " << v;
    }
  RecordProperty("worst_gap", std::to_string(worst));
}

// Right and down on the page turn the way they do in the flat nets (and the
// rectilinear output): seen from the sphere's centre, right x down points
// outward.
TEST_P(CurvedNet, HandednessOfTheFlatNets) {
  const CurvedCase& c = GetParam();
  Built b(c.shape, c.mode);
  const PolyNet& net = *b.net;
  for (int32_t t = 0; t < net.triangleCount; ++t) {
    const NetTriangle& tri = net.triangles[t];
    if (tri.extra) continue;
    const Vec2 a = PagePoint(net, tri.corners[0]), bb = PagePoint(net, tri.corners[1]),
               cc = PagePoint(net, tri.corners[2]);
    const Vec2 centre = {(a.x + bb.x + cc.x) / 3.0, (a.y + bb.y + cc.y) / 3.0};
    const double h = 1e-3 * std::sqrt(std::fabs((bb.x - a.x) * (cc.y - a.y) - (bb.y - a.y) * (cc.x - a.x)));
    Vec3 d, dx, dy;
    if (!MapIn(net, t, centre, d) || !MapIn(net, t, {centre.x + h, centre.y}, dx) ||
        !MapIn(net, t, {centre.x, centre.y + h}, dy))
      continue;
    const Vec3 turn = Vec3Cross(Vec3Sub(dx, d), Vec3Sub(dy, d));
    EXPECT_GT(Vec3Dot(turn, d), 0.0) << "triangle " << t << " (face " << tri.placedFace << ")";
  }
}

// The directions of a fine grid of page points over the net's extents.
std::vector<Vec3> PageDirections(const PolyNet& net) {
  FaceLookup lookup = {};
  InitGeomList(&lookup.sweep);
  const float* e = net.netExtents;
  BuildFaceSweep(&net, e[2], e[3], -1, 0.0f, &lookup, e[0], e[1], 0);
  std::vector<Vec3> directions;
  constexpr int32_t kSteps = 700;
  for (int32_t j = 0; j <= kSteps; ++j)
    for (int32_t i = 0; i <= kSteps; ++i) {
      const float x = e[0] + (e[1] - e[0]) * i / kSteps, y = e[2] + (e[3] - e[2]) * j / kSteps;
      float d[3];
      uint8_t outside = 1;
      FindNetTriangle(d, &net, nullptr, x, y, &outside, &lookup);
      if (!outside) directions.push_back({d[0], d[1], d[2]});
    }
  FreeFaceSweeps(&lookup, nullptr);
  return directions;
}

TEST_P(CurvedNet, PageReachesItsPartOfTheSphere) {
  const CurvedCase& c = GetParam();
  Built b(c.shape, c.mode);
  std::set<int32_t> cells;
  double farthestBehind = 0.0;
  for (const Vec3& d : PageDirections(*b.net)) {
    cells.insert(SphereCell(d));
    farthestBehind = std::fmin(farthestBehind, d.z);
  }
  if (c.sphereCells != kFrontHemisphere) {
    EXPECT_EQ(cells.size(), c.sphereCells);
    return;
  }
  // Nothing behind the viewer, and every cell with a direction in front of
  // the rim's band reached.
  EXPECT_GT(farthestBehind, -2e-3);
  constexpr int32_t kRings = 400;
  for (int32_t i = 0; i <= kRings; ++i)
    for (int32_t j = 0; j < 2 * kRings; ++j) {
      const double polar = 3.14159265358979 * i / kRings, turn = 3.14159265358979 * j / kRings;
      const Vec3 d = {std::sin(polar) * std::cos(turn), std::sin(polar) * std::sin(turn), std::cos(polar)};
      if (d.z <= 0.02) continue;
      EXPECT_EQ(cells.count(SphereCell(d)), 1u) << d.x << " " << d.y << " " << d.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CurvedNet, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CurvedCase>& info) { return std::string(info.param.name); });

// The flat tetrahedron's net turns the same way, so the curved nets'
// handedness test holds them to the flat nets' convention.
TEST(CurvedNetReference, FlatTetrahedronTurnsOutward) {
  Built b(16, kNetModeWhole);
  const PolyNet& net = *b.net;
  int32_t checked = 0;
  for (int32_t t = 0; t < net.triangleCount; ++t) {
    if (net.triangles[t].extra) continue;
    const NetTriangle& tri = net.triangles[t];
    const Vec2 a = PagePoint(net, tri.corners[0]), bb = PagePoint(net, tri.corners[1]),
               cc = PagePoint(net, tri.corners[2]);
    const Vec2 centre = {(a.x + bb.x + cc.x) / 3.0, (a.y + bb.y + cc.y) / 3.0};
    Vec3 d, dx, dy;
    ASSERT_TRUE(MapIn(net, t, centre, d));
    ASSERT_TRUE(MapIn(net, t, {centre.x + 1e-4, centre.y}, dx));
    ASSERT_TRUE(MapIn(net, t, {centre.x, centre.y + 1e-4}, dy));
    Normalize3d(d);
    Normalize3d(dx);
    Normalize3d(dy);
    EXPECT_GT(Vec3Dot(Vec3Cross(Vec3Sub(dx, d), Vec3Sub(dy, d)), d), 0.0);
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

}  // namespace
