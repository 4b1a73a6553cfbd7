// The faces export's layout: per face the narrowest turn, the centre of its
// box there, the common scale and the ratio of the widest face, on square,
// triangular and empty nets and through a companion's net.
#include "nets/face_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kTetrahedronProjection = 6;
constexpr int32_t kCubeProjection = 7;
constexpr int32_t kCustomProjection = 1046;

// The nets of the projections these tests use, built as their callers ask.
void Describe(int32_t projection, ShapeDescriptor* d) {
  *d = ShapeDescriptor{};
  d->netMode = kNetModeWhole;
  d->source = kShapeSourceCaller;
  switch (projection) {
    case kTetrahedronProjection: d->shapeId = 16; break;
    case kCubeProjection: d->shapeId = 18; break;
    case kCustomProjection: d->shapeId = 22; break;
    default: d->shapeId = -1; break;
  }
}

struct Layout {
  std::vector<float> x = std::vector<float>(kNetMaxFaces, 0.0f);
  std::vector<float> y = std::vector<float>(kNetMaxFaces, 0.0f);
  std::vector<float> angle = std::vector<float>(kNetMaxFaces, 0.0f);
  float scale = 123.0f;
  FaceLayoutTables Tables() { return {x.data(), y.data(), angle.data(), &scale}; }
};

std::unique_ptr<PolyNet> NewNet() {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  return net;
}

const FaceLayoutBuild kBuild = {Describe, 0.0f, 1, nullptr};

// The page corners of placed face f as the net stands.
std::vector<Vec2> FaceCorners(const PolyNet& net, int32_t f) {
  std::vector<Vec2> corners;
  for (int32_t k = 0; k < net.faces[f].cornerCount2D; ++k) {
    const PageVertex& v = net.pageVertices[net.faces[f].corners2D[k]];
    corners.push_back({v.x, v.y});
  }
  return corners;
}

// The net built one face at a time, unfitted, at the turn, from scratch.
std::unique_ptr<PolyNet> FreshOneFace(int32_t projection, int32_t face, float angle, float tabSize) {
  auto net = NewNet();
  ShapeDescriptor d;
  Describe(projection, &d);
  net->selectedFace = face;
  EnsureNet(projection, d, net.get(), 1.0f, tabSize, kFitNone, angle, kNetModeOneFace, nullptr, 1);
  return net;
}

double EdgeLength(const std::vector<Vec2>& c) { return std::hypot(c[1].x - c[0].x, c[1].y - c[0].y); }

struct RegularCase {
  const char* name;
  int32_t projection;
  int32_t faces;
  double widthPerEdge;  // the narrowest width of the regular face over its edge
  double heightPerEdge;
};

// A square is narrowest with an edge upright (its side wide), a triangle
// with an edge upright too (its altitude wide, its edge tall).
const RegularCase kRegular[] = {
    {"square", kCubeProjection, 6, 1.0, 1.0},
    {"triangle", kTetrahedronProjection, 4, std::sqrt(3.0) / 2.0, 1.0},
};

class RegularFaces : public testing::TestWithParam<RegularCase> {};

TEST_P(RegularFaces, NarrowestTurnItsCentreTheScaleAndTheRatio) {
  const RegularCase& c = GetParam();
  auto net = NewNet();
  Layout layout;
  float ratio = -1.0f;
  ASSERT_TRUE(MeasureFaceLayout(kBuild, c.projection, c.faces, net.get(), layout.Tables(), &ratio));
  const double edge = EdgeLength(FaceCorners(*FreshOneFace(c.projection, 0, 0.0f, 0.0f), 0));
  ASSERT_GT(edge, 0.0);
  EXPECT_NEAR(ratio, c.heightPerEdge / c.widthPerEdge, 1e-4);
  EXPECT_NEAR(layout.scale, 1.0 / (c.widthPerEdge * edge), 1e-3 / edge);
  for (int32_t f = 0; f < c.faces; ++f) {
    SCOPED_TRACE(f);
    // At the chosen turn the face has an upright edge, and the centre is
    // that of its box.
    const std::vector<Vec2> corners = FaceCorners(*FreshOneFace(c.projection, f, layout.angle[f], 0.0f), f);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Vec2& p : corners) {
      minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
      minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
    }
    EXPECT_NEAR(maxX - minX, c.widthPerEdge * edge, 1e-5);
    EXPECT_NEAR(maxY - minY, c.heightPerEdge * edge, 1e-5);
    EXPECT_NEAR(layout.x[f], (minX + maxX) / 2, 1e-5);
    EXPECT_NEAR(layout.y[f], (minY + maxY) / 2, 1e-5);
  }
  // The net is left as measured last: the last face at its last candidate.
  EXPECT_EQ(net->selectedFace, c.faces - 1);
  const float last = -net->faces[c.faces - 1].edgeHeadings2D[net->faces[c.faces - 1].cornerCount2D - 1];
  EXPECT_EQ(net->buildKey.angle, last);
}

INSTANTIATE_TEST_SUITE_P(Nets, RegularFaces, testing::ValuesIn(kRegular),
                         [](const testing::TestParamInfo<RegularCase>& info) { return std::string(info.param.name); });

// A square's four edges all make it equally narrow: a candidate of edge 0
// is kept over the later edges' (its heading and its opposite may differ
// in the last bit of the width).
TEST(FaceLayout, EqualWidthsKeepTheEarlierCandidate) {
  auto net = NewNet();
  Layout layout;
  float ratio;
  ASSERT_TRUE(MeasureFaceLayout(kBuild, kCubeProjection, 6, net.get(), layout.Tables(), &ratio));
  for (int32_t f = 0; f < 6; ++f) {
    const float heading = FreshOneFace(kCubeProjection, f, 0.0f, 0.0f)->faces[f].edgeHeadings2D[0];
    EXPECT_TRUE(layout.angle[f] == heading || layout.angle[f] == -heading) << f << ": " << layout.angle[f];
  }
}

// The builds at the candidates' turns start from the cached shape: each
// equals a build from scratch at that turn, tabs included.
TEST(FaceLayout, CachedBuildsEqualFreshOnes) {
  const FaceLayoutBuild tabbed = {Describe, 0.05f, 1, nullptr};
  for (int32_t faces = 1; faces <= 6; faces += 5) {
    auto net = NewNet();
    Layout layout;
    float ratio;
    ASSERT_TRUE(MeasureFaceLayout(tabbed, kCubeProjection, faces, net.get(), layout.Tables(), &ratio));
    auto fresh = FreshOneFace(kCubeProjection, faces - 1, net->buildKey.angle, 0.05f);
    ASSERT_EQ(net->vertexCount2D, fresh->vertexCount2D);
    ASSERT_EQ(net->triangleCount, fresh->triangleCount);
    EXPECT_GT(net->triangleCount, 2 * faces);  // the tabs' triangles are there
    for (int32_t v = 0; v < net->vertexCount2D; ++v) {
      EXPECT_EQ(net->pageVertices[v].x, fresh->pageVertices[v].x) << v;
      EXPECT_EQ(net->pageVertices[v].y, fresh->pageVertices[v].y) << v;
    }
  }
}

// Without a measurable face the layout reports failure, its scale 0 (not
// 1 / 0) and every face unmeasured.
TEST(FaceLayout, NoMeasurableFaceFails) {
  struct Empty {
    int32_t projection;
    int32_t faces;
  };
  for (const Empty& e : {Empty{kCubeProjection, 0}, Empty{kCustomProjection, 4}}) {
    SCOPED_TRACE(e.projection);
    auto net = NewNet();
    Layout layout;
    float ratio = -1.0f;
    EXPECT_FALSE(MeasureFaceLayout(kBuild, e.projection, e.faces, net.get(), layout.Tables(), &ratio));
    EXPECT_EQ(ratio, 0.0f);
    EXPECT_EQ(layout.scale, 0.0f);
    for (int32_t f = 0; f < e.faces; ++f) {
      EXPECT_EQ(layout.x[f], kFaceLayoutUnmeasured);
      EXPECT_EQ(layout.y[f], kFaceLayoutUnmeasured);
      EXPECT_EQ(layout.angle[f], kFaceLayoutUnmeasured);
    }
  }
}

// A net naming a companion projection is measured on the companion's net:
// a tetrahedron's net with the cube as companion lays out squares.
TEST(FaceLayout, ExportMeasuresTheCompanionsNet) {
  auto net = NewNet();
  ShapeDescriptor d;
  Describe(kTetrahedronProjection, &d);
  EnsureNet(kTetrahedronProjection, d, net.get(), 1.0f, 0.0f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  Layout own, companion;
  float ownRatio, companionRatio;
  ASSERT_TRUE(MeasureExportFaceLayout(kBuild, kTetrahedronProjection, 4, net.get(), own.Tables(), &ownRatio));
  EXPECT_NEAR(ownRatio, 2.0 / std::sqrt(3.0), 1e-4);
  EnsureNet(kTetrahedronProjection, d, net.get(), 1.0f, 0.0f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  net->anchors[0] = kCubeProjection;
  ASSERT_TRUE(
      MeasureExportFaceLayout(kBuild, kTetrahedronProjection, 4, net.get(), companion.Tables(), &companionRatio));
  EXPECT_NEAR(companionRatio, 1.0, 1e-4);
  // The given net is left alone.
  EXPECT_EQ(net->shapeId, 16);
  EXPECT_EQ(net->buildKey.mode, kNetModeWhole);
}

}  // namespace
