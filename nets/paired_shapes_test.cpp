// The paired shapes: the pattern's faces, groups, discs and clusters on
// each base, its placement onto the base faces, and the two members of a
// pair building one solid.
#include "nets/paired_shapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "nets/procedural_solids.h"
#include "nets/procedural_test_support.h"

namespace {

// The tetrahedron of the YangTet rows.
constexpr double kTetrahedron[] = {0, 0.204124145, -0.577350269, 0.5, 0.204124145, 0.288675135,
                                   -0.5, 0.204124145, 0.288675135, 0, -0.612372436, 0};
constexpr int16_t kTetrahedronFaces[] = {1, 4, 3, 0, 3, 2, 1, 0, 4, 1, 2, 0, 3, 4, 2, 0};

std::unique_ptr<NetOwner> BuildTetrahedron(uint32_t variant, int32_t faceCount = 4) {
  auto owner = std::make_unique<NetOwner>();
  AllocNetArrays(owner->net.get(), nullptr, kNetMaxVertices, kNetMaxFaces);
  ShapeBuildContext context = MakeShapeBuildContext(owner->net.get(), nullptr);
  BuildPlatonicNet(context, kSolidTetrahedron, faceCount, 3, kTetrahedron, kTetrahedronFaces, variant);
  return owner;
}

bool SameNet(const PolyNet& a, const PolyNet& b) {
  if (a.faceCount != b.faceCount || a.vertexCount3D != b.vertexCount3D || a.discCount != b.discCount) return false;
  if (std::memcmp(a.vertices3D, b.vertices3D, sizeof(double[3]) * a.vertexCount3D) != 0) return false;
  for (int32_t f = 0; f < a.faceCount; ++f) {
    if (a.faces[f].cornerCount3D != b.faces[f].cornerCount3D || a.faces[f].group != b.faces[f].group) return false;
    if (std::memcmp(a.faces[f].corners3D, b.faces[f].corners3D, sizeof(uint32_t) * a.faces[f].cornerCount3D) != 0)
      return false;
  }
  for (int32_t d = 0; d < a.discCount; ++d) {
    const NetDisc &p = a.discRecords[d], &q = b.discRecords[d];
    if (p.centreVertex != q.centreVertex || p.group != q.group || p.radius != q.radius ||
        std::memcmp(p.rimVertex, q.rimVertex, sizeof(p.rimVertex)) != 0)
      return false;
  }
  return std::memcmp(a.groupCluster, b.groupCluster, sizeof(a.groupCluster)) == 0 &&
         std::memcmp(a.clusterPieces, b.clusterPieces, sizeof(a.clusterPieces)) == 0 &&
         std::memcmp(a.clusterDiscs, b.clusterDiscs, sizeof(a.clusterDiscs)) == 0;
}

}  // namespace

// Four central triangles, and per edge a corner strip and a lens strip of
// 14 quads and a closing triangle each, the lens strip with one disc; the
// groups run central 7f, corner strip 7f + 1 + 2k, lens strip 7f + 2 + 2k.
TEST(PairedShapes, TheTetrahedronsFacesGroupsAndDiscs) {
  auto owner = BuildTetrahedron(1);
  const PolyNet& net = *owner->net;
  EXPECT_EQ(net.errorCode, kNetErrorNone);
  ASSERT_EQ(net.faceCount, 4 + 4 * 3 * 2 * 15);
  EXPECT_EQ(net.discCount, 12);
  std::map<int32_t, std::map<int32_t, int32_t>> cornersByGroup;  // group -> corner count -> faces
  for (int32_t f = 0; f < net.faceCount; ++f) cornersByGroup[net.faces[f].group][net.faces[f].cornerCount3D] += 1;
  for (int32_t f = 0; f < 4; ++f) {
    EXPECT_EQ(cornersByGroup[7 * f], (std::map<int32_t, int32_t>{{3, 1}})) << f;
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(cornersByGroup[7 * f + 1 + 2 * k], (std::map<int32_t, int32_t>{{3, 1}, {4, 14}})) << f << " " << k;
      EXPECT_EQ(cornersByGroup[7 * f + 2 + 2 * k], (std::map<int32_t, int32_t>{{3, 1}, {4, 14}})) << f << " " << k;
    }
  }
  EXPECT_EQ(cornersByGroup.size(), 28u);
  for (int32_t d = 0; d < net.discCount; ++d) {
    const NetDisc& disc = net.discRecords[d];
    EXPECT_EQ(disc.used, 1);
    EXPECT_EQ(disc.group % 7 % 2, 0) << d;  // a lens strip
    EXPECT_NE(disc.group % 7, 0) << d;
    EXPECT_EQ(disc.faceNumber, disc.group / 7 + 1) << d;
    EXPECT_EQ(net.groupDisc[disc.group], d);
    EXPECT_GT(disc.radius, 0.0);
    for (int32_t rim : disc.rimVertex) EXPECT_GE(rim, 0);
  }
  // The central triangles are flat and every placed pattern's tips meet the
  // base corners.
  for (int32_t v = 0; v < 4; ++v) {
    const Vec3 corner = {kTetrahedron[3 * v], kTetrahedron[3 * v + 1], kTetrahedron[3 * v + 2]};
    bool found = false;
    for (int32_t w = 0; w < net.vertexCount3D && !found; ++w) found = Vec3Distance(GetVertex3D(w, &net), corner) < 1e-6;
    EXPECT_TRUE(found) << v;
  }
}

// Every group of a cluster shares two vertices with another of it; each
// disc's cluster holds it.
TEST(PairedShapes, ClustersAndTheirDiscs) {
  auto owner = BuildProceduralShape(173);
  const PolyNet& net = *owner->net;
  int32_t clustered = 0;
  for (int32_t g = 0; g < kNetMaxGroups; ++g) {
    if (net.groupCluster[g] == 0xFFFF) continue;
    ++clustered;
    EXPECT_NE(net.groupCornerLists[g][0], 0xFFFF) << g;
  }
  EXPECT_GT(clustered, 0);
  for (int32_t d = 0; d < net.discCount; ++d) {
    const int32_t cluster = net.groupCluster[net.discRecords[d].group];
    ASSERT_LT(cluster, kNetMaxGroups) << d;
    EXPECT_TRUE(net.clusterDiscs[cluster][0] == d || net.clusterDiscs[cluster][1] == d) << d;
  }
  // The strips of a base face touch that face's central corners.
  for (int32_t g = 1; g < 7 * 8; ++g) {
    const int32_t face = g / 7 + 1;
    EXPECT_TRUE(net.clusterPieces[g][0] == face || net.clusterPieces[g][1] == face) << g;
  }
}

TEST(PairedShapes, BothMembersOfAPairAndUnknownVariantsBuildOneSolid) {
  for (const auto& [first, second] : {std::pair{165, 166}, std::pair{183, 185}, std::pair{184, 186}}) {
    auto a = BuildProceduralShape(first), b = BuildProceduralShape(second);
    EXPECT_TRUE(SameNet(*a->net, *b->net)) << first;
    EXPECT_EQ(a->net->pairFirstMember, 1);
    EXPECT_EQ(b->net->pairFirstMember, 0);
    EXPECT_EQ(a->net->statusIsLayer, 1);
    EXPECT_EQ(b->net->statusAsHole, 1);
  }
  auto one = BuildTetrahedron(1);
  for (uint32_t variant : {0u, 7u, 40u}) EXPECT_TRUE(SameNet(*one->net, *BuildTetrahedron(variant)->net)) << variant;
  EXPECT_FALSE(SameNet(*one->net, *BuildTetrahedron(6)->net));
}

// The square bases name the vertices at the tips of their first two faces
// in anchor slots 1 to 6; the others write none.
TEST(PairedShapes, AnchorsOfTheSquareBases) {
  for (int32_t shape : {175, 183, 187}) {
    auto owner = BuildProceduralShape(shape);
    for (int32_t slot = 1; slot <= 6; ++slot) {
      const int32_t v = owner->net->anchors[slot];
      ASSERT_GE(v, 0) << shape;
      ASSERT_LT(v, owner->net->vertexCount3D) << shape;
    }
  }
  auto tetrahedron = BuildTetrahedron(1);
  for (int32_t slot = 1; slot <= 6; ++slot) EXPECT_EQ(tetrahedron->net->anchors[slot], 0);
  EXPECT_EQ(BuildProceduralShape(175)->net->pieceOrientation, 1u);
  EXPECT_EQ(BuildProceduralShape(177)->net->pieceOrientation, 7u);
  EXPECT_EQ(BuildProceduralShape(187)->net->pieceOrientation, 0u);
}

TEST(PairedShapes, ABaseWithoutFacesBuildsNothing) {
  auto owner = BuildTetrahedron(1, 0);
  const PolyNet& net = *owner->net;
  EXPECT_EQ(net.faceCount, 0);
  EXPECT_EQ(net.vertexCount3D, 0);
  EXPECT_EQ(net.discCount, 0);
  for (int32_t g = 0; g < kNetMaxGroups; ++g) {
    EXPECT_EQ(net.groupCluster[g], 0xFFFF);
    EXPECT_EQ(net.clusterPieces[g][0], 0xFFFF);
  }
}
