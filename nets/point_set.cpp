// Point-set solids: generators, cells and their triangles.
#include "nets/point_set.h"

#include <cmath>
#include <initializer_list>

#include "platform/memory.h"
#include "projection/sphere/conformal_maps.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// An angle has a cosine below this value only when it is wider than 160 degrees; a straight corner
// gives -1.
constexpr double kCos160 = -0.939692620785908;
// The clip tolerance grows fivefold after a failed build, so with a clipTol of 0.00001 the eighth
// and last build runs at 0.00001 * 5^7, about 0.78.
constexpr int32_t kCellBuilds = 8;
constexpr int32_t kCandidateKey = -2;
constexpr double kMatchTolerance = 0.002;

Vec3 PointOf(const GeomNode* node) { return {node->point[0], node->point[1], node->point[2]}; }

void SetPoint(GeomNode* node, const Vec3& p) {
  node->point[0] = p.x;
  node->point[1] = p.y;
  node->point[2] = p.z;
}

// Positive on the side the normal points to. The clipping below removes points whose value exceeds
// the tolerance, so the kept side is the one behind the normal.
double SignedDistance(const GeomPlane& plane, const Vec3& p) {
  return plane.unitNormal[0] * p.x + plane.unitNormal[1] * p.y + plane.unitNormal[2] * p.z + plane.unitOffset;
}

// Hands on pointDot, the form the three-plane intersection takes, while SignedDistance reads
// unitOffset. A plane must have both filled in, which is why planes here are made through
// PlaneFromPointNormal.
Plane AsPlane(const GeomPlane& plane) {
  return {{plane.unitNormal[0], plane.unitNormal[1], plane.unitNormal[2]}, plane.pointDot};
}

Vec3 Unit(Vec3 v) {
  Normalize3d(v);
  return v;
}

Vec3 Times(const Vec3& v, const Mat4& m) {
  Vec3 out;
  Vec3TimesMat4(v, m, out);
  return out;
}

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The value passes through float, so the result carries single precision even though the callers
// work in double.
double Bias64(double t, double b) {
  return static_cast<double>(Bias(static_cast<float>(t), static_cast<float>(b)));
}

// The bit number wraps at 32: bit 33 reads bit 1.
bool Bit(uint32_t mask, int32_t bit) { return ((mask >> (bit & 31)) & 1u) != 0; }

// ---- Cells ------------------------------------------------------------------------------

int32_t FilledNeighbourSlots(const GeomNode* p) {
  int32_t n = 0;
  for (const GeomNode* q : p->neighbours) n += q != nullptr ? 1 : 0;
  return n;
}

// One use of the plane less; below one it is dead.
void ReleasePlane(GeomNode* plane) {
  // The plane is only marked here. It stays linked and goes on cutting until FreeDeadPlanes runs,
  // so a vertex can be removed in the middle of a walk over the planes without breaking that walk.
  if (plane == nullptr) return;
  plane->useCount -= 1;
  if (plane->useCount < 1) MarkGeomNodeDead(plane);
}

// Gives back the vertex's two plane uses before the node goes. Use it only while the planes exist;
// once BuildCellPolygon has returned, refA and refB point to freed nodes.
void RemoveVertex(GeomNode* vertex) {
  ReleasePlane(vertex->refA);
  ReleasePlane(vertex->refB);
  FreeGeomNode(vertex);
}

// Candidates beyond a plane are cut off; the cutting plane goes to the
// front, where the next candidate meets it first.
void ClipCandidates(GeomNode* candidates, GeomNode* planes, double clipTol) {
  for (GeomNode* c = candidates->next; !c->isHead;) {
    GeomNode* next = c->next;
    for (GeomNode* plane = planes->next; !plane->isHead; plane = plane->next) {
      // A candidate lies on the two planes that made it, so its distance to them is zero only up
      // to rounding. Without the tolerance a corner could be cut off by its own planes.
      if (SignedDistance(plane->plane, PointOf(c)) <= clipTol) continue;
      RemoveVertex(c);
      MoveGeomNodeToFront(plane);
      break;
    }
    c = next;
  }
}

void ClipPolygonByPlane(GeomNode* polygon, const GeomNode* plane, double clipTol) {
  for (GeomNode* v = polygon->next; !v->isHead;) {
    GeomNode* next = v->next;
    if (SignedDistance(plane->plane, PointOf(v)) > clipTol) RemoveVertex(v);
    v = next;
  }
}

// Moves the surviving candidates into the polygon unless a vertex already sits within mergeTol.
// The two plane uses pass to the new vertex with the references, so the caller empties the
// candidate list with FreeGeomList and must not release the planes again.
void AddCandidatesToPolygon(GeomNode* candidates, GeomNode* polygon, double mergeTol) {
  for (GeomNode* c = candidates->next; !c->isHead; c = c->next) {
    bool near = false;
    for (GeomNode* v = polygon->next; !v->isHead && !near; v = v->next)
      near = Vec3Distance(PointOf(v), PointOf(c)) < mergeTol;
    if (near) continue;
    GeomNode* vertex = NewGeomNode(polygon);
    if (vertex == nullptr) continue;
    SetPoint(vertex, PointOf(c));
    vertex->key = c->key;
    vertex->refA = c->refA;
    vertex->refB = c->refB;
    for (int32_t i = 0; i < 4; ++i) vertex->pointRefs[i] = c->pointRefs[i];
  }
}

// A plane dies only when a release takes its count below one. A plane that never had a candidate
// was never released, so it survives: the first plane of a cell has nothing to cross yet and must
// wait for the second.
void FreeDeadPlanes(GeomNode* planes) {
  for (GeomNode* plane = planes->next; !plane->isHead;) {
    GeomNode* next = plane->next;
    if (IsGeomNodeDead(plane)) FreeGeomNode(plane);
    plane = next;
  }
}

// ---- Faces ------------------------------------------------------------------------------

void RegisterNeighbours(GeomNode* polygon, GeomNode* centre) {
  // Records the finished cell's centre in the neighbour slots of the points that formed its
  // corners. BuildPointSetSolid picks its next point by these slots, and BuildCellPolygon tries
  // the recorded points first. When a point's slots are full, the centre is dropped silently.
  for (GeomNode* v = polygon->next; !v->isHead; v = v->next)
    for (GeomNode* q : v->pointRefs) {
      if (q == nullptr || q == centre) continue;
      bool known = false;
      // Neighbouring corners of a cell share a point, so the same point comes up more than once;
      // this test keeps the centre from filling several of its slots.
      for (GeomNode* n : q->neighbours) known = known || n == centre;
      if (known) continue;
      for (GeomNode*& slot : q->neighbours)
        if (slot == nullptr) {
          slot = centre;
          break;
        }
    }
}

void AddCellTriangle(PolyNet* net, const GeomNode* centre, const Vec3& a, const Vec3& b, const Vec3& c,
                     uint8_t sliver, double mergeTol) {
  int32_t added = 0;
  // Corners within mergeTol of an existing vertex reuse it, which is what joins the triangles of
  // neighbouring cells. Braced initialisers run left to right, so new vertices are numbered in the
  // order a, b, c.
  const int32_t v[3] = {FindOrAddVertex3D(net, a, mergeTol, added), FindOrAddVertex3D(net, b, mergeTol, added),
                        FindOrAddVertex3D(net, c, mergeTol, added)};
  // A negative index means the vertex could not be had; the triangle is then left out, though
  // vertices added for its other corners remain.
  if (v[0] < 0 || v[1] < 0 || v[2] < 0) return;
  const uint32_t corners[3] = {static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2])};
  FaceSpec spec;
  InitFaceSpec(spec);
  spec.corners = corners;
  spec.cornerCount = 3;
  spec.allowDuplicate = 1;
  spec.key = static_cast<uint32_t>(centre->key);
  spec.sliver = spec.sliverCut = sliver;
  spec.cellTag = static_cast<int16_t>(centre->tag);
  for (int32_t i = 0; i < 3; ++i) spec.point[i] = centre->point[i];
  AddFace(net, &spec);
}

// The triangle a, b, c turned counter-clockwise seen from outside.
void AddOrientedTriangle(PolyNet* net, const GeomNode* centre, const GeomNode* a, const GeomNode* b,
                         const GeomNode* c, uint8_t sliver, double mergeTol) {
  const Vec3 pa = PointOf(a), pb = PointOf(b), pc = PointOf(c);
  // For a = (0,0,1), b = (1,0,1), c = (0,1,1), already counter-clockwise from outside, m is
  // (0,0,-1) and its dot product with b is -1, so the order stays. The test takes the origin as
  // the inside of the solid.
  const Vec3 m = Vec3Cross(Vec3Direction(pa, pb), Vec3Direction(pc, pb));
  if (Vec3Dot(m, pb) <= 0.0)
    AddCellTriangle(net, centre, pa, pb, pc, sliver, mergeTol);
  else
    AddCellTriangle(net, centre, pc, pb, pa, sliver, mergeTol);
}

bool EdgeRatioOk(const Vec3& a, const Vec3& b, const Vec3& c) {
  const double d1 = Vec3Distance(a, b), d2 = Vec3Distance(b, c);
  // Rejects edges whose lengths differ more than fifteenfold. One zero edge gives an infinite
  // quotient and fails; two zero edges give NaN, which compares false, and pass.
  return !(d1 / d2 > 15.0 || d2 / d1 > 15.0);
}

bool IsFlatCorner(const GeomNode* v) {
  return CosAngleAt(PointOf(PrevGeomNode(v)), PointOf(v), PointOf(NextGeomNode(v))) < kCos160;
}

void ClipFlatVertices(GeomNode* polygon, PolyNet* net, const GeomNode* centre, double mergeTol) {
  // Needs the polygon in angular order, since the corners are judged by their list neighbours.
  // With three corners there is nothing to spare, so triangles are left as they are.
  if (GeomListCount(polygon) < 4) return;
  for (GeomNode* v = polygon->next; !v->isHead;) {
    GeomNode* next = v->next;
    GeomNode* p = PrevGeomNode(v);
    GeomNode* n = NextGeomNode(v);
    // Only a lone flat corner is cut, one whose two neighbours are not flat. The triangle p, v, n
    // is written before v goes, so the remaining polygon closes straight from p to n and the
    // surface keeps that strip.
    if (!IsFlatCorner(p) && IsFlatCorner(v) && !IsFlatCorner(n) && EdgeRatioOk(PointOf(p), PointOf(v), PointOf(n))) {
      AddOrientedTriangle(net, centre, p, v, n, 1, mergeTol);
      // Plain freeing, not RemoveVertex: the planes behind refA and refB were already freed at the
      // end of BuildCellPolygon.
      FreeGeomNode(v);
    }
    v = next;
  }
}

// The vertex with the largest value becomes the fan's apex. Rule 0 takes the one with the longest
// edge to its successor, rule 1 the one farthest from the plane y = 0, and other rules the one
// nearest the y axis, hence the minus sign.
double ApexValue(const GeomNode* v, uint32_t rule) {
  const Vec3 p = PointOf(v);
  if (rule == 0) return Vec3Distance(p, PointOf(NextGeomNode(v)));
  if (rule == 1) return std::fabs(p.y);
  return -(p.x * p.x + p.z * p.z);
}

void FanTriangulate(GeomNode* polygon, PolyNet* net, const GeomNode* centre, const PointSetOptions& options) {
  const int32_t n = GeomListCount(polygon);
  if (n < 3) return;
  GeomNode* apex = polygon->next;
  double best = -999999999.0;
  for (GeomNode* v = polygon->next; !v->isHead; v = v->next) {
    const double value = ApexValue(v, options.fanApex);
    // Strictly greater, so the first of several equal vertices in angular order wins.
    if (value > best) {
      best = value;
      apex = v;
    }
  }
  GeomNode* a = NextGeomNode(apex);
  GeomNode* b = NextGeomNode(a);
  // A polygon of n corners gives n - 2 triangles round the apex: five corners give three. The
  // successor calls must wrap past the list head, because the apex can stand anywhere in the list.
  for (int32_t i = 0; i < n - 2; ++i) {
    AddOrientedTriangle(net, centre, apex, a, b, 0, options.mergeTol);
    a = NextGeomNode(a);
    b = NextGeomNode(b);
  }
}

// ---- Generators ---------------------------------------------------------------------------

Vec3 Sphere(double u, double v) {
  Vec3 d;
  UvToVector(u, v, d);
  return d;
}

void TagIfAdded(GeomNode* node, int32_t tag) {
  if (node != nullptr) node->tag = static_cast<uint16_t>(tag);
}

void GenerateSpiral(GeomNode* points, PointSetOptions& o, double w, double b) {
  o.cutMode = 1;
  // With w = 2 this makes 140 points, for which u runs from 0 to 2 while v runs from 0 to 1.
  const int32_t n = static_cast<int32_t>(70.0 * w + 0.5);
  for (int32_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / (n - 1);
    if (b != 0.5) t = Bias64(t, b);
    // Fourteen successive steps share a tag, so 140 steps give tags 1 to 10. The index counts
    // steps, so a point rejected as too near still uses up its place in the group.
    TagIfAdded(AddPointIfFar(Sphere(t * w, t), points, i, o.mergeTol), i / 14 + 1);
  }
}

// Places a start point and then k points on each of the steps 1 to n - 2, with u growing by a * v
// so that the arms wind. For n = 80, k = 3 and skip = 0 that is at most 1 + 78 * 3 = 235 points.
// Steps up to and including skip are left out.
void GenerateSpiralArms(GeomNode* points, PointSetOptions& o, int32_t n, int32_t k, double a, double b, double c,
                        int32_t skip) {
  o.clipFlat = 1;
  o.cutMode = 1;
  AddPointIfFar(Sphere(0.0, 0.0), points, -101, o.mergeTol);
  if (n - 1 < 2) return;
  for (int32_t i = 1; i <= n - 2; ++i) {
    const double v = Bias64(static_cast<double>(i) / n, c);
    for (int32_t j = 0; j < k; ++j) {
      double u = static_cast<double>(j) / k + v * a;
      // Two additions of 0.1 can round differently from a single 0.2, so joining them could move
      // the points in their last digits.
      u += 0.1;
      u += 0.1;
      Vec3 p = Sphere(u, v);
      MobiusShift(p, b);
      if (i > skip) TagIfAdded(AddPointIfFar(p, points, 2 * j, o.mergeTol), j);
    }
  }
}

void GenerateFaceCrosses(GeomNode* points, PointSetOptions& o) {
  o.clipFlat = 0;
  o.cutMode = 1;
  static constexpr Vec3 kCentres[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
  static constexpr Vec3 kStrokes[6] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  // For i = 0 both signs give the stroke's centre and the second is rejected as a duplicate. A
  // stroke thus yields 1 + 2 * 19 = 39 points, and the six strokes 234.
  for (int32_t i = 0; i <= 19; ++i)
    for (int32_t j = 0; j < 6; ++j)
      for (double s : {1.0, -1.0}) {
        const double f = s * i / 19.0;
        const Vec3 p = {kCentres[j].x + kStrokes[j].x * f, kCentres[j].y + kStrokes[j].y * f,
                        kCentres[j].z + kStrokes[j].z * f};
        AddPointIfFar(Unit(p), points, 5 * j, o.mergeTol);
      }
}

void GenerateSeamArcs(GeomNode* points, PointSetOptions& o) {
  o.clipFlat = 1;
  o.cutMode = 1;
  // The first pair of arcs covers v from 0 to 0.75 and the second runs from 1 down to 0.25, so the
  // pairs overlap in height but lie a quarter of u apart.
  for (int32_t i = 0; i <= 39; ++i) {
    const double v = i / 39.0 * 0.75;
    AddPointIfFar(Sphere(0.0, v), points, 1, o.mergeTol);
    AddPointIfFar(Sphere(0.5, v), points, 1, o.mergeTol);
    AddPointIfFar(Sphere(0.25, 1.0 - v), points, 3, o.mergeTol);
    AddPointIfFar(Sphere(0.75, 1.0 - v), points, 3, o.mergeTol);
  }
}

// A traced curve: each step's point, and a segment from the step before
// where both exist.
struct CurveTrace {
  GeomNode* points;
  const PointSetOptions& options;
  int32_t key;
  int32_t steps;
  bool markMiddle;
  GeomNode* previous = nullptr;

  // Call with i rising from 0 to steps. A null point, or one that cannot be stored, clears
  // previous, so the curve breaks there and no segment bridges the gap. A point met again returns
  // its existing node with its first key, so crossing curves share nodes.
  void Step(int32_t i, const Vec3* point) {
    GeomNode* node = nullptr;
    if (point != nullptr) {
      int32_t found = 0;
      node = FindOrAddPoint(*point, points, key, found, options.mergeTol);
    }
    if (options.curveSegments != nullptr && node != nullptr && previous != nullptr) {
      GeomNode* segment = NewGeomNode(options.curveSegments);
      if (segment != nullptr) {
        segment->refA = previous;
        segment->refB = node;
        // Segment i joins step i - 1 to step i, so the first segment has i = 1, not 0. With 32
        // steps the middle one is segment 16.
        segment->segFirst = i == 1 ? 1 : 0;
        segment->segLast = i == steps ? 1 : 0;
        segment->segMiddle = markMiddle && i == steps / 2 ? 1 : 0;
      }
    }
    previous = node;
  }
};

void TraceProjectedArc(GeomNode* points, const PointSetOptions& o, const Vec3& A, const Vec3& B, int32_t n,
                       int32_t key, double s, bool reverse) {
  const Vec3 x = reverse ? B : A;
  const double sign = reverse ? -1.0 : 1.0;
  const Vec3 axis = Unit(x);
  const Vec3 middle = Unit({(A.x + B.x) * 0.5, (A.y + B.y) * 0.5, (A.z + B.z) * 0.5});
  // The whole curve covers a third of a turn: 32 steps give 3.75 degrees each, 15 steps give 8.
  // Reversing swaps the end that serves as axis and also the sense of rotation.
  const double step = sign * s * kTwoPi / 3.0 / n;
  CurveTrace trace = {points, o, key, n, false};
  for (int32_t i = 0; i <= n; ++i) {
    const Vec3 q = Add(Times(Vec3Sub(x, middle), RotationFromAxisAngle(axis, i * step)), x);
    SurfaceHit nearHit, farHit;
    // Each turned point is carried along the axis to the far side of the unit sphere. A ray that
    // misses passes null to Step, which interrupts the curve instead of joining across the miss.
    if (IntersectRayQuadric({q, axis}, {0.0, 0.0, 0.0}, 1.0, nearHit, &farHit, kQuadricSphere)) {
      const Vec3 p = Unit(farHit.point);
      trace.Step(i, &p);
    } else {
      trace.Step(i, nullptr);
    }
  }
}

void GeneratePatchCurves(GeomNode* points, PointSetOptions& o, int32_t steps) {
  static constexpr Vec3 kFrames[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int32_t f = 0; f < 6; ++f) {
    // Odd frames are the negatives of the even ones, so their corners are mirrored through the
    // origin and the turning sense has to flip with them.
    const double s = f % 2 == 0 ? -1.0 : 1.0;
    const double dx = kFrames[f].x, dy = kFrames[f].y, dz = kFrames[f].z;
    // The four points are the corners of one cube face. For the frame (1,0,0) they are A =
    // (1,1,1), B = (1,-1,-1), C = (1,1,-1) and E = (1,-1,1), so the two curves belong to the
    // opposite edges A-E and B-C.
    const Vec3 A = {dx + dy + dz, dx + dy + dz, dx + dy + dz};
    const Vec3 B = {dx - dy - dz, dy - dz - dx, dz - dx - dy};
    const Vec3 C = {dx - dy + dz, dx + dy - dz, dy + dz - dx};
    const Vec3 E = {dx + dy - dz, dy + dz - dx, dx + dz - dy};
    // Bits 0 to 5 reverse both curves of a face; bits 6 to 11 reverse only the second. A mask of
    // 63 reverses them all.
    const bool r1 = Bit(o.curveMask, f);
    const bool r2 = r1 || Bit(o.curveMask, 6 + f);
    TraceProjectedArc(points, o, A, E, steps, 3 * f, s, r1);
    TraceProjectedArc(points, o, B, C, steps, 3 * f + 1, s, r2);
  }
}

// The arc round the axis through c from S turned by j to S turned by j + 1
// steps of 1/n turn, carried out onto the sphere.
void TraceRotationArc(GeomNode* points, const PointSetOptions& o, const Vec3& c, const Vec3& S, float j, float n,
                      int32_t steps, int32_t key) {
  const Vec3 axis = Unit(c);
  CurveTrace trace = {points, o, key, steps, true};
  for (int32_t i = 0; i <= steps; ++i) {
    // With j = 2 and n = 3 the arc runs from 240 to 360 degrees, ending at S itself.
    const double angle = (static_cast<double>(i) / steps + j) * kTwoPi / n;
    const Vec3 p = Unit(Times(S, RotationFromAxisAngle(axis, angle)));
    trace.Step(i, &p);
  }
}

void TraceChord(GeomNode* points, const PointSetOptions& o, const Vec3& a, const Vec3& b, int32_t steps,
                int32_t key) {
  CurveTrace trace = {points, o, key, steps, true};
  for (int32_t i = 0; i <= steps; ++i) {
    const double f = static_cast<double>(i) / steps;
    // Points are evenly spaced on the straight chord and then pushed out to the sphere, so they
    // lie closer together towards the ends. The chord must not pass through the origin, where
    // there is no direction to normalise.
    const Vec3 p = Unit({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f});
    trace.Step(i, &p);
  }
}

// The solid of a shape as a temporary net; null when it cannot be had.
PolyNet* BuildBaseNet(int32_t shape, int64_t& handle) {
  // The caller owns the net and must give it back through ReleaseBaseNet with the same handle.
  auto* net = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &handle, nullptr));
  if (net == nullptr) return nullptr;
  InitNet(net);
  SetNetParams(net, 1.0f, 0.0f);
  BuildNet(net, shape, kNetModeSolid, kFitNone, 0.0, nullptr, 1);
  return net;
}

void ReleaseBaseNet(PolyNet*& net, int64_t& handle) {
  if (net == nullptr) return;
  // The arrays go first, because the pointers to them live inside the block freed next.
  FreeNetArrays(net, nullptr);
  FreeBlock(&net, &handle, nullptr);
}

Vec3 BaseCorner(const PolyNet* net, int32_t f, int32_t k) {
  return GetVertex3D(static_cast<int32_t>(net->faces[f].corners3D[k]), net);
}

bool FaceReadable(const PolyNet* net, int32_t f) {
  const NetFace& face = net->faces[f];
  if (face.cornerCount3D < 3) return false;
  for (int32_t k = 0; k < face.cornerCount3D; ++k)
    if (static_cast<int32_t>(face.corners3D[k]) >= net->vertexCount3D) return false;
  return true;
}

void TraceBaseFaceArcs(GeomNode* points, const PointSetOptions& o, int32_t steps) {
  int64_t handle = -1;
  PolyNet* base = BuildBaseNet(o.baseShape, handle);
  if (base == nullptr) return;
  const int32_t firstCorners = base->faceCount > 0 ? base->faces[0].cornerCount3D : 0;
  for (int32_t f = 0; f < base->faceCount; ++f) {
    if (!FaceReadable(base, f)) continue;
    const Vec3 c = FaceCentroid3D(f, base);
    const Vec3 m = Vec3Midpoint(BaseCorner(base, f, 0), BaseCorner(base, f, 1));
    const int32_t n = base->faces[f].cornerCount3D;
    // Each arc leads from one edge midpoint to the next round the face centre, which relies on
    // regular faces. A set bit leaves its arc out. With four corners per face, face 2 and j = 1
    // read bit 9; face 8 wraps back to bit 0.
    for (int32_t j = 0; j < n; ++j)
      if (!Bit(o.curveMask, (f * firstCorners + j) % 32))
        TraceRotationArc(points, o, c, m, static_cast<float>(j), static_cast<float>(n), steps, 5 * f + j);
  }
  ReleaseBaseNet(base, handle);
}

void TraceCubeFaceCurves(GeomNode* points, const PointSetOptions& o, int32_t steps) {
  int64_t handle = -1;
  PolyNet* cube = BuildBaseNet(18, handle);
  if (cube == nullptr) return;
  for (int32_t f = 0; f < cube->faceCount; ++f) {
    if (!FaceReadable(cube, f) || cube->faces[f].cornerCount3D != 4) continue;
    // Four mask bits per face. The low two choose the starting corner; bit 1 also selects two
    // crossing chords, otherwise bit 2 selects two arcs round opposite corners, otherwise the face
    // stays empty. So 6 means corner 2 with chords, 5 means corner 1 with arcs.
    const int32_t m = static_cast<int32_t>(o.curveMask) >> ((4 * f) % 32);
    int32_t k = m & 3;
    Vec3 P[4];
    for (Vec3& corner : P) {
      corner = BaseCorner(cube, f, k);
      k = NextCorner3D(cube, f, k);
    }
    const Vec3 m01 = Vec3Midpoint(P[0], P[1]), m12 = Vec3Midpoint(P[1], P[2]);
    const Vec3 m23 = Vec3Midpoint(P[2], P[3]), m30 = Vec3Midpoint(P[3], P[0]);
    if (m & 2) {
      TraceChord(points, o, m12, m30, steps, 5 * f + 1);
      TraceChord(points, o, m01, m23, steps, 5 * f + 1);
    } else if (m & 4) {
      // The arc turns about the cube corner P[0] through the last third of a turn, so it joins the
      // midpoints of two edges meeting there and ends at m01.
      TraceRotationArc(points, o, P[0], m01, 2.0f, 3.0f, steps, 5 * f + 1);
      TraceRotationArc(points, o, P[2], m23, 2.0f, 3.0f, steps, 5 * f + 1);
    }
  }
  ReleaseBaseNet(cube, handle);
}

// ---- Transforms of the generated points -------------------------------------------------------

template <typename F>
void ForEachPoint(GeomNode* points, F&& f) {
  // Only the coordinates change; keys, tags and links stay, so curve segments that refer to these
  // nodes move with them.
  for (GeomNode* node = points->next; !node->isHead; node = node->next) {
    Vec3 p = PointOf(node);
    f(p);
    SetPoint(node, p);
  }
}

void MobiusShiftPoints(GeomNode* points, double t) {
  ForEachPoint(points, [t](Vec3& p) {
    Normalize3d(p);
    MobiusShift(p, t);
    Normalize3d(p);
  });
}

void StereographicShiftPoints(GeomNode* points) {
  ForEachPoint(points, [](Vec3& p) {
    Normalize3d(p);
    StereographicTranslate(p, {1.0, 0.0});
  });
}

// Turns the points by 45 degrees in the z-y plane and then by 35 degrees (0.6108652 radians) in
// the x-y plane. The order matters, since the second turn uses the y produced by the first.
void TiltPoints(GeomNode* points) {
  ForEachPoint(points, [](Vec3& p) {
    Complex zy = {p.z, p.y}, turned;
    ComplexMul(turned, zy, Cis(kPi / 4.0));
    p.z = turned.re;
    p.y = turned.im;
    Complex xy = {p.x, p.y};
    ComplexMul(turned, xy, Cis(0.6108652381980154));
    p.x = turned.re;
    p.y = turned.im;
    Normalize3d(p);
  });
}

void TwistPointsAboutY(GeomNode* points, double k) {
  ForEachPoint(points, [k](Vec3& p) {
    Normalize3d(p);
    // The angle grows with height: for k = 2.5132741 it is 72 degrees at y = 1, nothing at y = 0
    // and 72 degrees the other way at y = -1.
    RotateAboutY(p, p.y * 0.5 * k);
    Normalize3d(p);
  });
}

// Indexed by shape id minus 231, one entry for each id from 231 to 263. The table and the range
// test in GeneratePointSet must change together.
constexpr uint32_t kBaseCurveMasks[33] = {
    149386895u,  543151857u,  1360809450u, 1672716220u, 1675751130u, 257920428u,  1322456441u,
    1357781369u, 1530206207u, 1633653961u, 393378737u,  458964745u,  469874108u,  769136339u,
    1802805089u, 1525986332u, 1574924314u, 1800216121u, 2054370010u, 1954400350u, 73649096u,
    179925904u,  988399328u,  410814628u,  1157066619u, 1182329001u, 1538086762u, 1658526615u,
    1751723176u, 691281203u,  1185270025u, 1234060790u, 2095394044u,
};

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

void InitPointSetOptions(PointSetOptions& options) {
  options.clipFlat = 0;
  options.overlapTestOff = 1;
  options.cutMode = 0;
  options.fanApex = 0;
  options.curveMask = 0;
  options.baseShape = -1;
  options.pull = 0.0;
  options.mergeTol = 0.002;
  options.clipTol = 0.00001;
  options.curveSegments = nullptr;
}

void CopyPointSetOptions(const PointSetOptions& options, PolyNet* net) {
  net->cutMode = options.cutMode;
  net->skipOverlapTest = options.overlapTestOff;
}

// Returns null both when a point lies within tol and when no node is to be had, so callers that
// use the result must test it. FindOrAddPoint hands back the near point instead.
GeomNode* AddPointIfFar(const Vec3& point, GeomNode* list, int32_t key, double tol) {
  for (GeomNode* node = list->next; !node->isHead; node = node->next) {
    const Vec3 d = Vec3Sub(PointOf(node), point);
    if (Vec3Dot(d, d) < tol * tol) return nullptr;
  }
  GeomNode* node = NewGeomNode(list);
  if (node == nullptr) return nullptr;
  SetPoint(node, point);
  node->key = key;
  return node;
}

GeomNode* FindOrAddPoint(const Vec3& point, GeomNode* list, int32_t key, int32_t& found, double tol) {
  found = 0;
  for (GeomNode* node = list->next; !node->isHead; node = node->next) {
    const Vec3 d = Vec3Sub(PointOf(node), point);
    if (Vec3Dot(d, d) < tol * tol) {
      found = 1;
      return node;
    }
  }
  GeomNode* node = NewGeomNode(list);
  if (node == nullptr) return nullptr;
  SetPoint(node, point);
  node->key = key;
  return node;
}

// Chooses generator, parameters and transforms by shape id; an unlisted id leaves the list empty.
// Set mergeTol before the call, since the generators use it while adding points. GenerateSpiral
// leaves clipFlat to the caller, whereas the arms, crosses and seam arcs overwrite it.
void GeneratePointSet(GeomNode* points, PointSetOptions& o, int32_t shapeId) {
  switch (shapeId) {
    case 155: o.clipFlat = 1; o.fanApex = 2; GenerateSpiral(points, o, 2.0, 0.5); return;
    case 156:
      o.clipFlat = 1;
      o.fanApex = 2;
      o.pull = 1.0;
      o.mergeTol = 0.0002;
      GenerateSpiral(points, o, 3.0, 0.4);
      MobiusShiftPoints(points, -0.7);
      return;
    case 157: o.mergeTol = 0.0002; o.clipTol = 0.00001; GenerateFaceCrosses(points, o); return;
    case 158: GenerateSeamArcs(points, o); return;
    case 159: o.clipFlat = 0; o.fanApex = 2; GenerateSpiral(points, o, 1.4, 0.5); return;
    case 160: o.mergeTol = 0.001; GenerateSpiralArms(points, o, 130, 3, -2.0, -0.95, 0.18, 5); return;
    case 161: o.mergeTol = 0.001; GenerateSpiralArms(points, o, 80, 3, -0.2, 0.0, 0.5, 0); return;
    case 162: o.mergeTol = 0.001; GenerateSpiralArms(points, o, 90, 3, -2.0, -0.8, 0.3, 0); return;
    case 163:
      o.mergeTol = 0.002;
      o.clipTol = 0.0001;
      GenerateSpiralArms(points, o, 80, 3, -0.5, 0.0, 0.5, 0);
      return;
    case 164: GenerateSpiralArms(points, o, 80, 3, -0.0, 0.0, 0.5, 0); return;
    case 210:
      o.clipFlat = 0;
      o.curveMask = 63;
      o.mergeTol = 0.0002;
      GeneratePatchCurves(points, o, 15);
      TiltPoints(points);
      return;
    default: break;
  }
  if (InRange(shapeId, 191, 209)) {
    o.clipFlat = 0;
    o.curveMask = PatchVariantMask(shapeId);
    GeneratePatchCurves(points, o, 32);
    switch (shapeId) {
      case 192: case 193: case 196: case 198:
        TiltPoints(points);
        MobiusShiftPoints(points, 0.3);
        break;
      case 197: MobiusShiftPoints(points, 0.35); break;
      case 200:
        TwistPointsAboutY(points, 2.5132741228718345);
        MobiusShiftPoints(points, 0.35);
        break;
      default:
        MobiusShiftPoints(points, -0.25);
        StereographicShiftPoints(points);
        break;
    }
    return;
  }
  if (InRange(shapeId, 231, 263)) {
    o.clipFlat = 0;
    o.curveMask = kBaseCurveMasks[shapeId - 231];
    if (shapeId <= 250) {
      // Ids 231 to 235 use base 16, 236 to 240 base 18, and 241 to 250 base 19.
      o.baseShape = shapeId <= 235 ? 16 : shapeId <= 240 ? 18 : 19;
      TraceBaseFaceArcs(points, o, 32);
    } else {
      o.baseShape = -1;
      TraceCubeFaceCurves(points, o, 32);
    }
    MobiusShiftPoints(points, 0.3);
  }
}

// Builds the cell of p as a polygon in its tangent plane. Every other point brings a plane, whose
// crossings with the earlier planes are candidate corners; those that survive clipping join the
// polygon. The polygon must arrive empty, and the order of points is changed.
void BuildCellPolygon(GeomNode* p, GeomNode* points, GeomNode* polygon, double clipTol, double mergeTol) {
  if (IsGeomListEmpty(points)) return;
  const Vec3 centre = PointOf(p);
  for (GeomNode* q = points->next; !q->isHead; q = q->next)
    q->sortKey = static_cast<float>(Vec3Dot(PointOf(q), centre));
  SortGeomList(points);
  // The recorded neighbours first, slot 3's at the very front.
  for (GeomNode* q : p->neighbours) {
    // Each node is unlinked before it goes in behind the head, so it stays in the list only once.
    if (q == nullptr || q->owner != points->owner) continue;
    UnlinkGeomNode(q);
    InsertGeomNodeAfter(q, points);
  }
  GeomNode planes, candidates, setAside;
  InitGeomList(&planes);
  InitGeomList(&candidates);
  InitGeomList(&setAside);
  const Plane tangent = AsPlane(p->plane);
  for (GeomNode* q = points->next; !q->isHead;) {
    // The successor is kept because q itself may move to the setAside list below.
    GeomNode* next = q->next;
    if (q == p) {
      q = next;
      continue;
    }
    const Vec3 other = PointOf(q);
    GeomNode* plane = NewGeomNode(&planes);
    if (plane == nullptr) {
      q = next;
      continue;
    }
    const Vec3 normal = Vec3Sub(centre, other);
    PlaneFromPointNormal({normal.x * 0.5 + centre.x, normal.y * 0.5 + centre.y, normal.z * 0.5 + centre.z}, normal,
                         plane->plane);
    plane->refA = p;
    plane->refB = q;
    const Plane bisector = AsPlane(plane->plane);
    // Walking on from the new plane reaches only earlier ones, because new nodes go in at the
    // front. Each pair is therefore crossed once.
    for (GeomNode* older = plane->next; !older->isHead; older = older->next) {
      Vec3 corner;
      if (!IntersectThreePlanes(bisector, AsPlane(older->plane), tangent, corner)) continue;
      GeomNode* c = NewGeomNode(&candidates);
      if (c == nullptr) continue;
      SetPoint(c, corner);
      c->key = kCandidateKey;
      c->refA = plane;
      c->refB = older;
      // The four references name the points behind the corner's two planes; p appears twice
      // because both planes belong to it. RegisterNeighbours later skips p and records the cell
      // with the others.
      c->pointRefs[0] = p;
      c->pointRefs[1] = q;
      c->pointRefs[2] = p;
      c->pointRefs[3] = older->refB;
      plane->useCount += 1;
      older->useCount += 1;
    }
    bool aside = IsGeomListEmpty(&candidates);
    if (!aside) {
      ClipCandidates(&candidates, &planes, clipTol);
      // Old corners are cut only if the new plane left a corner of its own. A plane whose
      // candidates were all clipped does not bound the cell, and q is set aside.
      if (!IsGeomListEmpty(&candidates)) ClipPolygonByPlane(polygon, plane, clipTol);
      aside = IsGeomListEmpty(&candidates);
      AddCandidatesToPolygon(&candidates, polygon, mergeTol);
    }
    // A point without a corner of the cell waits at the end of the list.
    if (aside) MoveGeomNodeToList(q, &setAside, 0);
    // The candidates' plane uses now belong to polygon vertices, so the nodes are dropped without
    // releasing them. Dead planes can go only after this step, when no walk over them is under
    // way.
    FreeGeomList(&candidates);
    FreeDeadPlanes(&planes);
    q = next;
  }
  SpliceGeomList(&setAside, points, 0);
  FreeGeomList(&planes);
  FreeGeomList(&candidates);
}

void PolygonToFaces(GeomNode* polygon, GeomNode* centre, PolyNet* net, const PointSetOptions& options) {
  if (GeomListCount(polygon) < 3) return;
  RegisterNeighbours(polygon, centre);
  Vec3 axis = {0.0, 0.0, -1.0};
  Vec3 mean = {0.0, 0.0, 0.0};
  // The sum is not divided by the count, because only its direction is used.
  for (GeomNode* v = polygon->next; !v->isHead; v = v->next) mean = Add(mean, PointOf(v));
  Normalize3d(mean);
  const double d = Vec3Dot(axis, mean);
  // When the mean lies almost along the z axis, turning z onto it is ill-defined or trivial, so
  // the y axis is used and angles are read in x and z instead of x and y.
  const bool sideways = d > 0.99 || d < -0.99;
  if (sideways) axis = {0.0, 1.0, 0.0};
  Mat4 r;
  RotationBetweenByAngle(axis, mean, r);
  for (GeomNode* v = polygon->next; !v->isHead; v = v->next) {
    const Vec3 w = Times(PointOf(v), r);
    const double angle = sideways ? std::atan2(w.z, w.x) : std::atan2(w.y, w.x);
    v->sortKey = static_cast<float>(-angle);
  }
  // Sorting by angle must come before the next two steps, which take list neighbours for polygon
  // neighbours. The sense of rotation does not matter, as AddOrientedTriangle turns each triangle
  // on its own.
  SortGeomList(polygon);
  if (options.clipFlat) ClipFlatVertices(polygon, net, centre, options.mergeTol);
  FanTriangulate(polygon, net, centre, options);
}

// Replaces the generator's key with the index of the first vertex within 0.002, or -1 when there
// is none. AddCellTriangle copies the key into faces, so run this only after the faces that need
// the old keys are built.
void MatchPointsToVertices(GeomNode* points, const PolyNet* net) {
  for (GeomNode* node = points->next; !node->isHead; node = node->next) {
    node->key = -1;
    for (int32_t v = 0; v < net->vertexCount3D; ++v) {
      const Vec3 d = Vec3Sub(PointOf(node), GetVertex3D(v, net));
      if (Vec3Dot(d, d) < kMatchTolerance * kMatchTolerance) {
        node->key = v;
        break;
      }
    }
  }
}

// Generates the points, then builds one cell per round, starting beside finished cells, and turns
// it into triangles welded into the net. Geometry and face links are computed at the end, once all
// triangles exist.
void BuildPointSetSolid(PolyNet* net, BufferProcs* bufferProcs, int32_t shapeId) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  GeomNode points, polygon;
  InitGeomList(&points);
  InitGeomList(&polygon);
  PointSetOptions options;
  InitPointSetOptions(options);
  GeneratePointSet(&points, options, shapeId);
  for (GeomNode* q = points.next; !q->isHead; q = q->next) {
    for (GeomNode*& slot : q->neighbours) slot = nullptr;
    q->processed = 0;
    // The plane through the point with its own position as normal touches the sphere there. It
    // must be computed after the transforms in GeneratePointSet have moved the points.
    PlaneFromPointNormal(PointOf(q), PointOf(q), q->plane);
  }
  // One cell per round: every round marks one more point.
  for (int32_t round = GeomListCount(&points); round > 0; --round) {
    GeomNode* next = nullptr;
    int32_t most = -1;
    for (GeomNode* q = points.next; !q->isHead; q = q->next) {
      if (q->processed) continue;
      const int32_t filled = FilledNeighbourSlots(q);
      // Prefers the point with the most finished neighbours, the first in the list on a tie. In
      // the first round all counts are 0, and starting from -1 lets the first point win.
      if (filled > most) {
        most = filled;
        next = q;
      }
    }
    if (next == nullptr) break;
    double tolerance = options.clipTol;
    for (int32_t build = 0; build < kCellBuilds; ++build) {
      BuildCellPolygon(next, &points, &polygon, tolerance, options.mergeTol);
      // A failed build is emptied before the next, looser attempt, since BuildCellPolygon adds to
      // what it finds. If all eight fail, the polygon stays empty and the point yields no faces.
      if (GeomListCount(&polygon) >= 3) break;
      FreeGeomList(&polygon);
      tolerance *= 5.0;
    }
    // Corners lie in the tangent plane, outside the sphere. A pull of 1 sets them on the sphere
    // and 0.5 would move them halfway; this has to happen before the triangles are written.
    if (options.pull > 0.0)
      ForEachPoint(&polygon, [&options](Vec3& v) {
        const Vec3 onSphere = Vec3Normalize(v);
        v = {v.x + (onSphere.x - v.x) * options.pull, v.y + (onSphere.y - v.y) * options.pull,
             v.z + (onSphere.z - v.z) * options.pull};
      });
    PolygonToFaces(&polygon, next, net, options);
    FreeGeomList(&polygon);
    // Set even when no polygon came out, so a failed point is not chosen again in the next round.
    next->processed = 1;
  }
  FreeGeomList(&points);
  CopyPointSetOptions(options, net);
  if (InRange(shapeId, 231, 263)) net->facesPerPiece = 9999;
  ComputeFaceGeometry(net);
  LinkSolidFaces(net);
}
