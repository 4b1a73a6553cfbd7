// The net record, its primitives, the build pipeline's key, tabs, triangles
// and the lookup's edge cases.
#include "nets/poly_net.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<PolyNet> NewNet() {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  SetNetParams(net.get(), 1.0f, 0.0f);
  return net;
}

// A net that owns its tables, with the given 3D vertices.
std::unique_ptr<PolyNet> OwnedNet(const std::vector<Vec3>& points) {
  auto net = NewNet();
  ResetNet(net.get());
  EXPECT_TRUE(AllocNetArrays(net.get(), nullptr, kNetMaxVertices, kNetMaxFaces));
  for (const Vec3& p : points) AddVertex3D(net.get(), p);
  return net;
}

TEST(NetRecord, InitAndParams) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  EXPECT_EQ(net->faceCount, 0);
  EXPECT_EQ(net->selectedFace, -1);
  EXPECT_EQ(net->buildKey.projection, kNetKeyInvalid);
  FreeNetArrays(net.get(), nullptr);  // owns nothing
  FreeNetArrays(nullptr, nullptr);
  SetNetParams(net.get(), 1.5f, 0.165f);
  EXPECT_EQ(net->pageRect[3], 1.5f);
  EXPECT_EQ(net->pageCentre[0], 0.5f);
  EXPECT_EQ(net->pageCentre[1], 0.75f);
  EXPECT_EQ(net->buildKey.projection, kNetKeyInvalid);
  for (int32_t k = 1; k <= kNetMaxCorners; ++k) {
    EXPECT_EQ(net->nextCornerTable[k - 1][k], 0);
    EXPECT_EQ(net->nextCornerTable[k - 1][k - 1], k - 1);
  }
}

TEST(NetRecord, BuiltInTablesAreNeverFreedOwnedOnesAre) {
  auto net = NewNet();
  BuildNet(net.get(), 18, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  double (*table)[2] = net->vertices2D;
  ASSERT_NE(table, nullptr);
  FreeNetArrays(net.get(), nullptr);
  EXPECT_EQ(net->vertices2D, table);
  ASSERT_TRUE(AllocNetArrays(net.get(), nullptr, kNetMaxVertices, kNetMaxFaces));
  EXPECT_EQ(net->ownsArrays, 1);
  ASSERT_TRUE(AllocNetArrays(net.get(), nullptr, kNetMaxVertices, kNetMaxFaces));  // frees the first set
  FreeNetArrays(net.get(), nullptr);
  EXPECT_EQ(net->vertices2D, nullptr);
  EXPECT_EQ(net->arrayHandles[0], -1);
  EXPECT_EQ(net->ownsArrays, 0);
}

TEST(NetPrimitives, Vertices) {
  auto net = OwnedNet({});
  // Two 2D points 0.001 apart in one piece share a vertex; in two pieces not.
  const int32_t a = FindOrAddNetVertex(net.get(), {0.5, 0.5, -1, 1, -1, 0, 0});
  EXPECT_EQ(FindOrAddNetVertex(net.get(), {0.501, 0.5, -1, 1, -1, 0, 0}), a);
  EXPECT_NE(FindOrAddNetVertex(net.get(), {0.5, 0.5, -1, 2, -1, 0, 0}), a);
  // 6010 distinct 3D points, then error 5; a near one is still found.
  for (int32_t i = 0; i < kNetMaxVertices; ++i) AddVertex3D(net.get(), {i * 0.01, 0.0, 0.0});
  EXPECT_EQ(net->vertexCount3D, kNetMaxVertices);
  EXPECT_EQ(AddVertex3D(net.get(), {0.0, 5.0, 0.0}), -1);
  EXPECT_EQ(net->errorCode, kNetErrorVertices3DFull);
  EXPECT_EQ(AddVertex3D(net.get(), {0.0101, 0.0, 0.0}), 1);
  // Mirrors: (1, 2, 3) with mirrorX alone and with both.
  net->vertices3D[0][0] = 1;
  net->vertices3D[0][1] = 2;
  net->vertices3D[0][2] = 3;
  net->mirrorX = 1;
  net->mirrorXY = 0;
  Vec3 d = GetVertex3DMirrored(0, net.get());
  EXPECT_EQ(d.x, -1);
  EXPECT_EQ(d.y, 2);
  net->mirrorXY = 1;
  d = GetVertex3DMirrored(0, net.get());
  EXPECT_EQ(d.x, 1);
  EXPECT_EQ(d.y, -2);
  EXPECT_EQ(d.z, 3);
  FreeNetArrays(net.get(), nullptr);
}

TEST(NetPrimitives, AddFaceChecks) {
  auto net = OwnedNet({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 1}, {0, 2, 1}, {1, 1, 3}, {3, 3, 3},
                       {2, 2, 1}, {4, 0, 0}, {0, 4, 0}, {5, 5, 5}});
  const uint32_t repeated[] = {4, 7, 9, 4};
  AddFaceArgs(net.get(), repeated, 4, -1, 0, 0, -1, -1, 0);
  EXPECT_EQ(net->errorCode, kNetErrorRepeatedCorner);
  EXPECT_EQ(net->faceCount, 0);
  const uint32_t bow[] = {4, 7, 4, 9};
  net->errorCode = 0;
  AddFaceArgs(net.get(), bow, 4, -1, 0, 0, -1, -1, 0);
  EXPECT_EQ(net->faceCount, 1);
  const uint32_t tri[] = {1, 2, 3};
  AddFaceArgs(net.get(), tri, 3, -1, 0, 0, -1, -1, 0);
  AddFaceArgs(net.get(), tri, 3, -1, 0, 0, -1, -1, 0);
  EXPECT_EQ(net->errorCode, kNetErrorDuplicateFace);
  const uint32_t reversed[] = {3, 2, 1};
  AddFaceArgs(net.get(), reversed, 3, -1, 0, 0, -1, -1, 0);
  EXPECT_EQ(net->faceCount, 3);
  // A spec of 12 corners adds a 10-corner face and keeps 10 in the spec.
  const uint32_t twelve[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  FaceSpec spec;
  InitFaceSpec(spec);
  spec.corners = twelve;
  spec.cornerCount = 12;
  spec.allowDuplicate = 1;
  AddFace(net.get(), &spec);
  EXPECT_EQ(spec.cornerCount, 10);
  EXPECT_EQ(net->faces[3].cornerCount3D, 10);
  // (1, 2, 3) and (3, 2, 1) run along the edge 2-3 the other way: linked.
  EXPECT_EQ(net->faces[1].solidNeighbour[1], 2);
  FreeNetArrays(net.get(), nullptr);
}

TEST(NetPrimitives, DecodeFaceListAndCorners) {
  static const uint16_t list[] = {1, 2, 3, 0, 4, 5, 6, 7, 0};
  auto net = NewNet();
  net->faceList2D = const_cast<uint16_t*>(list);
  net->faceCount = 2;
  uint32_t out[kNetMaxCorners];
  int32_t count2D = 0;
  EXPECT_EQ(DecodeFaceList(1, net.get(), out, count2D), 4);
  EXPECT_EQ(out[0], 3u);
  EXPECT_EQ(out[3], 6u);
  EXPECT_EQ(count2D, 7);
  EXPECT_EQ(DecodeFaceList(2, net.get(), out, count2D), 0);
}

TEST(NetFit, TwiceAsWideAsHighOnASquarePage) {
  auto net = NewNet();
  net->vertexCount2D = 4;
  const float pts[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  for (int32_t i = 0; i < 4; ++i) {
    net->used2D[i] = 1;
    net->pageVertices[i] = {pts[i][0], pts[i][1], {0, 0, 1}};
  }
  FitNetToFrame(net.get(), kFitToPage);
  EXPECT_FLOAT_EQ(net->fitScale, 0.5f);
  EXPECT_FLOAT_EQ(net->pageVertices[2].x, 1.0f);
  EXPECT_FLOAT_EQ(net->pageVertices[0].y, 0.25f);  // centred vertically
  EXPECT_FLOAT_EQ(net->pageVertices[2].y, 0.75f);
  EXPECT_FLOAT_EQ(net->pageNormX, 1.0f);
  // A net of one point has no extent: it keeps its size instead of
  // dividing by zero.
  net = NewNet();
  net->vertexCount2D = 1;
  net->used2D[0] = 1;
  net->pageVertices[0] = {0.3f, 0.3f, {0, 0, 1}};
  FitNetToFrame(net.get(), kFitToPage);
  EXPECT_EQ(net->fitScale, 1.0f);
  EXPECT_TRUE(std::isfinite(net->pageVertices[0].x));
}

TEST(NetBuild, EnsureNetKeysItsBuild) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  const ShapeDescriptor cube = {18, 0, 0, 0.0f, kShapeSourceCaller};
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->buildKey.projection, 7);
  const int32_t triangles = net->triangleCount;
  EXPECT_GT(triangles, 12);  // twelve face triangles and their tabs
  // The same request again: nothing is built.
  net->pageCentre[0] = 7.0f;
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->pageCentre[0], 7.0f);
  // Another selected face or tab size in the net: built again.
  net->selectedFace = 2;
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->pageCentre[0], 0.5f);
  net->selectedFace = -1;
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  net->pageCentre[0] = 7.0f;
  net->tabSize = 0.2f;
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->pageCentre[0], 0.5f);
  // A descriptor of source 1 builds in its own mode (no tabs in mode 6)
  // and still keys the caller's values.
  const ShapeDescriptor cross = {18, kNetModeSolid, 0, 0.0f, kShapeSourceDescriptor};
  EnsureNet(172, cross, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->triangleCount, 12);
  EXPECT_EQ(net->buildKey.mode, kNetModeWhole);
  // Shape -1: no triangles, and the key is kept.
  const ShapeDescriptor none = {};
  EnsureNet(1, none, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->triangleCount, 0);
  EXPECT_EQ(net->buildKey.projection, 1);
}

TEST(NetBuild, SourceTwoTakesTheCallersAngleForOneFaceOnly) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  // The tetrahedron with the descriptor's quarter turn, and with the
  // caller's half turn in one-face mode: the net's first 2D vertex is
  // turned accordingly before the fit.
  const ShapeDescriptor turned = {16, 0, 0, static_cast<float>(kPi / 2), kShapeSourceAngle};
  EnsureNet(6, turned, net.get(), 1.0f, 0.0f, kFitNone, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_NEAR(net->pageVertices[0].x, 0.0, 1e-6);  // (0.5, 0) turned a quarter
  EXPECT_NEAR(net->pageVertices[0].y, 0.5, 1e-6);
  EnsureNet(6, turned, net.get(), 1.0f, 0.0f, kFitNone, static_cast<float>(kPi), kNetModeOneFace, nullptr, 1);
  EXPECT_NEAR(net->pageVertices[0].x, -0.5, 1e-6);
  EXPECT_NEAR(net->pageVertices[0].y, 0.0, 1e-6);
}

TEST(NetBuild, ReleasedProceduralNetsAreRebuiltBuiltInOnesKept) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  const ShapeDescriptor cube = {18, 0, 0, 0.0f, kShapeSourceCaller};
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  FreeNetArrays(net.get(), nullptr);
  net->pageCentre[0] = 7.0f;
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->pageCentre[0], 7.0f);
  net->procedural = 1;  // as a procedural net whose tables a render freed
  EnsureNet(7, cube, net.get(), 0.75f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->pageCentre[0], 0.5f);
}

int32_t TabTriangles(const PolyNet& net) {
  int32_t tabs = 0;
  for (int32_t t = 0; t < net.triangleCount; ++t) tabs += net.triangles[t].extra;
  return tabs;
}

TEST(NetTabs, EveryOtherOutlineEdge) {
  // The cube's cross has an outline of 14 edges: 7 tabs, two triangles each.
  auto net = NewNet();
  SetNetParams(net.get(), 0.75f, 0.1f);
  BuildNet(net.get(), 18, kNetModeWhole, kFitNone, 0.0, nullptr, 1);
  int32_t marked = 0;
  for (int32_t f = 0; f < net->placedCount; ++f)
    for (int32_t e = 0; e < net->faces[f].cornerCount2D; ++e) marked += net->faces[f].tabSide[e];
  EXPECT_EQ(marked, 7);
  EXPECT_EQ(TabTriangles(*net), 14);
  // A tab rises tabSize times its edge and is 1 - 2 x 0.57735 x tabSize as
  // long at its top.
  for (int32_t t = 0; t < net->triangleCount; ++t) {
    const NetTriangle& tab = net->triangles[t];
    if (!tab.extra || tab.corners[0] >= static_cast<uint32_t>(net->vertexCount2D - 2 * 7)) continue;
    const PageVertex& B = net->pageVertices[tab.corners[0]];
    const PageVertex& P1 = net->pageVertices[tab.corners[1]];
    const PageVertex& A = net->pageVertices[tab.corners[2]];
    const double length = std::hypot(A.x - B.x, A.y - B.y);
    const double rise = std::fabs((A.x - B.x) * (P1.y - B.y) - (A.y - B.y) * (P1.x - B.x)) / length;
    EXPECT_NEAR(rise, 0.1 * length, 1e-6);
    EXPECT_NE(tab.placedFace, -1);  // a tab carries its face
  }
  // The tetrahedron's outline of 6 edges alternates; the octahedron's 10
  // likewise. The pillow's of 4 as well.
  for (const int32_t shape : {16, 19}) {
    BuildNet(net.get(), shape, kNetModeWhole, kFitNone, 0.0, nullptr, 1);
    EXPECT_EQ(TabTriangles(*net), shape == 16 ? 6 : 10);
  }
}

TEST(NetTabs, OneFaceGetsOneTabPerSolidEdge) {
  auto net = NewNet();
  SetNetParams(net.get(), 0.75f, 0.1f);
  BuildNet(net.get(), 18, kNetModeOneFace, kFitNone, 0.0, nullptr, 1);
  // Across every solid edge exactly one of its two placed sides is tabbed.
  for (int32_t p = 0; p < net->placedCount; ++p)
    for (int32_t e = 0; e < 4; ++e) {
      int32_t f, c;
      PlacedCornerToFaceCorner(p, e, f, c, net.get());
      const int32_t n = net->faces[f].solidNeighbour[c];
      const int32_t m = (net->faces[f].solidNeighbourCorner[c] + 3) % 4;
      int32_t g, e2;
      FaceCornerToPlacedCorner(n, m, g, e2, net.get());
      EXPECT_NE(net->faces[p].tabSide[e], net->faces[g].tabSide[e2]) << p << " " << e;
    }
}

TEST(NetTabs, NoTabsLeaveNoStaleMarks) {
  auto net = NewNet();
  SetNetParams(net.get(), 0.75f, 0.2f);
  BuildNet(net.get(), 18, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  ASSERT_GT(TabTriangles(*net), 0);
  SetNetParams(net.get(), 0.75f, 0.0f);
  BuildNet(net.get(), 18, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  EXPECT_EQ(TabTriangles(*net), 0);
  EXPECT_EQ(net->triangleCount, 12);
}

// A net with a companion projection takes the tabs of the companion's net
// (the conformal dodecahedron those of the dodecahedron's outline net),
// at the same places before the fit, and draws none of its own.
TEST(NetTabs, ACompanionsNetGivesTheTabs) {
  auto companion = NewNet();
  SetNetParams(companion.get(), 0.75f, 0.165f);
  BuildNet(companion.get(), CompanionNetShape(9), kNetModeWhole, kFitNone, 0.0, nullptr, 1);
  auto net = NewNet();
  SetNetParams(net.get(), 0.75f, 0.165f);
  BuildNet(net.get(), 72, kNetModeWhole, kFitNone, 0.0, nullptr, 1);
  ASSERT_EQ(net->anchors[0], 9);
  std::vector<const NetTriangle*> expected, tabs;
  for (int32_t t = 0; t < companion->triangleCount; ++t)
    if (companion->triangles[t].extra) expected.push_back(&companion->triangles[t]);
  for (int32_t t = 0; t < net->triangleCount; ++t)
    if (net->triangles[t].extra) tabs.push_back(&net->triangles[t]);
  ASSERT_GT(expected.size(), 10u);
  ASSERT_EQ(tabs.size(), expected.size());
  for (size_t i = 0; i < tabs.size(); ++i)
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(net->pageVertices[tabs[i]->corners[k]].x, companion->pageVertices[expected[i]->corners[k]].x);
      EXPECT_EQ(net->pageVertices[tabs[i]->corners[k]].y, companion->pageVertices[expected[i]->corners[k]].y);
    }
}

TEST(NetTriangles, EarClipping) {
  auto net = OwnedNet({});
  // A convex pentagon, a square, and an arrow whose corner 2 points inward:
  // the convexity test keeps the cut inside the arrow.
  const double shapes[3][5][2] = {{{0, 0}, {1, 0}, {1.3, 0.8}, {0.5, 1.3}, {-0.3, 0.8}},
                                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
                                  {{0, 0}, {2, 0}, {1, 0.4}, {2, 2}, {0, 2}}};
  const int32_t counts[3] = {5, 4, 5};
  for (int32_t s = 0; s < 3; ++s) {
    for (int32_t k = 0; k < counts[s]; ++k) {
      net->vertices2D[10 * s + k][0] = shapes[s][k][0];
      net->vertices2D[10 * s + k][1] = shapes[s][k][1];
    }
    uint32_t corners[5];
    for (int32_t k = 0; k < counts[s]; ++k) corners[k] = static_cast<uint32_t>(10 * s + k);
    net->faces[s].cornerCount2D = counts[s];
    for (int32_t k = 0; k < counts[s]; ++k) net->faces[s].corners2D[k] = corners[k];
  }
  net->placedCount = 3;
  net->triangleCount = 0;
  TriangulateFace(0, net.get());
  ASSERT_EQ(net->triangleCount, 3);
  const uint32_t pentagon[3][3] = {{1, 2, 3}, {3, 4, 0}, {0, 1, 3}};
  for (int32_t t = 0; t < 3; ++t)
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(net->triangles[t].corners[k], pentagon[t][k]);
  TriangulateFace(1, net.get());
  EXPECT_EQ(net->triangles[3].corners[0], 11u);
  EXPECT_EQ(net->triangles[4].corners[0], 10u);
  TriangulateFace(2, net.get());
  ASSERT_EQ(net->triangleCount, 8);
  // Every arrow triangle turns the arrow's way and their areas add up to
  // the arrow's: none covers the notch.
  double area = 0.0;
  for (int32_t t = 5; t < 8; ++t) {
    const NetTriangle& tri = net->triangles[t];
    const double* a = net->vertices2D[tri.corners[0]];
    const double* b = net->vertices2D[tri.corners[1]];
    const double* c = net->vertices2D[tri.corners[2]];
    const double signedArea = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    EXPECT_GT(signedArea, 0.0);
    area += std::fabs(signedArea);
  }
  EXPECT_NEAR(area, 3.0, 1e-9);
  // A face whose corners lie on one line ends instead of clipping forever.
  for (int32_t k = 0; k < 4; ++k) {
    net->vertices2D[40 + k][0] = k;
    net->vertices2D[40 + k][1] = 0.0;
    net->faces[3].corners2D[k] = static_cast<uint32_t>(40 + k);
  }
  net->faces[3].cornerCount2D = 4;
  TriangulateFace(3, net.get());
  EXPECT_EQ(net->triangleCount, 10);
  FreeNetArrays(net.get(), nullptr);
}

TEST(NetTriangles, CornerTrianglesAndCapacity) {
  auto net = NewNet();
  net->vertexCount2D = 2;
  net->used2D[0] = net->used2D[1] = 1;
  net->pageVertices[0] = {0.0f, 0.0f, {0, 0, 1}};
  net->pageVertices[1] = {1.0f, 0.5f, {0, 0, 1}};
  AddCornerTriangles(net.get());
  ASSERT_EQ(net->triangleCount, 4);
  EXPECT_FLOAT_EQ(net->pageVertices[3].x, 0.03125f);
  EXPECT_EQ(net->triangles[0].extra, 1);
  // AddTriangle3 refuses the 6010th triangle.
  net->triangleCount = kNetMaxVertices - 1;
  AddTriangle3(net.get(), 0, 0, 1, 0, 0, 1, -1, -1);
  EXPECT_EQ(net->triangleCount, kNetMaxVertices - 1);
  EXPECT_EQ(net->errorCode, kNetErrorTrianglesFull);
  // A degenerate triangle takes the reciprocal determinant 1.
  net->triangles[0].corners[1] = net->triangles[0].corners[0];
  PrepareTriangle(0, net.get());
  EXPECT_EQ(net->triangles[0].reciprocalDeterminant, 1.0f);
}

TEST(NetLookup, BilinearInverseSolve) {
  // A parallelogram patch (A = 0) has a linear inverse; a point beyond a
  // trapezoid's real solutions is outside, not a number.
  const Vec2 a = {0, 0}, b = {2, 0}, c = {0, 1}, d = {2, 1};
  double A, B, K, s = -1;
  BilinearInverseCoefficients(a, b, c, d, A, B, K);
  EXPECT_EQ(A, 0.0);
  ASSERT_TRUE(SolveBilinearParameter(a, b, c, d, {0.5, 0.5}, A, B, K, s));
  EXPECT_NEAR(s, 0.25, 1e-12);
  const Vec2 d2 = {1, 2};
  BilinearInverseCoefficients(a, b, c, d2, A, B, K);
  ASSERT_TRUE(SolveBilinearParameter(a, b, c, d2, {1.0, 0.5}, A, B, K, s));
  EXPECT_GT(s, 0.0);
  EXPECT_LT(s, 1.0);
  EXPECT_FALSE(SolveBilinearParameter(a, b, c, d2, {-3.0, 3.0}, A, B, K, s));
}

TEST(NetLookup, TabsAloneAndNoTriangles) {
  auto net = NewNet();
  SetNetParams(net.get(), 0.75f, 0.2f);
  BuildNet(net.get(), 18, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  FaceLookup lookup = {};
  InitGeomList(&lookup.sweep);
  BuildFaceSweep(net.get(), 0.0f, 1.0f, -1, 0.0f, &lookup, 0.0f, 1.0f, 0);
  // The centre of a tab triangle: on the page, off the faces.
  int32_t t = 0;
  while (!net->triangles[t].extra) ++t;
  float x = 0, y = 0;
  for (uint32_t c : net->triangles[t].corners) {
    x += net->pageVertices[c].x / 3;
    y += net->pageVertices[c].y / 3;
  }
  float d[3] = {5, 5, 5};
  uint8_t outside = 0;
  FindNetTriangle(d, net.get(), nullptr, x, y, &outside, &lookup);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(lookup.hit, 1);
  EXPECT_EQ(lookup.onTab, 1);
  EXPECT_EQ(lookup.tabFace, net->triangles[t].placedFace);
  EXPECT_EQ(d[0], 1.0f);
  // Without triangles every point is outside.
  SetNetParams(net.get(), 0.75f, 0.2f);
  BuildFaceSweep(net.get(), 0.0f, 1.0f, -1, 0.0f, &lookup, 0.0f, 1.0f, 0);
  FindNetTriangle(d, net.get(), nullptr, 0.5f, 0.4f, &outside, &lookup);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(lookup.hit, 0);
  FreeFaceSweeps(&lookup, nullptr);
}

TEST(NetLookup, UvSurfaceBlendsAcrossTheSeam) {
  auto net = NewNet();
  net->uvSurface = 1;
  net->triangleCount = 1;
  const double us[3] = {0.95, 0.97, 0.02};
  for (int32_t k = 0; k < 3; ++k) {
    Vec3 d;
    UvToVector(us[k], 0.5, d);
    net->pageVertices[k] = {0, 0, {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)}};
    net->triangles[0].corners[k] = static_cast<uint32_t>(k);
  }
  Vec3 out = BlendCornerDirections(0, 1.0 / 3, 1.0 / 3, 1.0 / 3, net.get());
  double u, v;
  VectorToUv(out, u, v);
  EXPECT_NEAR(u, 0.98, 1e-3);  // 0.02 counts as 1.02
}

}  // namespace
