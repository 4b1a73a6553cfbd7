// The audit of every procedural shape's net as a render builds it (the solid
// unfolded, small pieces joined, tabs added, fitted to the page): a clean
// build, every solid face placed once in a piece of the row, each placed
// face its solid face laid flat, glued only where the solid is, apart from
// the other faces of its piece, the whole net on its page, and the lookup
// finding each face where it lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nets/poly_net.h"
#include "nets/procedural_test_support.h"

namespace {

constexpr float kAspect = 0.75f;

// The shape built as the whole net with its tabs, fitted to the page, with
// fine detail as a final render asks.
std::unique_ptr<NetOwner> BuildWhole(int32_t shape) {
  auto owner = std::make_unique<NetOwner>();
  SetNetParams(owner->net.get(), kAspect, 0.165f);
  BuildNet(owner->net.get(), shape, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  return owner;
}

// Every procedural shape but 82, whose builder this tree does not hold.
std::vector<int32_t> ProceduralShapes() {
  std::vector<int32_t> shapes;
  for (int32_t shape = 0; shape < 300; ++shape)
    if (IsProceduralShape(shape) && shape != 82) shapes.push_back(shape);
  return shapes;
}

Vec2 Page(const PolyNet& net, uint32_t v) { return {net.pageVertices[v].x, net.pageVertices[v].y}; }

std::vector<Vec2> PlacedPolygon(const PolyNet& net, int32_t q) {
  std::vector<Vec2> poly;
  for (int32_t k = 0; k < net.faces[q].cornerCount2D; ++k) poly.push_back(Page(net, net.faces[q].corners2D[k]));
  return poly;
}

double SignedArea(const std::vector<Vec2>& poly) {
  double a = 0.0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& p = poly[i];
    const Vec2& q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * a;
}

// Whether the interiors of two convex counter-clockwise polygons meet: no
// edge line of either separates them (shared edges and corners do not meet).
// The slack is a fraction of the page.
bool InteriorsMeet(const std::vector<Vec2>& a, const std::vector<Vec2>& b, double slack) {
  auto separated = [slack](const std::vector<Vec2>& p, const std::vector<Vec2>& q) {
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec2 s = p[i], e = p[(i + 1) % p.size()];
      const double length = std::hypot(e.x - s.x, e.y - s.y);
      if (length == 0.0) continue;
      bool allOutside = true;
      for (const Vec2& v : q)
        if (((e.x - s.x) * (v.y - s.y) - (e.y - s.y) * (v.x - s.x)) / length > slack) allOutside = false;
      if (allOutside) return true;
    }
    return false;
  };
  return !separated(a, b) && !separated(b, a);
}

bool IsConvex(const std::vector<Vec2>& poly) {
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()], c = poly[(i + 2) % poly.size()];
    if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-9) return false;
  }
  return true;
}

// Whether every corner of a solid face lies in the plane of its first
// three, within a millionth of its size.
bool IsPlanar(const PolyNet& net, int32_t f) {
  const NetFace& face = net.faces[f];
  if (face.cornerCount3D <= 3) return true;
  const Vec3 a = GetVertex3D(static_cast<int32_t>(face.corners3D[0]), &net);
  const Vec3 b = GetVertex3D(static_cast<int32_t>(face.corners3D[1]), &net);
  const Vec3 c = GetVertex3D(static_cast<int32_t>(face.corners3D[2]), &net);
  const Vec3 normal = Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a));
  const double length = Vec3Length(normal);
  if (length == 0.0) return false;
  const double size = Vec3Distance(a, b);
  for (int32_t k = 3; k < face.cornerCount3D; ++k) {
    const Vec3 p = GetVertex3D(static_cast<int32_t>(face.corners3D[k]), &net);
    if (std::fabs(Vec3Dot(Vec3Sub(p, a), normal)) / length > 1e-6 * size) return false;
  }
  return true;
}

// The checks of the audit that some shapes do not pass yet.
enum Check : uint32_t {
  kCleanBuild = 1,     // no error code
  kCounterClockwise = 2,
  kFlatEdges = 4,      // edges of planar faces at one scale
  kGluedEdges = 8,     // a placed link runs along the edge the solid shares
  kFacesApart = 16,    // faces of a piece do not overlap
  kFillsThePage = 32,
  kLookupHits = 64,    // the lookup finds every face triangle at its middle
};

struct KnownFault {
  int32_t shape;
  uint32_t checks;
};

// What each of these shapes fails, as this tree builds them: rinds,
// tattoos and the point-set solids 156 and 234 refuse faces with a repeated
// corner; the pair shapes 179 to 182 run out of 2D vertices for their tabs;
// some faces of the rinds, tattoos, sphericon 101, the pair shapes 177 and
// 178 and the point-set bases are placed out of shape, some point-set bases
// and duals link faces across the wrong edge, the pair shapes 187 to 190
// (and 177 as the sanitizer builds round) overlap a face of their own
// piece, and the lookup misses some face triangles of the point-set solids
// 155 to 163.
const KnownFault kKnownFaults[] = {
    {25, kCleanBuild},
    {26, kCleanBuild | kFlatEdges},
    {27, kCleanBuild | kFlatEdges},
    {48, kCleanBuild},
    {49, kCleanBuild | kFlatEdges},
    {50, kCleanBuild | kFlatEdges},
    {73, kCleanBuild | kFlatEdges},
    {74, kCleanBuild | kFlatEdges},
    {101, kFlatEdges},
    {154, kCleanBuild | kFlatEdges},
    {155, kLookupHits},
    {156, kCleanBuild | kCounterClockwise | kLookupHits},
    {160, kLookupHits},
    {161, kLookupHits},
    {162, kLookupHits},
    {163, kLookupHits},
    {177, kFlatEdges | kFacesApart},
    {178, kFlatEdges},
    {179, kCleanBuild},
    {180, kCleanBuild},
    {181, kCleanBuild | kFillsThePage},
    {182, kCleanBuild},
    {187, kFacesApart},
    {188, kFacesApart},
    {189, kFacesApart},
    {190, kFacesApart},
    {233, kCounterClockwise | kGluedEdges},
    {234, kCleanBuild | kCounterClockwise | kFlatEdges | kGluedEdges},
    {235, kCounterClockwise | kFlatEdges | kGluedEdges},
    {239, kCounterClockwise | kFlatEdges | kGluedEdges},
    {266, kGluedEdges},
    {268, kGluedEdges},
    {272, kGluedEdges},
    {294, kGluedEdges},
};

bool Holds(int32_t shape, Check check) {
  for (const KnownFault& fault : kKnownFaults)
    if (fault.shape == shape) return (fault.checks & check) == 0;
  return true;
}

class ProceduralNetAudit : public testing::TestWithParam<int32_t> {};

TEST_P(ProceduralNetAudit, UnfoldsIntoSoundPiecesOnThePage) {
  const int32_t shape = GetParam();
  const auto owner = BuildWhole(shape);
  const PolyNet& n = *owner->net;
  // A solid that needs more than the 24 pieces leaves the rest unplaced.
  const bool piecesFull = n.errorCode == kNetErrorPiecesFull;
  if (!piecesFull && Holds(shape, kCleanBuild)) {
    EXPECT_EQ(n.errorCode, 0);
  }
  ASSERT_GT(n.faceCount, 0);
  ASSERT_GT(n.placedCount, 0);
  ASSERT_GE(n.pieceCount, 1);
  ASSERT_LE(n.pieceCount, kNetMaxPieces);

  // Every solid face shown by one placed face (the first member of a pair
  // may show a face in two pieces), and each placed face the solid face it
  // names laid flat: as many corners, counter-clockwise, every edge of a
  // planar face at one scale of its 3D length.
  std::vector<int32_t> shown(n.faceCount, 0);
  std::vector<int32_t> pieceFaces(kNetMaxPieces + 1, 0);
  double scale = 0.0;
  for (int32_t q = 0; q < n.placedCount; ++q) {
    const NetFace& placed = n.faces[q];
    ASSERT_GE(placed.solidFace, 0) << "placed face " << q;
    ASSERT_LT(placed.solidFace, n.faceCount) << "placed face " << q;
    ASSERT_GE(placed.piece, 1) << "placed face " << q;
    ASSERT_LE(placed.piece, n.pieceCount) << "placed face " << q;
    shown[placed.solidFace] += 1;
    pieceFaces[placed.piece] += 1;
    const NetFace& solid = n.faces[placed.solidFace];
    ASSERT_EQ(placed.cornerCount2D, solid.cornerCount3D) << "placed face " << q;
    if (Holds(shape, kCounterClockwise)) {
      EXPECT_GT(SignedArea(PlacedPolygon(n, q)), 0.0) << "placed face " << q;
    }
    const bool planar = Holds(shape, kFlatEdges) && IsPlanar(n, placed.solidFace);
    for (int32_t k = 0; k < placed.cornerCount2D; ++k) {
      const int32_t k1 = (k + 1) % placed.cornerCount2D;
      const Vec2 a = Page(n, placed.corners2D[k]), b = Page(n, placed.corners2D[k1]);
      const double flat = std::hypot(b.x - a.x, b.y - a.y);
      const double solidLength = EdgeLength3D(&n, placed.solidFace, k);
      if (planar && solidLength > 1e-9) {
        if (scale == 0.0) scale = flat / solidLength;
        EXPECT_NEAR(flat / solidLength / scale, 1.0, 2e-3) << "placed face " << q << " edge " << k;
      }
      // Glued to a face of its own piece, across the edge the solid shares.
      const int32_t g = placed.placedNeighbour[k];
      if (g < 0) continue;
      ASSERT_LT(g, n.placedCount);
      if (Holds(shape, kGluedEdges)) {
        EXPECT_EQ(n.faces[g].solidFace, solid.solidNeighbour[k]) << "placed face " << q << " edge " << k;
      }
      EXPECT_EQ(n.faces[g].piece, placed.piece) << "placed face " << q << " edge " << k;
    }
  }
  for (int32_t f = 0; f < n.faceCount; ++f) {
    EXPECT_LE(shown[f], n.pairFirstMember ? 2 : 1) << "solid face " << f;
    if (!piecesFull) {
      EXPECT_GE(shown[f], 1) << "solid face " << f;
    }
  }
  for (int32_t p = 1; p <= n.pieceCount; ++p) {
    EXPECT_GT(pieceFaces[p], 0) << "piece " << p;
    EXPECT_EQ(n.pieceFaceCounts[p], pieceFaces[p]) << "piece " << p;
  }

  // The faces of a piece lie apart where the unfolder tests for overlaps.
  if (!n.skipOverlapTest && Holds(shape, kFacesApart)) {
    const double slack = 1e-5;
    std::vector<std::vector<Vec2>> polygons;
    std::vector<std::array<double, 4>> boxes;
    for (int32_t q = 0; q < n.placedCount; ++q) {
      polygons.push_back(PlacedPolygon(n, q));
      std::array<double, 4> box = {1e300, -1e300, 1e300, -1e300};
      for (const Vec2& v : polygons.back()) box = {std::min(box[0], v.x), std::max(box[1], v.x),
                                                    std::min(box[2], v.y), std::max(box[3], v.y)};
      boxes.push_back(box);
    }
    for (int32_t q = 0; q < n.placedCount; ++q) {
      const std::vector<Vec2>& a = polygons[q];
      if (!IsConvex(a)) continue;
      for (int32_t r = q + 1; r < n.placedCount; ++r) {
        if (n.faces[r].piece != n.faces[q].piece) continue;
        if (boxes[r][0] > boxes[q][1] || boxes[q][0] > boxes[r][1] || boxes[r][2] > boxes[q][3] ||
            boxes[q][2] > boxes[r][3])
          continue;
        const std::vector<Vec2>& b = polygons[r];
        if (!IsConvex(b)) continue;
        EXPECT_FALSE(InteriorsMeet(a, b, slack)) << "placed faces " << q << " and " << r;
      }
    }
  }

  // The page (the square -1..1 for the nets a sector mapping reads, else
  // 0..1 across and the aspect down): the net, tabs included, fills its
  // width or its height and stays inside it.
  const float page[4] = {n.sectorMapped ? -1.0f : 0.0f, 1.0f, n.sectorMapped ? -1.0f : 0.0f,
                         n.sectorMapped ? 1.0f : kAspect};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(n.pageRect[i], page[i]) << "page side " << i;
  EXPECT_TRUE(std::isfinite(n.fitScale) && n.fitScale > 0.0f);
  float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
  std::vector<int32_t> trianglesOf(n.placedCount, 0);
  for (int32_t t = 0; t < n.triangleCount; ++t) {
    const NetTriangle& tri = n.triangles[t];
    for (uint32_t corner : tri.corners) {
      ASSERT_LT(corner, static_cast<uint32_t>(kNetMaxVertices));
      const Vec2 p = Page(n, corner);
      minX = std::min(minX, static_cast<float>(p.x));
      maxX = std::max(maxX, static_cast<float>(p.x));
      minY = std::min(minY, static_cast<float>(p.y));
      maxY = std::max(maxY, static_cast<float>(p.y));
    }
    if (tri.extra) continue;
    ASSERT_GE(tri.placedFace, 0) << "triangle " << t;
    ASSERT_LT(tri.placedFace, n.placedCount) << "triangle " << t;
    trianglesOf[tri.placedFace] += 1;
  }
  constexpr float kSlack = 1e-4f;
  EXPECT_GE(minX, page[0] - kSlack);
  EXPECT_LE(maxX, page[1] + kSlack);
  EXPECT_GE(minY, page[2] - kSlack);
  EXPECT_LE(maxY, page[3] + kSlack);
  EXPECT_TRUE(!Holds(shape, kFillsThePage) || std::fabs(maxX - minX - (page[1] - page[0])) < 1e-3f ||
              std::fabs(maxY - minY - (page[3] - page[2])) < 1e-3f)
      << "extents " << minX << ".." << maxX << " x " << minY << ".." << maxY;
  for (int32_t q = 0; q < n.placedCount; ++q) EXPECT_GT(trianglesOf[q], 0) << "placed face " << q;

  // The lookup finds a face at the middle of each face triangle of a large
  // enough area, on the page, with a unit direction.
  FaceLookup lookup = {};
  InitGeomList(&lookup.sweep);
  BuildFaceSweep(&n, -0.01f, kAspect + 0.01f, -1, 0.0f, &lookup, -0.01f, 1.01f, 0);
  for (int32_t t = 0; t < n.triangleCount; ++t) {
    const NetTriangle& tri = n.triangles[t];
    if (tri.extra) continue;
    const Vec2 a = Page(n, tri.corners[0]), b = Page(n, tri.corners[1]), c = Page(n, tri.corners[2]);
    if (std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) < 1e-8) continue;
    const float x = static_cast<float>((a.x + b.x + c.x) / 3.0), y = static_cast<float>((a.y + b.y + c.y) / 3.0);
    float d[3] = {0, 0, 0};
    uint8_t outside = 0;
    FindNetTriangle(d, &n, nullptr, x, y, &outside, &lookup);
    if (!Holds(shape, kLookupHits)) continue;
    EXPECT_EQ(outside, 0) << "triangle " << t << " at " << x << ", " << y;
    EXPECT_EQ(lookup.hit, 1) << "triangle " << t;
    EXPECT_NEAR(std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]), 1.0, 1e-3)
        << "triangle " << t;
  }
  FreeFaceSweeps(&lookup, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ProceduralNetAudit, testing::ValuesIn(ProceduralShapes()),
                         [](const auto& info) { return "shape_" + std::to_string(info.param); });

}  // namespace
