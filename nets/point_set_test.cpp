// Point-set solids: the cells of generated points as closed solids of
// triangles turned outwards on the tangent planes of their points, their
// keys and tags, the generators' points, the sliver cut of flat corners and
// the point lists' merging.
#include "nets/point_set.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "nets/procedural_test_support.h"

namespace {

std::unique_ptr<NetOwner> Build(int32_t shape) {
  auto owner = std::make_unique<NetOwner>();
  BuildPointSetSolid(owner->net.get(), nullptr, shape);
  return owner;
}

struct PointList {
  GeomNode head;
  PointList() { InitGeomList(&head); }
  ~PointList() { FreeGeomList(&head); }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
};

Vec3 Corner(const PolyNet& net, int32_t f, int32_t k) {
  return GetVertex3D(static_cast<int32_t>(net.faces[f].corners3D[k]), &net);
}

struct SolidCase {
  const char* name;
  int32_t shape;
  bool closed;   // every directed edge once with its reverse
  bool tangent;  // every face on its point's tangent plane (no pull)
};

// Where points crowd (the strong shifts of 156, 160 and 200, the fine
// tolerance of 210) a few cell corners fall within the merge tolerance of
// one neighbour and not of the other, and the solid keeps a few open
// edges.
const SolidCase kCases[] = {
    {"twistless rind", 155, true, true},  {"daycare", 156, false, false},   {"curvy cube", 157, true, true},
    {"baseball", 158, true, true},        {"short rind", 159, true, true},  {"triskelion fat", 160, false, true},
    {"triskelion meso", 161, true, true}, {"triskelion plain", 163, true, true},
    {"patch base 200", 200, false, true},
    {"patch base 210", 210, false, true}, {"tetrahedron arcs 231", 231, true, true},
    {"octahedron arcs 241", 241, true, true}, {"cube curves 251", 251, true, true},
};

class PointSetSolid : public ::testing::TestWithParam<SolidCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, PointSetSolid, ::testing::ValuesIn(kCases),
                         CaseTestName<::testing::TestParamInfo<SolidCase>>);

// Triangles turned counter-clockwise seen from outside, each on the tangent
// plane of its cell's point, which it carries; closed solids with Euler's
// characteristic of a sphere.
TEST_P(PointSetSolid, TrianglesOnTheCellsTangentPlanes) {
  const SolidCase& c = GetParam();
  auto owner = Build(c.shape);
  const PolyNet& net = *owner->net;
  ASSERT_GT(net.faceCount, 50);
  std::map<std::pair<uint32_t, uint32_t>, int32_t> directed;
  std::set<uint32_t> used;
  for (int32_t f = 0; f < net.faceCount; ++f) {
    const NetFace& face = net.faces[f];
    ASSERT_EQ(face.cornerCount3D, 3);
    const Vec3 point = {face.facePoint[0], face.facePoint[1], face.facePoint[2]};
    EXPECT_NEAR(Vec3Length(point), 1.0, 1e-6) << "face " << f;
    const Vec3 a = Corner(net, f, 0), b = Corner(net, f, 1), d = Corner(net, f, 2);
    EXPECT_GT(Vec3Dot(Vec3Cross(Vec3Sub(a, b), Vec3Sub(a, d)), a), 0.0) << "face " << f;
    for (const Vec3& v : {a, b, d}) {
      if (c.tangent) {
        // Within the merge tolerance of the plane: corners are shared with
        // the neighbouring cells.
        EXPECT_NEAR(Vec3Dot(v, point), 1.0, 0.0025) << "face " << f;
      } else {
        EXPECT_NEAR(Vec3Length(v), 1.0, 0.0025) << "face " << f;
      }
    }
    for (int32_t k = 0; k < 3; ++k) {
      directed[{face.corners3D[k], face.corners3D[(k + 1) % 3]}] += 1;
      used.insert(face.corners3D[k]);
    }
  }
  if (!c.closed) return;
  std::set<std::pair<uint32_t, uint32_t>> edges;
  for (const auto& [edge, count] : directed) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
    edges.insert({std::min(edge.first, edge.second), std::max(edge.first, edge.second)});
  }
  EXPECT_EQ(static_cast<int32_t>(used.size()) - static_cast<int32_t>(edges.size()) + net.faceCount, 2);
}

TEST(PointSetSolid, TwoBuildsGiveTheSameTables) {
  for (int32_t shape : {155, 162, 236}) {
    auto a = Build(shape), b = Build(shape);
    ASSERT_EQ(a->net->faceCount, b->net->faceCount) << shape;
    ASSERT_EQ(a->net->vertexCount3D, b->net->vertexCount3D) << shape;
    EXPECT_EQ(std::memcmp(a->net->vertices3D, b->net->vertices3D, sizeof(double[3]) * a->net->vertexCount3D), 0);
    for (int32_t f = 0; f < a->net->faceCount; ++f) {
      EXPECT_EQ(std::memcmp(a->net->faces[f].corners3D, b->net->faces[f].corners3D, sizeof(uint32_t) * 3), 0);
      EXPECT_EQ(a->net->faces[f].faceKey, b->net->faces[f].faceKey);
    }
  }
}

// The twistless rind's 140 spiral points run from the north pole to the
// south pole, and its cells carry the run of 14 points they belong to.
TEST(PointSetSolid, TheTwistlessRindsSpiral) {
  PointList points;
  PointSetOptions options;
  InitPointSetOptions(options);
  GeneratePointSet(&points.head, options, 155);
  ASSERT_EQ(GeomListCount(&points.head), 140);
  EXPECT_EQ(options.cutMode, 1u);
  EXPECT_EQ(options.clipFlat, 1);
  EXPECT_EQ(options.fanApex, 2u);
  // Added at the front: the last node is the first point.
  const GeomNode* first = points.head.prev;
  const GeomNode* last = points.head.next;
  EXPECT_NEAR(first->point[1], 1.0, 1e-12);
  EXPECT_NEAR(last->point[1], -1.0, 1e-12);
  EXPECT_EQ(first->key, 0);
  EXPECT_EQ(last->key, 139);
  EXPECT_EQ(first->tag, 1);
  EXPECT_EQ(last->tag, 10);
  auto owner = Build(155);
  std::set<int32_t> tags;
  for (int32_t f = 0; f < owner->net->faceCount; ++f) tags.insert(owner->net->faces[f].cellTag);
  EXPECT_EQ(tags, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(owner->net->cutMode, 1u);
  EXPECT_EQ(owner->net->skipOverlapTest, 1);
  EXPECT_NE(owner->net->facesPerPiece, 9999);
  auto base = Build(241);
  EXPECT_EQ(base->net->facesPerPiece, 9999);
}

TEST(PointSetSolid, IdsWithoutAGeneratorAddNoPoints) {
  for (int32_t shape : {154, 165, 211, 230, 264}) {
    PointList points;
    PointSetOptions options;
    InitPointSetOptions(options);
    GeneratePointSet(&points.head, options, shape);
    EXPECT_EQ(GeomListCount(&points.head), 0) << shape;
  }
}

// A nearly straight corner between two ordinary ones is cut off as a sliver
// before the fan; a polygon of three corners never is.
TEST(PointSetSolid, FlatCornersBecomeSlivers) {
  struct Case {
    uint8_t clipFlat;
    std::vector<Vec3> corners;
    int32_t faces, slivers;
  };
  const Case cases[] = {
      {1, {{1, 0, 1}, {0.5, 0.52, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}}, 3, 1},
      {0, {{1, 0, 1}, {0.5, 0.52, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}}, 3, 0},
      {1, {{1, 0, 1}, {0.7, 0.7, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}}, 3, 0},  // 136 degrees
      {1, {{1, 0, 1}, {0.5, 0.52, 1}, {0, 1, 1}}, 1, 0},
  };
  for (const Case& c : cases) {
    NetOwner owner;
    AllocNetArrays(owner.net.get(), nullptr, kNetMaxVertices, kNetMaxFaces);
    PointList polygon;
    for (const Vec3& v : c.corners) {
      const double p[3] = {v.x, v.y, v.z};
      NewGeomPointNode(p, &polygon.head, -2);
    }
    GeomNode centre;
    InitGeomNode(&centre);
    centre.point[2] = 1.0;
    centre.key = 7;
    centre.tag = 3;
    PointSetOptions options;
    InitPointSetOptions(options);
    options.clipFlat = c.clipFlat;
    PolygonToFaces(&polygon.head, &centre, owner.net.get(), options);
    const PolyNet& net = *owner.net;
    EXPECT_EQ(net.faceCount, c.faces);
    int32_t slivers = 0;
    for (int32_t f = 0; f < net.faceCount; ++f) {
      slivers += net.faces[f].sliver;
      EXPECT_EQ(net.faces[f].faceKey, 7u);
      EXPECT_EQ(net.faces[f].cellTag, 3);
      EXPECT_EQ(net.faces[f].facePoint[2], 1.0);
      // Turned to face +z, the outside of the tangent plane at the pole.
      const Vec3 a = Corner(net, f, 0), b = Corner(net, f, 1), d = Corner(net, f, 2);
      EXPECT_GT(Vec3Cross(Vec3Sub(a, b), Vec3Sub(a, d)).z, 0.0);
    }
    EXPECT_EQ(slivers, c.slivers);
  }
}

TEST(PointSetSolid, PointListsMergeNearPoints) {
  PointList list;
  GeomNode* a = AddPointIfFar({1, 0, 0}, &list.head, 4, 0.002);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(AddPointIfFar({1, 0.0019, 0}, &list.head, 5, 0.002), nullptr);
  GeomNode* b = AddPointIfFar({1, 0.0021, 0}, &list.head, 5, 0.002);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(list.head.next, b);  // new points go to the front
  int32_t found = -1;
  EXPECT_EQ(FindOrAddPoint({1, 0.0011, 0}, &list.head, 9, found, 0.002), b);  // the first in list order
  EXPECT_EQ(found, 1);
  GeomNode* c = FindOrAddPoint({0, 1, 0}, &list.head, 9, found, 0.002);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(c->key, 9);
  EXPECT_EQ(GeomListCount(&list.head), 3);
  // Matched to the first 3D vertex within 0.002, else -1.
  NetOwner owner;
  AllocNetArrays(owner.net.get(), nullptr, kNetMaxVertices, kNetMaxFaces);
  int32_t added = 0;
  FindOrAddVertex3D(owner.net.get(), {0, 1.001, 0}, 0.0, added);
  FindOrAddVertex3D(owner.net.get(), {1, 0, 0}, 0.0, added);
  FindOrAddVertex3D(owner.net.get(), {1, 0.0005, 0}, 0.0, added);
  MatchPointsToVertices(&list.head, owner.net.get());
  EXPECT_EQ(a->key, 1);
  EXPECT_EQ(b->key, 2);
  EXPECT_EQ(c->key, 0);
  a->point[0] = 0.997;  // 0.003 from the vertex
  MatchPointsToVertices(&list.head, owner.net.get());
  EXPECT_EQ(a->key, -1);
}

// The arc tracers record one segment per step between two points, marking
// the first, middle and last step of each arc.
TEST(PointSetSolid, TracersRecordCurveSegments) {
  PointList points, segments;
  PointSetOptions options;
  InitPointSetOptions(options);
  options.curveSegments = &segments.head;
  GeneratePointSet(&points.head, options, 231);
  const int32_t count = GeomListCount(&segments.head);
  ASSERT_GT(count, 0);
  int32_t first = 0, last = 0, middle = 0;
  std::set<const GeomNode*> nodes;
  for (const GeomNode* p = points.head.next; !p->isHead; p = p->next) nodes.insert(p);
  for (const GeomNode* s = segments.head.next; !s->isHead; s = s->next) {
    first += s->segFirst;
    last += s->segLast;
    middle += s->segMiddle;
    EXPECT_TRUE(nodes.count(s->refA) && nodes.count(s->refB));
    EXPECT_NE(s->refA, s->refB);
  }
  // 32 steps per arc, each arc with one first, one middle and one last.
  EXPECT_EQ(first, count / 32);
  EXPECT_EQ(last, first);
  EXPECT_EQ(middle, first);
}

// The unshifted triskelions keep a third of a turn about the axis: their
// points, and their cells' corners up to the merge tolerance.
TEST(PointSetSolid, TriskelionsKeepAThirdOfATurn) {
  const auto turn = [](Vec3 p) {
    RotateAboutY(p, 6.283185307179586 / 3.0);
    return p;
  };
  for (int32_t shape : {161, 163, 164}) {
    SCOPED_TRACE(shape);
    PointList points;
    PointSetOptions options;
    InitPointSetOptions(options);
    GeneratePointSet(&points.head, options, shape);
    ASSERT_GT(GeomListCount(&points.head), 3);
    for (const GeomNode* p = points.head.next; !p->isHead; p = p->next) {
      const Vec3 image = turn({p->point[0], p->point[1], p->point[2]});
      bool found = false;
      for (const GeomNode* q = points.head.next; !q->isHead && !found; q = q->next)
        found = Vec3Distance(image, {q->point[0], q->point[1], q->point[2]}) < 1e-6;
      EXPECT_TRUE(found);
    }
    auto owner = Build(shape);
    const PolyNet& net = *owner->net;
    for (int32_t v = 0; v < net.vertexCount3D; ++v) {
      const Vec3 image = turn(GetVertex3D(v, &net));
      bool found = false;
      for (int32_t w = 0; w < net.vertexCount3D && !found; ++w) found = Vec3Distance(image, GetVertex3D(w, &net)) < 0.0025;
      EXPECT_TRUE(found) << v;
    }
  }
}
