// The duals of the point-set bases and the rhombic hexecontahedron.
#include "nets/dual_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "nets/procedural_solids.h"
#include "nets/procedural_test_support.h"

namespace {

std::unique_ptr<NetOwner> BuildPlainDual(int32_t base) {
  auto owner = std::make_unique<NetOwner>();
  PointSetOptions options;
  InitPointSetOptions(options);
  options.overlapTestOff = 0;
  BuildDualShape(owner->net.get(), nullptr, base, options);
  return owner;
}

int32_t UsedVertices(const PolyNet& net) {
  std::set<uint32_t> used;
  for (int32_t f = 0; f < net.faceCount; ++f)
    for (int32_t k = 0; k < net.faces[f].cornerCount3D; ++k) used.insert(net.faces[f].corners3D[k]);
  return static_cast<int32_t>(used.size());
}

}  // namespace

// One face group per base vertex, walked once: the groups run up in face
// order (a vertex met by fewer than three cells adds none), each about its
// own base vertex, and the dual's vertices
// are the generated points of the cells that meet there. Where three cells
// meet the group is a single triangle.
TEST(DualShape, OneFaceGroupThroughTheCellPointsPerBaseVertex) {
  for (int32_t base : {231, 251}) {
    SCOPED_TRACE(base);
    NetOwner baseNet;
    BuildNet(baseNet.net.get(), base, kNetModeSolid, kFitNone, 0.0, nullptr, 1);
    auto dual = BuildPlainDual(base);
    const PolyNet& net = *dual->net;
    ASSERT_GT(net.faceCount, 0);
    std::map<uint32_t, Vec3> groups;
    std::map<uint32_t, int32_t> sizes;
    uint32_t previous = 0;
    for (int32_t f = 0; f < net.faceCount; ++f) {
      const NetFace& face = net.faces[f];
      EXPECT_GE(face.faceKey, previous) << f;
      previous = face.faceKey;
      const Vec3 point = {face.facePoint[0], face.facePoint[1], face.facePoint[2]};
      if (groups.count(face.faceKey)) {
        EXPECT_EQ(Vec3Distance(groups[face.faceKey], point), 0.0) << f;
      }
      groups[face.faceKey] = point;
      sizes[face.faceKey] += 1;
    }
    // Every group about its own base vertex.
    std::set<int32_t> vertices;
    for (const auto& [key, point] : groups) {
      int32_t vertex = -1;
      for (int32_t v = 0; v < baseNet.net->vertexCount3D && vertex < 0; ++v)
        if (Vec3Distance(point, GetVertex3D(v, baseNet.net.get())) < 1e-12) vertex = v;
      EXPECT_GE(vertex, 0) << key;
      EXPECT_TRUE(vertices.insert(vertex).second) << key;
    }
    const int32_t baseVertices = UsedVertices(*baseNet.net);
    EXPECT_LE(static_cast<int32_t>(groups.size()), baseVertices);
    EXPECT_GE(static_cast<int32_t>(groups.size()), baseVertices * 9 / 10);
    int32_t triangles = 0;
    for (const auto& [key, size] : sizes) triangles += size == 1 ? 1 : 0;
    EXPECT_GT(triangles, 0);
    // The dual's vertices are the cells' points, on the unit sphere.
    for (int32_t v = 0; v < net.vertexCount3D; ++v) {
      const Vec3 p = GetVertex3D(v, &net);
      EXPECT_NEAR(Vec3Length(p), 1.0, 1e-6) << v;
      bool cellPoint = false;
      for (int32_t g = 0; g < baseNet.net->faceCount && !cellPoint; ++g) {
        const double* q = baseNet.net->faces[g].facePoint;
        cellPoint = Vec3Distance(p, {q[0], q[1], q[2]}) < 0.002;
      }
      EXPECT_TRUE(cellPoint) << v;
    }
    EXPECT_EQ(net.cutMode, 0u);
    EXPECT_EQ(net.skipOverlapTest, 0);
  }
}

// The shape ids' settings: the piece strategy, and some solids moved off
// the centre by 0.4 along x.
TEST(DualShape, SettingsAndTheMoveOffTheCentre) {
  struct Case {
    int32_t shape;
    bool moved;
    uint32_t orientation;
  };
  for (const Case c : {Case{211, true, 5}, Case{230, false, 5}}) {
    SCOPED_TRACE(c.shape);
    auto dual = BuildProceduralShape(c.shape);
    auto plain = BuildPlainDual(DualShapeBase(c.shape));
    const PolyNet& net = *dual->net;
    ASSERT_EQ(net.vertexCount3D, plain->net->vertexCount3D);
    ASSERT_GT(net.vertexCount3D, 0);
    for (int32_t v = 0; v < net.vertexCount3D; ++v) {
      const Vec3 a = GetVertex3D(v, &net), b = GetVertex3D(v, plain->net.get());
      EXPECT_NEAR(a.x - b.x, c.moved ? 0.4 : 0.0, 1e-12);
      EXPECT_EQ(a.y, b.y);
      EXPECT_EQ(a.z, b.z);
    }
    EXPECT_EQ(net.relinkPieces, 1);
    EXPECT_EQ(net.facesPerPiece, 96);
    EXPECT_EQ(net.depthFirstGrow, 1);
    EXPECT_EQ(net.pieceOrientation, c.orientation);
  }
}

// The base's traced curves cut the dual: every step of a curve that runs
// along an edge of the dual (between the two cell points it joins) cuts that
// edge, nothing else is cut, and each curve's first step marks its start.
// The dual built on its own is not cut at all.
TEST(DualShape, TheBasesCurvesCutTheDual) {
  for (const int32_t shape : {212, 264}) {
    SCOPED_TRACE(shape);
    auto dual = BuildProceduralShape(shape);
    auto plain = BuildPlainDual(DualShapeBase(shape));
    const PolyNet& net = *dual->net;
    GeomNode points, segments;
    InitGeomList(&points);
    InitGeomList(&segments);
    PointSetOptions options;
    InitPointSetOptions(options);
    options.curveSegments = &segments;
    GeneratePointSet(&points, options, DualShapeBase(shape));
    const auto vertexAt = [&net](const GeomNode* point) {
      for (int32_t v = 0; v < net.vertexCount3D; ++v)
        if (Vec3Distance(GetVertex3D(v, &net), {point->point[0], point->point[1], point->point[2]}) < 0.002)
          return v;
      return -1;
    };
    // The traced steps as pairs of dual vertices, and the first steps.
    std::set<std::pair<int32_t, int32_t>> steps, firstSteps;
    for (const GeomNode* s = segments.next; !s->isHead; s = s->next) {
      const int32_t a = vertexAt(s->refA), b = vertexAt(s->refB);
      if (a < 0 || b < 0) continue;
      steps.insert({std::min(a, b), std::max(a, b)});
      if (s->segFirst) firstSteps.insert({std::min(a, b), std::max(a, b)});
    }
    FreeGeomList(&segments);
    FreeGeomList(&points);
    int32_t cut = 0, starts = 0, edgesOnSteps = 0;
    for (int32_t f = 0; f < net.faceCount; ++f) {
      const NetFace& face = net.faces[f];
      for (int32_t k = 0; k < face.cornerCount3D; ++k) {
        const int32_t a = static_cast<int32_t>(face.corners3D[k]);
        const int32_t b = static_cast<int32_t>(face.corners3D[(k + 1) % face.cornerCount3D]);
        const std::pair<int32_t, int32_t> edge = {std::min(a, b), std::max(a, b)};
        const bool onStep = steps.count(edge) == 1;
        edgesOnSteps += onStep ? 1 : 0;
        int32_t g, e;
        const bool cutHere =
            EdgeNeighbour(f, k, g, e, &net) && ((face.edgeFlags[k] | net.faces[g].edgeFlags[e]) & kEdgeCut);
        EXPECT_EQ(cutHere, onStep) << "face " << f << " edge " << k;
        cut += cutHere ? 1 : 0;
        if (face.edgeFlags[k] & kEdgeCurveStart) {
          ++starts;
          EXPECT_EQ(firstSteps.count(edge), 1u) << "face " << f << " edge " << k;
        }
        EXPECT_EQ(plain->net->faces[f].edgeFlags[k] & kEdgeCut, 0u) << "face " << f << " edge " << k;
      }
    }
    EXPECT_GT(edgesOnSteps, 0);
    EXPECT_GT(cut, 0);
    EXPECT_GT(starts, 0);
  }
}

// 62 distinct vertices of the 64 rows in three shells, 60 rhombi with four
// equal sides, and the cut mode of each variant.
TEST(RhombicHexecontahedron, VerticesShellsAndRhombi) {
  for (const auto& [shape, cutMode] : {std::pair{77, 8u}, std::pair{78, 9u}}) {
    auto owner = BuildProceduralShape(shape);
    const PolyNet& net = *owner->net;
    EXPECT_EQ(net.vertexCount3D, 62);
    EXPECT_EQ(net.faceCount, 60);
    EXPECT_EQ(net.cutMode, cutMode);
    EXPECT_EQ(net.depthFirstGrow, 1);
    std::map<int32_t, int32_t> shells;
    for (int32_t v = 0; v < net.vertexCount3D; ++v)
      shells[static_cast<int32_t>(std::lround(Vec3Length(GetVertex3D(v, &net)) * 100.0))] += 1;
    EXPECT_EQ(shells, (std::map<int32_t, int32_t>{{172, 12}, {293, 30}, {410, 20}}));
    for (int32_t f = 0; f < net.faceCount; ++f) {
      ASSERT_EQ(net.faces[f].cornerCount3D, 4);
      const double side = EdgeLength3D(&net, f, 0);
      for (int32_t k = 1; k < 4; ++k) EXPECT_NEAR(EdgeLength3D(&net, f, k), side, 1e-9) << f;
      // The inner and the outer shell at opposite corners, the middle shell
      // at the other two.
      double r[4];
      for (int32_t k = 0; k < 4; ++k) r[k] = Vec3Length(GetVertex3D(static_cast<int32_t>(net.faces[f].corners3D[k]), &net));
      const int32_t s = std::fabs(r[0] - 2.92705098312) < 1e-6 ? 1 : 0;
      EXPECT_NEAR(r[s + 1], 2.92705098312, 1e-6) << f;
      EXPECT_NEAR(r[(s + 3) % 4], 2.92705098312, 1e-6) << f;
      EXPECT_NEAR(std::fabs(r[s] - r[s + 2]), 4.1016 - 1.7205, 0.001) << f;
    }
  }
}
