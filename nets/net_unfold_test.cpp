// The unfolder, the arrangement of pieces and their orientation, on solids
// taken from the built-in tables and rebuilt as procedural faces, so that
// nothing of their flat layout is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "nets/poly_net.h"

namespace {

std::unique_ptr<PolyNet> NewNet() {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  SetNetParams(net.get(), 0.75f, 0.0f);
  return net;
}

// The solid of a built-in net as a procedural net: its 3D vertices and
// faces added one by one, linked, nothing placed.
std::unique_ptr<PolyNet> SolidOf(int32_t shape) {
  auto source = NewNet();
  BuildNet(source.get(), shape, kNetModeSolid, kFitToPage, 0.0, nullptr, 1);
  auto net = NewNet();
  EXPECT_TRUE(AllocNetArrays(net.get(), nullptr, kNetMaxVertices, kNetMaxFaces));
  net->shapeId = shape;
  net->procedural = 1;
  for (int32_t v = 0; v < source->vertexCount3D; ++v) AddVertex3D(net.get(), GetVertex3D(v, source.get()));
  for (int32_t f = 0; f < source->faceCount; ++f)
    AddFaceArgs(net.get(), source->faces[f].corners3D, source->faces[f].cornerCount3D, -1, 0, 0, -1, -1, 0);
  // On the unit sphere, as the procedural builders make their solids.
  double radius = 0.0;
  for (int32_t v = 0; v < net->vertexCount3D; ++v) radius = std::max(radius, Vec3Length(GetVertex3D(v, net.get())));
  for (int32_t v = 0; v < net->vertexCount3D; ++v)
    for (int32_t i = 0; i < 3; ++i) net->vertices3D[v][i] /= radius;
  ComputeFaceGeometry(net.get());
  EXPECT_EQ(net->faceCount, source->faceCount);
  EXPECT_EQ(net->errorCode, 0);
  return net;
}

struct NetDeleter {
  void operator()(PolyNet* net) const {
    FreeNetArrays(net, nullptr);
    delete net;
  }
};

Vec2 P(const PolyNet& net, uint32_t v) { return {net.vertices2D[v][0], net.vertices2D[v][1]}; }

std::vector<Vec2> Polygon(const PolyNet& net, int32_t q) {
  std::vector<Vec2> poly;
  for (int32_t k = 0; k < net.faces[q].cornerCount2D; ++k) poly.push_back(P(net, net.faces[q].corners2D[k]));
  return poly;
}

double Area(const std::vector<Vec2>& poly) {
  double a = 0.0;
  for (size_t i = 0; i < poly.size(); ++i) a += poly[i].x * poly[(i + 1) % poly.size()].y - poly[(i + 1) % poly.size()].x * poly[i].y;
  return 0.5 * a;
}

// Whether the interiors of two convex counter-clockwise polygons meet: no
// edge line of either separates them (shared edges and corners do not meet).
bool InteriorsMeet(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  auto separated = [](const std::vector<Vec2>& p, const std::vector<Vec2>& q) {
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec2 s = p[i], e = p[(i + 1) % p.size()];
      const double len = std::hypot(e.x - s.x, e.y - s.y);
      bool allRight = true;
      for (const Vec2& v : q)
        if (((e.x - s.x) * (v.y - s.y) - (e.y - s.y) * (v.x - s.x)) / len > 1e-5) allRight = false;
      if (allRight) return true;
    }
    return false;
  };
  return !separated(a, b) && !separated(b, a);
}

struct Box {
  float minX, maxX, minY, maxY;
};

Box BoxOf(const PolyNet& net, int32_t piece) {
  Box b = {0, 0, 0, 0};
  PieceBounds(&net, b.minX, b.maxX, b.minY, b.maxY, piece);
  return b;
}

// The checks every unfolding must pass: each 3D face shown by one placed
// face at most (all of them when 24 pieces suffice), each placed face its
// solid face laid flat counter-clockwise, glued edges only where the solid
// is glued and uncut, no two faces of a piece overlapping, the pieces in
// one row of disjoint boxes centred across.
void ExpectSoundUnfolding(const PolyNet& net, const std::string& name) {
  SCOPED_TRACE(name);
  ASSERT_GE(net.pieceCount, 1);
  ASSERT_LE(net.pieceCount, kNetMaxPieces);
  std::vector<int32_t> shown(net.faceCount, 0);
  for (int32_t q = 0; q < net.placedCount; ++q) {
    const NetFace& placed = net.faces[q];
    ASSERT_GE(placed.solidFace, 0);
    ASSERT_GE(placed.piece, 1);
    ASSERT_LE(placed.piece, net.pieceCount);
    shown[placed.solidFace] += 1;
    const NetFace& solid = net.faces[placed.solidFace];
    ASSERT_EQ(placed.cornerCount2D, solid.cornerCount3D);
    EXPECT_GT(Area(Polygon(net, q)), 0.0) << "placed face " << q;
    for (int32_t k = 0; k < placed.cornerCount2D; ++k) {
      const int32_t k1 = (k + 1) % placed.cornerCount2D;
      const Vec2 a = P(net, placed.corners2D[k]), b = P(net, placed.corners2D[k1]);
      EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), EdgeLength3D(&net, placed.solidFace, k), 2e-5)
          << "placed face " << q << " edge " << k;
      EXPECT_EQ(SolidVertexOf(&net, static_cast<int32_t>(placed.corners2D[k])),
                static_cast<int32_t>(solid.corners3D[k]));
      const int32_t g = placed.placedNeighbour[k];
      if (g < 0) continue;
      EXPECT_EQ(net.faces[g].solidFace, solid.solidNeighbour[k]) << "placed face " << q << " edge " << k;
      EXPECT_EQ(net.faces[g].piece, placed.piece);
    }
  }
  const int32_t placedAll = *std::min_element(shown.begin(), shown.end());
  EXPECT_LE(*std::max_element(shown.begin(), shown.end()), 1);
  if (net.errorCode != kNetErrorPiecesFull) {
    EXPECT_EQ(placedAll, 1);
  }
  for (int32_t q = 0; q < net.placedCount; ++q)
    for (int32_t r = q + 1; r < net.placedCount; ++r) {
      if (net.faces[q].piece != net.faces[r].piece) continue;
      EXPECT_FALSE(InteriorsMeet(Polygon(net, q), Polygon(net, r))) << "placed faces " << q << " and " << r;
    }
  // The row: each piece starts 3% of the wider neighbour after the last.
  for (int32_t p = 1; p < net.pieceCount; ++p) {
    const Box a = BoxOf(net, p), b = BoxOf(net, p + 1);
    const double gap = 0.03 * std::max(a.maxX - a.minX, b.maxX - b.minX);
    EXPECT_NEAR(b.minX - a.maxX, gap, 1e-4) << "pieces " << p << " and " << p + 1;
    EXPECT_NEAR(a.minY + a.maxY, b.minY + b.maxY, 1e-4);
  }
  EXPECT_NEAR(BoxOf(net, 1).minX, 0.0, 1e-5);
}

// Cut bits for about a third of the edges, the same for every run.
void CutSomeEdges(PolyNet* net, uint32_t seed) {
  std::mt19937 random(seed);
  for (int32_t f = 0; f < net->faceCount; ++f)
    for (int32_t k = 0; k < net->faces[f].cornerCount3D; ++k)
      if (random() % 3 == 0) CutEdge(net, f, k);
}

struct UnfoldCase {
  const char* name;
  int32_t shape;
};

const UnfoldCase kSolids[] = {
    {"cube", 18},           {"dodecahedron", 9},   {"icosahedron", 23}, {"cuboctahedron", 7},
    {"rhombicuboctahedron", 1}, {"soccer_ball", 2}, {"snub_cube", 4},     {"rhombicosidodecahedron", 6},
    {"rhombic_triacontahedron", 8}, {"deltoidal_hexecontahedron", 5}, {"pentagonal_icositetrahedron", 12},
};

const char* const kCutNames[] = {"uncut", "some_cut", "all_cut"};

class Unfold : public testing::TestWithParam<std::tuple<UnfoldCase, int32_t, bool>> {};

// Cut patterns: none, a third of the edges, every edge.
TEST_P(Unfold, GivesSoundPieces) {
  const auto [solid, cuts, depthFirst] = GetParam();
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(solid.shape).release());
  if (cuts == 1) CutSomeEdges(net.get(), static_cast<uint32_t>(solid.shape) + 7u);
  if (cuts == 2)
    for (int32_t f = 0; f < net->faceCount; ++f)
      for (int32_t k = 0; k < net->faces[f].cornerCount3D; ++k) CutEdge(net.get(), f, k);
  net->depthFirstGrow = depthFirst ? 1 : 0;
  UnfoldPieces(net.get());
  EXPECT_EQ(net->tableUnfolded, 1);
  ExpectSoundUnfolding(*net, solid.name);
  if (cuts == 2) {
    // One piece per face, numbered in face order, until the 25th.
    EXPECT_EQ(net->pieceCount, std::min(net->faceCount, kNetMaxPieces));
    for (int32_t q = 0; q < net->placedCount; ++q) {
      EXPECT_EQ(net->faces[q].solidFace, q);
      EXPECT_EQ(net->faces[q].piece, q + 1);
    }
    EXPECT_EQ(net->errorCode, net->faceCount > kNetMaxPieces ? kNetErrorPiecesFull : 0);
  } else {
    EXPECT_EQ(net->errorCode, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Solids, Unfold,
                         testing::Combine(testing::ValuesIn(kSolids), testing::Values(0, 1, 2), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + kCutNames[std::get<1>(info.param)] +
                                  (std::get<2>(info.param) ? "_depth_first" : "_rings");
                         });

// A cube grows in rings: face 0 first, its four neighbours in the order of
// its edges, the opposite face last from one of them.
TEST(UnfoldCube, GrowsInRingsFromFaceZero) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(18).release());
  UnfoldPieces(net.get());
  ASSERT_EQ(net->placedCount, 6);
  EXPECT_EQ(net->pieceCount, 1);
  EXPECT_EQ(net->faces[0].solidFace, 0);
  EXPECT_EQ(net->faces[0].generation, 0);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(net->faces[1 + k].solidFace, net->faces[0].solidNeighbour[k]);
    EXPECT_EQ(net->faces[1 + k].generation, 1);
  }
  EXPECT_EQ(net->faces[5].generation, 2);
  // The lookups between 2D and 3D vertices.
  const uint32_t corner = net->faces[0].corners2D[0];
  EXPECT_EQ(SolidVertexOf(net.get(), static_cast<int32_t>(corner)), static_cast<int32_t>(net->faces[0].corners3D[0]));
  EXPECT_EQ(PieceVertexOf(net.get(), static_cast<int32_t>(net->faces[0].corners3D[0]), 1), static_cast<int32_t>(corner));
  EXPECT_EQ(PieceVertexOf(net.get(), static_cast<int32_t>(net->faces[0].corners3D[0]), 2), -1);
  int32_t unused = 0;
  while (net->used2D[unused]) ++unused;
  EXPECT_EQ(SolidVertexOf(net.get(), unused), -1);
}

// The join pass: an icosahedron cut along every edge falls into twenty
// single faces; each piece of at most facesPerPiece faces gets one outline
// edge un-cut and the second unfolding joins them; with facesPerPiece 0
// nothing is joined.
TEST(UnfoldJoins, SmallPiecesAreJoinedToANeighbour) {
  for (const int32_t facesPerPiece : {0, 10}) {
    std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(23).release());
    for (int32_t f = 0; f < net->faceCount; ++f)
      for (int32_t k = 0; k < 3; ++k) CutEdge(net.get(), f, k);
    net->relinkPieces = 1;
    net->facesPerPiece = facesPerPiece;
    FinishProceduralShape(net.get());
    ExpectSoundUnfolding(*net, "joined");
    EXPECT_EQ(net->placedCount, 20);
    if (facesPerPiece == 0) {
      EXPECT_EQ(net->pieceCount, 20);
    } else {
      EXPECT_LT(net->pieceCount, 20);
      // Each piece un-cut one edge, so no piece is left on its own.
      for (int32_t p = 1; p <= net->pieceCount; ++p) EXPECT_GE(net->pieceFaceCounts[p], 2) << "piece " << p;
    }
    EXPECT_EQ(net->vertexCount2D, MaxUsedNetVertex(net.get()) + 1);
  }
}

// An edge cut on one side only is not crossed either.
TEST(UnfoldCube, AOneSidedCutIsNotCrossed) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(18).release());
  const int32_t across = net->faces[0].solidNeighbour[0];
  const int32_t back = (net->faces[0].solidNeighbourCorner[0] + 3) % 4;
  for (const bool mine : {true, false}) {
    for (int32_t f = 0; f < net->faceCount; ++f)
      for (uint32_t& flags : net->faces[f].edgeFlags) flags = 0;
    if (mine) {
      net->faces[0].edgeFlags[0] = kEdgeCut;
    } else {
      net->faces[across].edgeFlags[back] = kEdgeCut;
    }
    UnfoldPieces(net.get());
    LinkPlacedFaces(net.get(), net->placedCount);
    ExpectSoundUnfolding(*net, mine ? "cut on face 0's side" : "cut on the neighbour's side");
    const int32_t shown = net->faces[across].placedFace;
    ASSERT_GE(shown, 0);
    for (int32_t k = 0; k < 4; ++k) EXPECT_NE(net->faces[0].placedNeighbour[k], shown);
  }
}

// The deltoidal hexecontahedron grown depth first runs onto itself: the
// overlap test refuses the face that would fall onto its piece and starts
// another piece, and without the test everything lands in one piece.
TEST(UnfoldOverlaps, AreRefusedUnlessTheTestIsSkipped) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(5).release());
  net->depthFirstGrow = 1;
  UnfoldPieces(net.get());
  ExpectSoundUnfolding(*net, "tested");
  ASSERT_GT(net->pieceCount, 1);
  net->skipOverlapTest = 1;
  UnfoldPieces(net.get());
  EXPECT_EQ(net->pieceCount, 1);
  EXPECT_EQ(net->placedCount, 60);
  int32_t overlapping = 0;
  for (int32_t q = 0; q < net->placedCount; ++q)
    for (int32_t r = q + 1; r < net->placedCount; ++r) overlapping += InteriorsMeet(Polygon(*net, q), Polygon(*net, r));
  EXPECT_GT(overlapping, 0);
}

// Faces of a group join only the piece of that number.
TEST(UnfoldGroups, AFaceJoinsOnlyThePieceOfItsGroup) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(23).release());
  for (int32_t f = 0; f < net->faceCount; ++f) net->faces[f].group = static_cast<int16_t>(f < 10 ? 2 : 1);
  UnfoldPieces(net.get());
  for (int32_t q = 0; q < net->placedCount; ++q) EXPECT_EQ(net->faces[q].piece, net->faces[net->faces[q].solidFace].group);
  // Piece 1 started at face 10, the lowest face of group 1.
  EXPECT_EQ(net->faces[0].solidFace, 10);
}

// The first member of a pair shape unfolds a fresh solid for every piece:
// a face whose group may join pieces 1 and 2 is placed in both, and the
// 3D face names the later placement.
TEST(UnfoldGroups, PairShapesPlaceAFaceInTwoPieces) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(18).release());
  for (int32_t f = 0; f < net->faceCount; ++f) net->faces[f].group = 0;
  net->clusterPieces[0][0] = 1;
  net->clusterPieces[0][1] = 2;
  net->pairFirstMember = 1;
  UnfoldPieces(net.get());
  EXPECT_EQ(net->pieceCount, 2);
  EXPECT_EQ(net->placedCount, 12);
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const int32_t q = net->faces[f].placedFace;
    ASSERT_GE(q, 6);
    EXPECT_EQ(net->faces[q].piece, 2);
    EXPECT_EQ(net->faces[q].solidFace, f);
  }
}

// The width of a point set across the direction at angle a (radians
// counter-clockwise from x).
double WidthAcross(const std::vector<Vec2>& points, double a) {
  double lo = 1e300, hi = -1e300;
  for (const Vec2& p : points) {
    const double d = -std::sin(a) * p.x + std::cos(a) * p.y;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  return hi - lo;
}

std::vector<Vec2> PiecePoints(const PolyNet& net, int32_t piece) {
  std::vector<Vec2> points;
  for (int32_t v = 0; v < kNetMaxVertices; ++v)
    if (net.used2D[v] && net.pieceOf2D[v] == piece) points.push_back(P(net, v));
  return points;
}

// Orientation 0 turns each piece so that its narrowest extent runs along x,
// orientation 5 along y: the extent equals the smallest width over every
// direction, within single precision.
TEST(PieceOrientation, TurnsEachPieceToItsMinimumWidth) {
  for (const uint32_t orientation : {0u, 5u}) {
    std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(6).release());
    CutSomeEdges(net.get(), 13u);
    UnfoldPieces(net.get());
    ASSERT_GT(net->pieceCount, 2);
    net->pieceOrientation = orientation;
    SetPieceAngles(net.get(), 1, net->pieceCount);
    for (int32_t p = 1; p <= net->pieceCount; ++p) {
      const std::vector<Vec2> points = PiecePoints(*net, p);
      double narrowest = 1e300;
      for (int32_t i = 0; i < 36000; ++i) narrowest = std::min(narrowest, WidthAcross(points, i * kPi / 36000.0));
      const double along = orientation == 0 ? WidthAcross(points, kPi / 2.0) : WidthAcross(points, 0.0);
      EXPECT_NEAR(along, narrowest, 1e-4 * (1.0 + narrowest)) << "orientation " << orientation << " piece " << p;
    }
  }
}

// A net of loose points, piece by piece, for the hull and layout cases.
std::unique_ptr<PolyNet, NetDeleter> PointNet(const std::vector<std::vector<Vec2>>& pieces) {
  std::unique_ptr<PolyNet, NetDeleter> net(NewNet().release());
  EXPECT_TRUE(AllocNetArrays(net.get(), nullptr, kNetMaxVertices, kNetMaxFaces));
  int32_t slot = 0;
  for (size_t p = 0; p < pieces.size(); ++p)
    for (const Vec2& point : pieces[p])
      SetNetVertexRecord(slot++, {point.x, point.y, -1, static_cast<int32_t>(p + 1), -1, 0, 1}, net.get());
  return net;
}

std::vector<Vec2> Turned(std::vector<Vec2> points, double a) {
  for (Vec2& p : points) p = {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
  return points;
}

struct CaliperCase {
  const char* name;
  std::vector<Vec2> points;
  double width;
  double angle;
};

TEST(PieceOrientation, CalipersFindTheMinimumWidth) {
  const std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const CaliperCase cases[] = {
      {"rectangle 2 x 1", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 1.0, 0.0},
      {"unit square turned by 30 degrees", Turned(square, kPi / 6.0), 1.0, kPi / 6.0},
      {"rectangle with a point in the middle of its long side", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 1.0, 0.0},
      {"rectangle with a corner twice", {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {2, 1}}, 1.0, 0.0},
      {"clockwise triangle", {{0, 0}, {4, 0}, {0, 2}}, 4.0 * 2.0 / std::hypot(4.0, 2.0), 0.0},
  };
  for (const CaliperCase& c : cases) {
    auto net = PointNet({c.points});
    CaliperResult result;
    EXPECT_TRUE(PieceMinWidthAngle(net.get(), 1, result));
    EXPECT_NEAR(result.bestWidth, c.width, 1e-6) << c.name;
    // The triangle's narrowest direction is across its long side.
    const double expected = c.angle != 0.0 || c.points.size() != 3 ? c.angle : std::atan2(-2.0, 4.0) + kPi;
    EXPECT_NEAR(result.widthAngle, expected, 1e-6) << c.name;
  }
}

TEST(PieceOrientation, HullDropsCollinearAndRepeatedPoints) {
  GeomNode list;
  InitGeomList(&list);
  const double points[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 0.5, 0}};
  for (int32_t i = 0; i < 7; ++i) NewGeomPointNode(points[i], &list, i);
  ConvexHullOfList(&list);
  std::set<int32_t> kept;
  for (GeomNode* n = FirstGeomNode(&list); !n->isHead; n = n->next) kept.insert(n->key);
  EXPECT_EQ(GeomListCount(&list), 4);
  EXPECT_EQ(kept.count(1), 0u) << "the middle of three collinear points";
  EXPECT_EQ(kept.count(6), 0u) << "an inner point";
  EXPECT_EQ(kept.count(3) + kept.count(5), 1u) << "a repeated point is kept once";
  FreeGeomList(&list);
}

// Of hull vertices within half a percent of the farthest, the one whose own
// position has the smallest turn angle wins.
TEST(PieceOrientation, FarthestVertexTiesWithinHalfAPercent) {
  for (const double stretch : {1.003, 1.007}) {
    GeomNode list;
    InitGeomList(&list);
    // Turn angles grow from the +y axis counter-clockwise: vertex i has
    // 0.3 + 2 pi i / 5; the list runs from vertex 0.
    for (int32_t i = 4; i >= 0; --i) {
      const double a = kPi / 2.0 + 0.3 + i * 2.0 * kPi / 5.0;
      const double r = i == 3 ? stretch : 1.0;
      const double point[3] = {r * std::cos(a), r * std::sin(a), 0.0};
      NewGeomPointNode(point, &list, i);
    }
    const GeomNode* far = FarthestHullVertex(nullptr, &list, 0.0, 0.0);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->key, stretch < 1.005 ? 0 : 3) << stretch;
    FreeGeomList(&list);
  }
}

// Pieces of widths 2, 1 and 1 and heights 1, 2 and 1 stand in one row.
TEST(ArrangePieces, OneRowCentredAcross) {
  auto net = PointNet({{{5, 5}, {7, 5}, {7, 6}, {5, 6}}, {{-1, 0}, {0, 0}, {0, 2}, {-1, 2}}, {{3, 3}, {4, 3}, {4, 4}}});
  ArrangePieces(net.get());
  const Box a = BoxOf(*net, 1), b = BoxOf(*net, 2), c = BoxOf(*net, 3);
  EXPECT_NEAR(a.minX, 0.0, 1e-6);
  EXPECT_NEAR(a.maxX, 2.0, 1e-6);
  EXPECT_NEAR(b.minX, 2.06, 1e-6);
  EXPECT_NEAR(c.minX, 3.09, 1e-6);
  EXPECT_NEAR(a.minY, 0.5, 1e-6);
  EXPECT_NEAR(b.minY, 0.0, 1e-6);
  EXPECT_NEAR(c.minY, 0.5, 1e-6);
}

// A piece moved onto an edge: q1 lands on p1 and q2 on p2, scaled and
// turned, and nothing of the other pieces moves.
TEST(ArrangePieces, MovePieceOntoEdge) {
  auto net = PointNet({{{0, 0}, {2, 0}}, {{5, 5}, {5, 6}, {4, 5}}});
  MovePieceOntoEdge(net.get(), 0, 1, 2, 3, 2);
  EXPECT_NEAR(net->vertices2D[2][0], 0.0, 1e-6);
  EXPECT_NEAR(net->vertices2D[2][1], 0.0, 1e-6);
  EXPECT_NEAR(net->vertices2D[3][0], 2.0, 1e-6);
  EXPECT_NEAR(net->vertices2D[3][1], 0.0, 1e-6);
  // (4, 5) is one unit left of q1 at a right angle from q1 to q2: it lands
  // two units from p1, a right angle from p1 to p2 the same way round.
  EXPECT_NEAR(net->vertices2D[4][0], 0.0, 1e-5);
  EXPECT_NEAR(net->vertices2D[4][1], 2.0, 1e-5);
  EXPECT_EQ(net->vertices2D[1][0], 2.0);
}

// The cut edges of a solid: each as (face, edge) of its lower-numbered
// face, cut on either side.
std::set<std::pair<int32_t, int32_t>> CutEdges(const PolyNet& net) {
  std::set<std::pair<int32_t, int32_t>> cuts;
  for (int32_t f = 0; f < net.faceCount; ++f)
    for (int32_t k = 0; k < net.faces[f].cornerCount3D; ++k) {
      int32_t g, e;
      if (!EdgeNeighbour(f, k, g, e, &net) || g < f) continue;
      if ((net.faces[f].edgeFlags[k] | net.faces[g].edgeFlags[e]) & kEdgeCut) cuts.insert({f, k});
    }
  return cuts;
}

// Face 0's own edges, as CutEdges names them.
std::set<std::pair<int32_t, int32_t>> EdgesOfFaceZero(const PolyNet& net) {
  std::set<std::pair<int32_t, int32_t>> edges;
  for (int32_t k = 0; k < net.faces[0].cornerCount3D; ++k) edges.insert({0, k});
  return edges;
}

struct CutModeCase {
  const char* name;
  uint32_t mode;
  uint32_t keyOfFaceZero;  // the other faces have key 0
  uint8_t sliverCut;       // of face 0
  bool cutsFaceZero;       // every edge of face 0 is cut, and nothing else
};

// On a cube, with face 0 keyed apart from the rest.
TEST(CutModes, KeysDecideTheCutsOnACube) {
  const CutModeCase cases[] = {
      {"mode 1, keys 2 apart", 1, 2, 0, true},
      {"mode 1, keys 1 apart", 1, 1, 0, false},
      {"mode 7, keys 3 apart", 7, 3, 0, false},
      {"mode 7, keys 4 apart", 7, 4, 0, true},
      {"mode 1, key -101 is never cut", 1, static_cast<uint32_t>(-101), 0, false},
      {"mode 1, key -101 on a sliver-cut face", 1, static_cast<uint32_t>(-101), 1, true},
      {"mode 3 on a sliver-cut face", 3, 5, 1, true},
      {"mode 4, equal edges", 4, 5, 1, false},
      {"mode 5, equal edges", 5, 5, 0, false},
      {"mode 0", 0, 9, 0, false},
      {"mode 6", 6, 9, 0, false},
  };
  for (const CutModeCase& c : cases) {
    std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(18).release());
    for (int32_t f = 0; f < net->faceCount; ++f) {
      net->faces[f].faceKey = f == 0 ? c.keyOfFaceZero : 0;
      for (uint32_t& flags : net->faces[f].edgeFlags) flags = 0;
    }
    net->faces[0].sliverCut = c.sliverCut;
    net->cutMode = c.mode;
    LinkSolidFaces(net.get());
    const auto cuts = CutEdges(*net);
    if (c.cutsFaceZero) {
      EXPECT_EQ(cuts, EdgesOfFaceZero(*net)) << c.name;
    } else {
      EXPECT_TRUE(cuts.empty()) << c.name;
    }
  }
}

// Mode 3 cuts a face's shortest edge, the first of equals, where the
// neighbour has another key: on the cube, face 0's edge 0, and the first
// edge of each neighbour that runs along face 0.
TEST(CutModes, ShortestEdgeWhereTheKeyDiffers) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(18).release());
  for (int32_t f = 0; f < net->faceCount; ++f) net->faces[f].faceKey = f == 0 ? 1 : 0;
  net->cutMode = 3;
  LinkSolidFaces(net.get());
  std::set<std::pair<int32_t, int32_t>> expected = {{0, 0}};
  for (int32_t g = 1; g < net->faceCount; ++g) {
    int32_t h, e;
    if (EdgeNeighbour(g, 0, h, e, net.get()) && h == 0) expected.insert({0, e});
  }
  EXPECT_EQ(CutEdges(*net), expected);
}

// Mode 9 on the deltoidal hexecontahedron, whose kites each touch one of
// its twelve five-valent vertices: twelve groups of five kites, which
// unfold as twelve pieces; a solid without five-valent vertices keeps its
// groups.
TEST(CutModes, GroupsRoundFiveValentVertices) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(5).release());
  net->cutMode = 9;
  LinkSolidFaces(net.get());
  std::map<int32_t, int32_t> groups;
  for (int32_t f = 0; f < net->faceCount; ++f) groups[net->faces[f].group] += 1;
  ASSERT_EQ(groups.size(), 12u);
  EXPECT_EQ(groups.begin()->first, 1);
  EXPECT_EQ(groups.rbegin()->first, 12);
  for (const auto& [group, faces] : groups) EXPECT_EQ(faces, 5) << "group " << group;
  UnfoldPieces(net.get());
  EXPECT_EQ(net->pieceCount, 12);
  ExpectSoundUnfolding(*net, "twelve stars");
  std::unique_ptr<PolyNet, NetDeleter> soccer(SolidOf(2).release());
  soccer->cutMode = 9;
  LinkSolidFaces(soccer.get());
  for (int32_t f = 0; f < soccer->faceCount; ++f) EXPECT_EQ(soccer->faces[f].group, -1);
}

// Mode 8 on the rhombic triacontahedron (20 three-valent and 12 five-valent
// vertices): its faces are paired into at most ten groups, which unfold as
// pieces of their own; a face of group 0 (no pair) is left out.
TEST(CutModes, FacePairsUnfoldAsPieces) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(8).release());
  net->cutMode = 8;
  LinkSolidFaces(net.get());
  std::set<int32_t> groups;
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const int32_t g = net->faces[f].group;
    EXPECT_GE(g, 0);
    EXPECT_LE(g, 10);
    groups.insert(g);
  }
  EXPECT_GE(groups.size(), 2u);
  UnfoldPieces(net.get());
  ASSERT_GT(net->placedCount, 0);
  for (int32_t q = 0; q < net->placedCount; ++q) {
    const int32_t g = net->faces[net->faces[q].solidFace].group;
    EXPECT_NE(g, 0);
    EXPECT_EQ(net->faces[q].piece, g);
  }
}

// A curve whose first segment runs along an edge cuts it, marks the start
// on that face's side, makes the face the preferred start of the unfolding
// and its previous edge join last.
TEST(CutModes, CurvesMarkTheirEdges) {
  std::unique_ptr<PolyNet, NetDeleter> net(SolidOf(18).release());
  const int32_t f = 3;
  const NetFace& face = net->faces[f];
  GeomNode points, curve;
  InitGeomList(&points);
  InitGeomList(&curve);
  const double origin[3] = {0.0, 0.0, 0.0};
  GeomNode* b = NewGeomPointNode(origin, &points, static_cast<int32_t>(face.corners3D[2]));
  GeomNode* a = NewGeomPointNode(origin, &points, static_cast<int32_t>(face.corners3D[1]));
  GeomNode* segment = NewGeomNode(&curve);
  // The segment runs from corner 2 to corner 1: against the face's edge 1.
  segment->refA = b;
  segment->refB = a;
  segment->segFirst = 1;
  MarkEdgesFromLists(&points, &curve, net.get());
  EXPECT_EQ(CutEdges(*net).size(), 1u);
  EXPECT_TRUE(face.edgeFlags[1] & kEdgeCut);
  EXPECT_TRUE(face.edgeFlags[1] & kEdgeCurveStart);
  EXPECT_TRUE(EdgeHasCurveStart(net.get(), f, 1));
  EXPECT_TRUE(EdgeJoinLast(net.get(), f, 0));
  EXPECT_FALSE(EdgeJoinLast(net.get(), f, 1));
  EXPECT_EQ(face.preferredStart, 1);
  EXPECT_EQ(net->preferStartMarks, 1);
  UnfoldPieces(net.get());
  EXPECT_EQ(net->faces[0].solidFace, f);
  FreeGeomList(&points);
  FreeGeomList(&curve);
}

// Shape 77's ten pieces end in two rows of five: piece 6 starts the second
// row under piece 1, left-aligned, 3% of the first row's height lower.
TEST(ArrangePieces, TheSecondRowOfShape77) {
  std::vector<std::vector<Vec2>> squares;
  for (int32_t p = 0; p < 10; ++p) squares.push_back({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  auto net = PointNet(squares);
  net->shapeId = 77;
  ArrangePieces(net.get());
  const Box first = BoxOf(*net, 1), sixth = BoxOf(*net, 6);
  EXPECT_NEAR(sixth.minX, first.minX, 1e-5);
  EXPECT_NEAR(sixth.minY, first.maxY + 0.03, 1e-5);
  for (int32_t p = 2; p <= 5; ++p) EXPECT_NEAR(BoxOf(*net, p).minY, first.minY, 1e-5) << "piece " << p;
  for (int32_t p = 7; p <= 10; ++p) {
    EXPECT_NEAR(BoxOf(*net, p).minY, sixth.minY, 1e-5) << "piece " << p;
    EXPECT_NEAR(BoxOf(*net, p).minX - BoxOf(*net, p - 1).maxX, 0.03, 1e-5) << "piece " << p;
  }
}

// Orientation 7 turns every piece by 45 degrees about the origin; a net
// whose last piece is 19 is not turned at all.
TEST(PieceOrientation, FixedTurnsAndThePieceNineteenRule) {
  for (const int32_t last : {3, 19}) {
    std::vector<std::vector<Vec2>> pieces(static_cast<size_t>(last), std::vector<Vec2>{{2, 0}, {2, 1}, {3, 0}});
    auto net = PointNet(pieces);
    net->pieceOrientation = 7;
    SetPieceAngles(net.get(), 1, last);
    const double expectX = last == 19 ? 2.0 : std::sqrt(2.0), expectY = last == 19 ? 0.0 : std::sqrt(2.0);
    for (int32_t p = 0; p < last; ++p) {
      EXPECT_NEAR(net->vertices2D[3 * p][0], expectX, 1e-9) << "last " << last << " piece " << p + 1;
      EXPECT_NEAR(net->vertices2D[3 * p][1], expectY, 1e-9) << "last " << last << " piece " << p + 1;
    }
  }
}

}  // namespace
