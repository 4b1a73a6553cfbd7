// The procedural solids as built, before any unfolding: closed and oriented
// where they are solids, every face turned outwards, flat quads, vertices
// where the shape puts them, the symmetry of the shape, the same tables on
// every build, and admesh's view of a few of them.
#include "nets/procedural_solids.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nets/geodesic.h"
#include "nets/procedural_test_support.h"
#include "platform/test_folder.h"
#include "platform/test_outside_tools.h"

namespace {

Vec3 Corner(const PolyNet& net, int32_t f, int32_t k) {
  return GetVertex3D(static_cast<int32_t>(net.faces[f].corners3D[k]), &net);
}

// The face's normal by Newell's sum and its centroid.
Vec3 FaceNormal(const PolyNet& net, int32_t f) {
  Vec3 n = {0, 0, 0};
  const int32_t count = net.faces[f].cornerCount3D;
  for (int32_t k = 0; k < count; ++k) {
    const Vec3 a = Corner(net, f, k), b = Corner(net, f, (k + 1) % count);
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

struct MeshCounts {
  int32_t vertices = 0, edges = 0, faces = 0;
  int32_t repeatedDirected = 0;  // directed edges used by more than one face
  int32_t unpaired = 0;          // directed edges whose reverse no face uses
};

MeshCounts CountMesh(const PolyNet& net) {
  std::map<std::pair<uint32_t, uint32_t>, int32_t> directed;
  std::set<uint32_t> used;
  for (int32_t f = 0; f < net.faceCount; ++f) {
    const NetFace& face = net.faces[f];
    for (int32_t k = 0; k < face.cornerCount3D; ++k) {
      directed[{face.corners3D[k], face.corners3D[(k + 1) % face.cornerCount3D]}] += 1;
      used.insert(face.corners3D[k]);
    }
  }
  MeshCounts m;
  std::set<std::pair<uint32_t, uint32_t>> undirected;
  for (const auto& [edge, count] : directed) {
    if (count > 1) ++m.repeatedDirected;
    if (directed.count({edge.second, edge.first}) == 0) ++m.unpaired;
    undirected.insert({std::min(edge.first, edge.second), std::max(edge.first, edge.second)});
  }
  m.vertices = static_cast<int32_t>(used.size());
  m.edges = static_cast<int32_t>(undirected.size());
  m.faces = net.faceCount;
  return m;
}

// Every vertex carried by the map lands within tolerance of a vertex.
bool VertexSetMapsOntoItself(const PolyNet& net, const std::function<Vec3(const Vec3&)>& map, double tolerance) {
  for (int32_t v = 0; v < net.vertexCount3D; ++v) {
    const Vec3 image = map(GetVertex3D(v, &net));
    bool found = false;
    for (int32_t w = 0; w < net.vertexCount3D && !found; ++w)
      found = Vec3Distance(image, GetVertex3D(w, &net)) < tolerance;
    if (!found) return false;
  }
  return true;
}

struct ClosedCase {
  const char* name;
  int32_t shape;
  int32_t vertices, edges, faces;  // 0: only Euler's V - E + F = 2
};

const ClosedCase kClosedCases[] = {
    {"thirtysphere", 76, 62, 132, 72},
    {"rhombic hexecontahedron A", 77, 62, 120, 60},
    {"rhombic hexecontahedron B", 78, 62, 120, 60},
    {"Calliope", 211, 0, 0, 0},
    {"curlicue 1", 264, 0, 0, 0},
    {"curlicue 21", 284, 0, 0, 0},
    {"devtet", 80, 62, 180, 120},
    {"conictet", 81, 182, 540, 360},
    {"geodesic 4 I 2", 84, 10, 24, 16},
    {"geodesic 4 I 5", 87, 0, 0, 100},
    {"geodesic 6 I 1", 88, 14, 36, 24},
    {"geodesic 6 I 3", 90, 0, 0, 216},
    {"geodesic 8 I 4", 95, 0, 0, 128},
    {"geodesic 12 I 1", 97, 32, 90, 60},
    {"geodesic 12 I 5", 101, 0, 0, 1500},
    {"geodesic 20 I 2", 102, 42, 120, 80},
    {"geodesic 20 I 5", 105, 252, 750, 500},
    {"sphericon 3/0", 106, 0, 0, 0},
    {"sphericon 3/1", 107, 0, 0, 0},
    {"sphericon 4/0", 108, 0, 0, 176},
    {"sphericon 4/1", 109, 0, 0, 176},
    {"sphericon 4/1+", 111, 0, 0, 120},
    {"sphericon 5/2", 114, 0, 0, 0},
    {"sphericon 6/0+", 117, 0, 0, 0},
    {"sphericon 7/3", 122, 0, 0, 0},
    {"sphericon 8/2+", 128, 0, 0, 0},
    {"sphericon 9/4", 133, 0, 0, 0},
    {"sphericon 10/1", 135, 0, 0, 0},
    {"sphericon 4/0/H", 140, 0, 0, 0},
    {"sphericon 6/1/H", 142, 0, 0, 0},
    {"sphericon 8/1/H", 144, 0, 0, 0},
    {"sphericon 10/2/H", 147, 0, 0, 0},
    {"sphericon 11/5", 153, 0, 0, 0},
    {"YangTet", 165, 0, 0, 364},
    {"YangTet wide", 167, 0, 0, 364},
    {"Tribox", 169, 0, 0, 0},
    {"pentbox", 171, 0, 0, 0},
    {"YangOct", 174, 0, 0, 0},
    {"YangCube", 175, 0, 0, 0},
    {"squirclecube", 178, 0, 0, 0},
    {"YangDodecahedron", 179, 0, 0, 0},
    {"YangIcosahedron", 182, 0, 0, 0},
    {"squarebox B", 184, 0, 0, 0},
    {"squirclebox A", 187, 0, 0, 0},
};

class ClosedSolid : public ::testing::TestWithParam<ClosedCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Builders, ClosedSolid, ::testing::ValuesIn(kClosedCases),
                         CaseTestName<::testing::TestParamInfo<ClosedCase>>);

// Every directed edge once and its reverse once, Euler's characteristic of
// a sphere, and every face turned away from the centre.
TEST_P(ClosedSolid, IsAClosedOrientedManifoldTurnedOutwards) {
  const ClosedCase& c = GetParam();
  auto owner = BuildProceduralShape(c.shape);
  const PolyNet& net = *owner->net;
  EXPECT_EQ(net.errorCode, kNetErrorNone);
  ASSERT_GT(net.faceCount, 0);
  const MeshCounts m = CountMesh(net);
  EXPECT_EQ(m.repeatedDirected, 0);
  EXPECT_EQ(m.unpaired, 0);
  EXPECT_EQ(m.vertices - m.edges + m.faces, 2);
  if (c.vertices) {
    EXPECT_EQ(m.vertices, c.vertices);
  }
  if (c.edges) {
    EXPECT_EQ(m.edges, c.edges);
  }
  if (c.faces) {
    EXPECT_EQ(m.faces, c.faces);
  }
  for (int32_t f = 0; f < net.faceCount; ++f) {
    const Vec3 n = FaceNormal(net, f);
    const Vec3 centre = FaceCentroid3D(f, &net);
    EXPECT_GT(Vec3Dot(n, centre), 1e-9 * Vec3Length(centre)) << "face " << f;
    // Quads are flat (up to the single-precision corners of a profile,
    // where the two halves of a sphericon share their vertices).
    if (net.faces[f].cornerCount3D == 4) {
      const Vec3 unit = Vec3Normalize(n);
      EXPECT_NEAR(Vec3Dot(unit, Vec3Sub(Corner(net, f, 0), Corner(net, f, 3))), 0.0, 1e-6) << "face " << f;
    }
  }
}

// Shapes of every builder, two builds each.
TEST(ProceduralSolids, TwoBuildsGiveTheSameTables) {
  for (int32_t shape : {25, 73, 76, 77, 81, 87, 105, 111, 147, 155, 165, 181, 230, 264}) {
    SCOPED_TRACE(shape);
    auto a = BuildProceduralShape(shape), b = BuildProceduralShape(shape);
    ASSERT_EQ(a->net->vertexCount3D, b->net->vertexCount3D);
    ASSERT_EQ(a->net->faceCount, b->net->faceCount);
    EXPECT_EQ(std::memcmp(a->net->vertices3D, b->net->vertices3D, sizeof(double[3]) * a->net->vertexCount3D), 0);
    for (int32_t f = 0; f < a->net->faceCount; ++f) {
      const NetFace& p = a->net->faces[f];
      const NetFace& q = b->net->faces[f];
      ASSERT_EQ(p.cornerCount3D, q.cornerCount3D);
      for (int32_t k = 0; k < p.cornerCount3D; ++k) {
        EXPECT_EQ(p.corners3D[k], q.corners3D[k]);
        EXPECT_EQ(p.edgeFlags[k], q.edgeFlags[k]);
      }
      EXPECT_EQ(p.group, q.group);
      EXPECT_EQ(p.faceKey, q.faceKey);
    }
  }
}

namespace {

// The rotation taking the orthonormal frame of (a0, a1) onto that of
// (b0, b1), as a map of points.
std::function<Vec3(const Vec3&)> FrameRotation(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1) {
  const auto frame = [](Vec3 p, Vec3 q, Vec3 out[3]) {
    out[0] = Vec3Normalize(p);
    const double d = Vec3Dot(q, out[0]);
    out[1] = Vec3Normalize({q.x - d * out[0].x, q.y - d * out[0].y, q.z - d * out[0].z});
    out[2] = Vec3Cross(out[0], out[1]);
  };
  Vec3 fa[3], fb[3];
  frame(a0, a1, fa);
  frame(b0, b1, fb);
  return [fa0 = fa[0], fa1 = fa[1], fa2 = fa[2], fb0 = fb[0], fb1 = fb[1], fb2 = fb[2]](const Vec3& p) {
    const double c0 = Vec3Dot(p, fa0), c1 = Vec3Dot(p, fa1), c2 = Vec3Dot(p, fa2);
    return Vec3{c0 * fb0.x + c1 * fb1.x + c2 * fb2.x, c0 * fb0.y + c1 * fb1.y + c2 * fb2.y,
                c0 * fb0.z + c1 * fb1.z + c2 * fb2.z};
  };
}

// The rotations of a base solid: face 0 onto every face, in every turn.
std::vector<std::function<Vec3(const Vec3&)>> BaseRotations(const PolyNet& base) {
  std::vector<std::function<Vec3(const Vec3&)>> rotations;
  const int32_t n = base.faces[0].cornerCount3D;
  for (int32_t g = 0; g < base.faceCount; ++g)
    for (int32_t s = 0; s < n; ++s)
      rotations.push_back(FrameRotation(Corner(base, 0, 0), Corner(base, 0, 1), Corner(base, g, s),
                                        Corner(base, g, (s + 1) % n)));
  return rotations;
}

std::unique_ptr<NetOwner> BuildBase(int32_t shape) {
  auto owner = std::make_unique<NetOwner>();
  BuildNet(owner->net.get(), shape, kNetModeSolid, kFitNone, 0.0, nullptr, 1);
  return owner;
}

}  // namespace

// Every vertex of a geodesic sphere on the unit sphere, and the vertex set
// carried onto itself by every rotation of its base solid.
TEST(Geodesic, VerticesOnTheSphereUnderTheBasesRotations) {
  for (int32_t shape = 84; shape <= 105; ++shape) {
    SCOPED_TRACE(shape);
    int32_t frequency = 0, baseShape = 0;
    ASSERT_TRUE(GeodesicArgsOf(shape, frequency, baseShape));
    auto owner = BuildProceduralShape(shape);
    const PolyNet& net = *owner->net;
    for (int32_t v = 0; v < net.vertexCount3D; ++v) EXPECT_NEAR(Vec3Length(GetVertex3D(v, &net)), 1.0, 1e-12);
    const MeshCounts m = CountMesh(net);
    EXPECT_EQ(m.vertices, m.faces / 2 + 2);
    auto base = BuildBase(baseShape);
    const auto rotations = BaseRotations(*base->net);
    int32_t symmetries = 0;
    for (const auto& rotation : rotations) {
      if (!VertexSetMapsOntoItself(*base->net, rotation, 1e-6)) continue;
      ++symmetries;
      EXPECT_TRUE(VertexSetMapsOntoItself(net, rotation, 1e-6));
    }
    // Every rotation of a regular base is one of its symmetries.
    EXPECT_EQ(symmetries, static_cast<int32_t>(rotations.size()));
  }
}

TEST(Geodesic, ArgumentsByShape) {
  const int32_t cases[][3] = {{84, 2, 16}, {87, 5, 16}, {88, 1, 18}, {92, 5, 18}, {93, 2, 19},
                              {96, 5, 19}, {97, 1, 9},  {101, 5, 9}, {102, 2, 17}, {105, 5, 17}};
  for (const auto& c : cases) {
    int32_t frequency = 0, base = 0;
    ASSERT_TRUE(GeodesicArgsOf(c[0], frequency, base)) << c[0];
    EXPECT_EQ(frequency, c[1]) << c[0];
    EXPECT_EQ(base, c[2]) << c[0];
  }
  int32_t frequency = 0, base = 0;
  EXPECT_FALSE(GeodesicArgsOf(83, frequency, base));
  EXPECT_FALSE(GeodesicArgsOf(106, frequency, base));
}

// The devtet's vertices lie on the sphere; of the conictet's only the
// apexes (the face centres of the tetrahedron) do, its arcs lie on cones.
// The conictet keeps every rotation of the tetrahedron, the devtet (two
// arcs on opposite edges) the four that keep a pair of opposite edges.
// Every fan arc is cut but one arc segment per conictet fan.
TEST(DevtetConictet, SphereSymmetryAndCuts) {
  auto tetrahedron = BuildBase(16);
  const auto rotations = BaseRotations(*tetrahedron->net);
  struct Case {
    int32_t shape;
    int32_t onSphere;
    int32_t cutArcs;
    int32_t symmetries;
  };
  for (const Case c : {Case{80, 62, 120, 4}, Case{81, 4, 348, 12}}) {
    SCOPED_TRACE(c.shape);
    auto owner = BuildProceduralShape(c.shape);
    const PolyNet& net = *owner->net;
    int32_t onSphere = 0;
    for (int32_t v = 0; v < net.vertexCount3D; ++v)
      if (std::fabs(Vec3Length(GetVertex3D(v, &net)) - 1.0) < 1e-9) ++onSphere;
    EXPECT_EQ(onSphere, c.onSphere);
    int32_t cutArcs = 0;
    for (int32_t f = 0; f < net.faceCount; ++f) {
      EXPECT_EQ(net.faces[f].edgeFlags[0] & kEdgeCut, 0u);
      EXPECT_EQ(net.faces[f].edgeFlags[2] & kEdgeCut, 0u);
      if (net.faces[f].edgeFlags[1] & kEdgeCut) ++cutArcs;
    }
    EXPECT_EQ(cutArcs, c.cutArcs);
    int32_t symmetries = 0;
    for (const auto& rotation : rotations)
      if (VertexSetMapsOntoItself(net, rotation, 1e-6)) ++symmetries;
    EXPECT_EQ(symmetries, c.symmetries);
  }
}

// Without a turn between the halves a sphericon is a solid of revolution:
// its vertices keep every 6-degree turn about the axis, which a turned half
// breaks. 143 and 144 are one solid.
TEST(Sphericon, TheTurnOfTheSecondHalf) {
  const auto sixDegrees = [](const Vec3& p) {
    Vec3 q = p;
    RotateAboutY(q, 6.283185307179586 / 60.0);
    return q;
  };
  for (int32_t shape : {106, 108, 110, 115, 129, 148}) {
    auto owner = BuildProceduralShape(shape);
    EXPECT_TRUE(VertexSetMapsOntoItself(*owner->net, sixDegrees, 1e-6)) << shape;
  }
  for (int32_t shape : {107, 109, 113, 153, 140}) {
    auto owner = BuildProceduralShape(shape);
    EXPECT_FALSE(VertexSetMapsOntoItself(*owner->net, sixDegrees, 1e-6)) << shape;
  }
  auto a = BuildProceduralShape(143), b = BuildProceduralShape(144);
  ASSERT_EQ(a->net->faceCount, b->net->faceCount);
  EXPECT_EQ(std::memcmp(a->net->vertices3D, b->net->vertices3D, sizeof(double[3]) * a->net->vertexCount3D), 0);
  // Every profile corner lies on the unit circle, corner 0 on top or to the
  // left of it.
  EXPECT_NEAR(PolygonCorner(0, 5, false).y, 1.0, 1e-7);
  EXPECT_NEAR(PolygonCorner(0, 4, true).y, 1.0, 1e-7);
  EXPECT_NEAR(PolygonCorner(0, 4, false).x, -std::sqrt(0.5), 1e-7);
  EXPECT_NEAR(PolygonCorner(0, 4, false).y, std::sqrt(0.5), 1e-7);
  SphericonArgs args = {};
  EXPECT_FALSE(SphericonArgsOf(105, args));
  EXPECT_FALSE(SphericonArgsOf(154, args));
  ASSERT_TRUE(SphericonArgsOf(111, args));
  EXPECT_EQ(args.n, 4);
  EXPECT_EQ(args.k, 1);
  EXPECT_TRUE(args.plus);
  ASSERT_TRUE(SphericonArgsOf(147, args));
  EXPECT_EQ(args.n, 10);
  EXPECT_EQ(args.k, 2);
  EXPECT_TRUE(args.hVariant);
}

namespace {

struct OpenCase {
  const char* name;
  int32_t shape;
  uint8_t fineDetail;
  double radius;
  int32_t capFaces;   // round each pole
  int32_t bandFaces;  // before the triangles whose corners merged
  bool rind;  // band triangles lose their fourth corner only at a pole;
              // the vertex set keeps the half turn about z
};

const OpenCase kOpenCases[] = {
    {"rind 1 preview", 25, 0, 10.0, 49, 2 * 100, true},
    {"rind 1", 25, 1, 10.0, 49, 2 * 300, true},
    {"rind 2 preview", 26, 0, 10.0, 49, 2 * 200, true},
    {"rind 3", 27, 1, 10.0, 49, 2 * 300, true},
    {"sector rind of 3 turns", 49, 0, 10.0, 49, 2 * 200, true},
    {"tattoo 1", 73, 1, 1.0, 79, 2 * 80 * 2, false},
    {"tattoo 2", 74, 1, 1.0, 79, 4 * 80 * 2, false},
    {"surface 79", 79, 1, 10.0, 20, 0, false},
};

class OpenSurface : public ::testing::TestWithParam<OpenCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Builders, OpenSurface, ::testing::ValuesIn(kOpenCases),
                         CaseTestName<::testing::TestParamInfo<OpenCase>>);

// An oriented surface (no directed edge twice) over the sphere of its
// radius, every face turned outwards, caps of their full count; the band
// loses only the few triangles whose corners merged where its rungs crowd
// together, and its triangles carry their quad's fourth corner away from
// the poles.
TEST_P(OpenSurface, OrientedOverItsSphere) {
  const OpenCase& c = GetParam();
  auto owner = BuildProceduralShape(c.shape, c.fineDetail);
  const PolyNet& net = *owner->net;
  EXPECT_TRUE(net.errorCode == kNetErrorNone || net.errorCode == kNetErrorRepeatedCorner) << net.errorCode;
  const MeshCounts m = CountMesh(net);
  EXPECT_EQ(m.repeatedDirected, 0);
  EXPECT_GT(m.unpaired, 0);  // it has a boundary
  for (int32_t v = 0; v < net.vertexCount3D; ++v)
    EXPECT_NEAR(Vec3Length(GetVertex3D(v, &net)), c.radius, 1e-7 * c.radius);
  int32_t caps = 0, band = 0, poleBandFlat = 0;
  for (int32_t f = 0; f < net.faceCount; ++f) {
    const NetFace& face = net.faces[f];
    EXPECT_GT(Vec3Dot(FaceNormal(net, f), FaceCentroid3D(f, &net)), 0.0) << "face " << f;
    const std::set<uint32_t> corners(face.corners3D, face.corners3D + 3);
    EXPECT_EQ(corners.size(), 3u) << "face " << f;
    if (!(face.edgeFlags[0] & kEdgeCut)) {
      ++caps;
      EXPECT_EQ(face.extraVertex, -1) << "face " << f;
      continue;
    }
    ++band;
    bool nearPole = false;
    for (int32_t k = 0; k < 3; ++k) nearPole = nearPole || std::fabs(Corner(net, f, k).y) > 0.999 * c.radius;
    if (face.extraVertex >= 0) {
      EXPECT_EQ(corners.count(static_cast<uint32_t>(face.extraVertex)), 0u) << "face " << f;
    } else {
      if (c.rind) {
        EXPECT_TRUE(nearPole) << "face " << f;
      }
      ++poleBandFlat;
    }
  }
  EXPECT_EQ(caps, 2 * c.capFaces - (c.shape == 79 ? c.capFaces : 0));
  EXPECT_LE(band, c.bandFaces);
  EXPECT_GE(band, c.bandFaces * 9 / 10);
  if (c.bandFaces > 0) {
    EXPECT_GT(poleBandFlat, 0);
  }
  // Up to the merge tolerance: at the south pole the last rung's vertex is
  // found before the pole's and keeps its place.
  if (c.rind) {
    EXPECT_TRUE(VertexSetMapsOntoItself(net, [](const Vec3& p) { return Vec3{-p.x, -p.y, p.z}; }, 0.0025));
  }
}

// The tattoo's curve comes first, vertex x being curve point x, and its
// anchors name the start of each turn and the poles.
TEST(Tattoo, CurveVerticesAndAnchors) {
  auto owner = BuildProceduralShape(73);
  const PolyNet& net = *owner->net;
  ASSERT_GE(net.vertexCount3D, 241);
  EXPECT_NEAR(GetVertex3D(0, &net).y, 1.0, 1e-12);
  EXPECT_NEAR(GetVertex3D(240, &net).y, -1.0, 1e-12);
  // One turn round and back: points 40 and 200 lie half a turn from 0.5
  // at their latitudes, point 120 (half way through turn 2) likewise.
  for (int32_t x : {40, 120, 200}) {
    Vec3 d = GetVertex3D(x, &net);
    double u = 0.0, v = 0.0;
    VectorToUv(d, u, v);
    EXPECT_NEAR(v, x / 240.0, 1e-9) << x;
    EXPECT_NEAR(std::fabs(u - 0.5), 0.5, 1e-6) << x;
  }
  const int32_t anchors[] = {0, 80, 0, 160, 80, 240, 160, 240, -1};
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(net.anchors[1 + i], anchors[i]) << i;
  EXPECT_EQ(net.faces[0].group, 1);
  EXPECT_EQ(net.faces[net.faceCount - 1].group, 4);
}

// admesh reads a few closed solids as one sound part with a positive
// volume.
TEST(ProceduralSolids, AdmeshFindsOneSoundPart) {
  SKIP_WITHOUT_TOOL("admesh");
  for (int32_t shape : {76, 80, 81, 88, 101, 111, 147}) {
    SCOPED_TRACE(shape);
    auto owner = BuildProceduralShape(shape);
    const PolyNet& net = *owner->net;
    const std::filesystem::path path = std::filesystem::path(TestFolder()) / (std::to_string(shape) + ".stl");
    {
      std::ofstream stl(path);
      stl.precision(17);
      stl << "solid net\n";
      for (int32_t f = 0; f < net.faceCount; ++f) {
        const Vec3 a = Corner(net, f, 0);
        for (int32_t k = 1; k + 1 < net.faces[f].cornerCount3D; ++k) {
          const Vec3 b = Corner(net, f, k), d = Corner(net, f, k + 1);
          const Vec3 n = Vec3Normalize(Vec3Cross(Vec3Sub(a, b), Vec3Sub(a, d)));
          stl << "facet normal " << n.x << " " << n.y << " " << n.z << "\nouter loop\n";
          for (const Vec3& v : {a, b, d}) stl << "vertex " << v.x << " " << v.y << " " << v.z << "\n";
          stl << "endloop\nendfacet\n";
        }
      }
      stl << "endsolid net\n";
    }
    // Both of its streams, so that its warnings are read too.
    const std::string report = RunOutsideTool("(admesh '" + path.string() + "' 2>&1)");
    EXPECT_EQ(OutsideToolValue(report, "Number of parts"), 1.0) << report;
    EXPECT_EQ(OutsideToolValue(report, "Facets reversed"), 0.0) << report;
    EXPECT_EQ(OutsideToolValue(report, "Backwards edges"), 0.0) << report;
    EXPECT_EQ(report.find("Reversing all facets"), std::string::npos) << report;
    EXPECT_GT(OutsideToolValue(report, "Volume"), 0.0) << report;
  }
}

// The tab triangles of a companion's net are copied to the same page
// positions, with their placed faces and groups; its face triangles are
// not.
TEST(CompanionTriangles, CopiesEveryTabTriangle) {
  NetOwner companion;
  BuildNet(companion.net.get(), 18, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  int32_t tabs = 0;
  for (int32_t t = 0; t < companion.net->triangleCount; ++t) tabs += companion.net->triangles[t].extra;
  ASSERT_GT(tabs, 0);
  ASSERT_LT(tabs, companion.net->triangleCount);
  NetOwner owner;
  CopyCompanionTriangles(companion.net.get(), owner.net.get());
  const PolyNet& net = *owner.net;
  ASSERT_EQ(net.triangleCount, tabs);
  int32_t i = 0;
  for (int32_t t = 0; t < companion.net->triangleCount; ++t) {
    const NetTriangle& from = companion.net->triangles[t];
    if (!from.extra) continue;
    const NetTriangle& to = net.triangles[i++];
    EXPECT_EQ(to.extra, 1);
    EXPECT_EQ(to.placedFace, from.placedFace);
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(net.pageVertices[to.corners[k]].x, companion.net->pageVertices[from.corners[k]].x);
      EXPECT_EQ(net.pageVertices[to.corners[k]].y, companion.net->pageVertices[from.corners[k]].y);
    }
  }
  // A companion without triangles adds nothing.
  NetOwner empty, target;
  CopyCompanionTriangles(empty.net.get(), target.net.get());
  EXPECT_EQ(target.net->triangleCount, 0);
}
