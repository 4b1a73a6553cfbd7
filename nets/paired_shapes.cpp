// The paired-shape builder.
#include "nets/paired_shapes.h"

#include <cmath>

#include "nets/strip_fit.h"

namespace {

// Builds the surface net of a solid by laying one curved face pattern on its faces. BuildPairShape
// looks the shape id up in kPairRows and allocates the net, and BuildPlatonicNet then runs
// BuildFacePattern once on a flat reference polygon to learn where the strip tips fall. That trial
// is cleared, and the pattern is built again per face under a transform that scales and moves the
// reference tips onto the face corners. The strips share vertices by position and note their
// starting corners in per-group lists. BuildGroupClusters reads those lists afterwards, so it has
// to run once the faces are complete.
constexpr uint16_t kEmptySlot = 0xFFFF;
constexpr double kVertexTolerance = 2e-5;
// Tied to the literal 30 in BuildEdgeStrip, which is twice this value: 15 steps of 1/30 carry the
// curve parameter from 0.5 to 1. Changing one without the other makes the strip stop short of the
// curve's end or run past it.
constexpr int32_t kStripSteps = 15;
constexpr int32_t kMaxPatternCorners = 10;

// ---- Unit solids: 1-based vertex rows, then faces of n corners and a 0 ----

constexpr double kTetrahedronVertices[] = {0, 0.204124145, -0.577350269, 0.5, 0.204124145, 0.288675135,
                                           -0.5, 0.204124145, 0.288675135, 0, -0.612372436, 0};
// The stride is n + 1, here 4, so face f starts at index 4f. The closing 0 is skipped by the
// reader and is not a vertex number.
constexpr int16_t kTetrahedronFaces[] = {1, 4, 3, 0, 3, 2, 1, 0, 4, 1, 2, 0, 3, 4, 2, 0};

constexpr double kCubeVertices[] = {-0.5, -0.5, -0.5, -0.5, -0.5, 0.5, -0.5, 0.5, -0.5, -0.5, 0.5, 0.5,
                                    0.5,  -0.5, -0.5, 0.5,  -0.5, 0.5, 0.5,  0.5, -0.5, 0.5,  0.5, 0.5};
constexpr int16_t kCubeFaces[] = {8, 4, 2, 6, 0, 8, 6, 5, 7, 0, 8, 7, 3, 4, 0,
                                  4, 3, 1, 2, 0, 1, 3, 7, 5, 0, 2, 1, 5, 6, 0};

// The edge here is the square root of 2, while the cube's is 1. That does no harm, because
// BuildPlatonicNet takes its scale from the side of the face being placed.
constexpr double kOctahedronVertices[] = {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0, -1, 0, 1, 0, 0};
constexpr int16_t kOctahedronFaces[] = {4, 5, 6, 0, 4, 6, 2, 0, 4, 2, 1, 0, 4, 1, 5, 0,
                                        5, 1, 3, 0, 5, 3, 6, 0, 3, 1, 2, 0, 6, 3, 2, 0};

constexpr double kIcosahedronVertices[] = {
    0.809016994,  -0.425325404, 0.262865556,  -0.809016994, 0.425325404,  -0.262865556,
    0.809016994,  0.425325404,  -0.262865556, -0.809016994, -0.425325404, 0.262865556,
    0,            -0.951056516, 0,            0,            -0.425325404, 0.850650808,
    0,            0.425325404,  -0.850650808, 0,            0.951056516,  0,
    0.5,          -0.425325404, -0.68819096,  0.5,          0.425325404,  0.68819096,
    -0.5,         -0.425325404, -0.68819096,  -0.5,         0.425325404,  0.68819096};
constexpr int16_t kIcosahedronFaces[] = {2,  12, 8, 0, 2,  8,  7, 0, 2,  7, 11, 0, 2,  11, 4, 0, 2,  4,  12, 0,
                                         5,  9,  1, 0, 6,  5,  1, 0, 10, 6, 1,  0, 3,  10, 1, 0, 9,  3,  1,  0,
                                         12, 10, 8, 0, 8,  3,  7, 0, 7,  9, 11, 0, 11, 5,  4, 0, 4,  6,  12, 0,
                                         5,  11, 9, 0, 6,  4,  5, 0, 10, 12, 6, 0, 3,  8,  10, 0, 9, 7,  3,  0};

constexpr double kDodecA = 1.30901699;
constexpr double kDodecB = 0.809016994;
constexpr double kDodecahedronVertices[] = {
    -0.5,     0,        -kDodecA, -0.5,     0,        kDodecA,  0,        -kDodecA, -0.5,     0,
    -kDodecA, 0.5,      0,        kDodecA,  -0.5,     0,        kDodecA,  0.5,      0.5,      0,
    -kDodecA, 0.5,      0,        kDodecA,  -kDodecA, -0.5,     0,        -kDodecA, 0.5,      0,
    -kDodecB, -kDodecB, -kDodecB, -kDodecB, -kDodecB, kDodecB,  -kDodecB, kDodecB,  -kDodecB, -kDodecB,
    kDodecB,  kDodecB,  kDodecB,  -kDodecB, -kDodecB, kDodecB,  -kDodecB, kDodecB,  kDodecB,  kDodecB,
    -kDodecB, kDodecB,  kDodecB,  kDodecB,  kDodecA,  -0.5,     0,        kDodecA,  0.5,      0};
constexpr int16_t kDodecahedronFaces[] = {
    14, 10, 9,  12, 2,  0, 7,  17, 20, 19, 15, 0, 15, 19, 16, 4,  3,  0, 19, 20, 18, 8,  16, 0,
    20, 17, 5,  6,  18, 0, 17, 7,  1,  13, 5,  0, 7,  15, 3,  11, 1,  0, 6,  5,  13, 10, 14, 0,
    13, 1,  11, 9,  10, 0, 11, 3,  4,  12, 9,  0, 4,  16, 8,  2,  12, 0, 8,  18, 6,  14, 2,  0};

constexpr double kTriangleDihedronVertices[] = {1, 0, 0, -0.5, 0, 0.866025404, -0.5, 0, -0.866025404};
// A dihedron is one polygon used twice. The second face lists the same corners in reverse, so the
// two faces look in opposite directions.
constexpr int16_t kTriangleDihedronFaces[] = {1, 2, 3, 0, 3, 2, 1, 0};
constexpr double kSquareDihedronVertices[] = {1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, -1};
constexpr int16_t kSquareDihedronFaces[] = {1, 2, 3, 4, 0, 4, 3, 2, 1, 0};
constexpr double kPentagonDihedronVertices[] = {1,           0, 0,           0.309016994,  0, 0.951056516,
                                                -0.809016994, 0, 0.587785252, -0.809016994, 0, -0.587785252,
                                                0.309016994,  0, -0.951056516};
constexpr int16_t kPentagonDihedronFaces[] = {1, 2, 3, 4, 5, 0, 5, 4, 3, 2, 1, 0};

// Interior angle between neighbouring faces, in radians. BuildEdgeStrip turns the start of the
// lens strip by half of pi minus this angle: 45 degrees for the cube, and 90 degrees for a
// dihedron, which takes the default of 0.
double DihedralAngle(SolidKind kind) {
  switch (kind) {
    case kSolidTetrahedron: return std::acos(1.0 / 3.0);
    case kSolidCube: return kPi / 2.0;
    case kSolidOctahedron: return std::acos(-1.0 / 3.0);
    case kSolidDodecahedron: return std::acos(std::sqrt(5.0) / -5.0);
    case kSolidIcosahedron: return std::acos(std::sqrt(5.0) / -3.0);
    default: return 0.0;
  }
}

// Disc radius as a fraction of the lens strip's starting width. AddLensDisc uses the same factor
// to place the centre, so size and position change together.
double DiscFactor(SolidKind kind) { return kind == kSolidDodecahedron ? 0.2863724086409762 : 0.28979642657037913; }

Vec3 From2D(const Complex& c) { return {c.re, c.im, 0.0}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Complex Minus(const Complex& a, const Complex& b) { return {a.re - b.re, a.im - b.im}; }

// The transformed point as a 3D vertex.
int32_t PlacedVertex(PolyNet* net, const PlacementTransform& transform, const Vec3& p) {
  int32_t added = 0;
  return FindOrAddVertex3D(net, ApplyPlacementTransform(transform, p), kVertexTolerance, added);
}

// Fills the first empty slot, so entries stay packed from the front and an empty slot 0 means an
// empty list. Negative indices from a failed vertex lookup are ignored, and a full list drops the
// new entry silently. Vertex numbers must stay below 0xFFFF, which marks a free slot.
void AppendTo(uint16_t* list, int32_t vertex) {
  if (vertex < 0) return;
  for (int32_t i = 0; i < kNetCornerListSize; ++i)
    if (list[i] == kEmptySlot) {
      list[i] = static_cast<uint16_t>(vertex);
      return;
    }
}

void RecordGroupVertex(PolyNet* net, int32_t group, int32_t vertex) {
  if (group < 0 || group >= kNetMaxGroups) {
    net->errorCode = kNetErrorGroupRange;
    return;
  }
  AppendTo(net->groupCornerLists[group], vertex);
}

bool ListHolds(const uint16_t* list, uint16_t v) {
  for (int32_t i = 0; i < kNetCornerListSize; ++i)
    if (list[i] != kEmptySlot && list[i] == v) return true;
  return false;
}

// The count is clamped to the size of the local corner buffer. If a corner cannot be placed, the
// whole face is left out, though vertices already added for it remain in the net.
void AddPatternFace(const Vec3* points, int32_t count, ShapeBuildContext& context,
                    const PlacementTransform& transform, int32_t group) {
  if (count < 0) count = 0;
  if (count > kMaxPatternCorners) count = kMaxPatternCorners;
  uint32_t corners[kMaxPatternCorners];
  for (int32_t k = 0; k < count; ++k) {
    const int32_t v = PlacedVertex(context.net, transform, points[k]);
    if (v < 0) return;
    corners[k] = static_cast<uint32_t>(v);
  }
  AddFaceArgs(context.net, corners, count, -1, 1, 0, group, -1, 0xFFFFFFFFu);
}

// The first vertex within the tolerance of the point, or a new one; -1 and
// error 5 when the table is full.
int32_t FindOrAddDiscVertex(PolyNet* net, const Vec3& p) {
  for (int32_t v = 0; v < net->vertexCount3D; ++v) {
    const Vec3 d = Vec3Sub(GetVertex3D(v, net), p);
    // Compares squared distances: 4e-10 is the square of the 2e-5 vertex tolerance, which avoids a
    // square root per vertex.
    if (Vec3Dot(d, d) < 4.0000000000000007e-10) return v;
  }
  int32_t added = 0;
  // The loop has already ruled out a vertex within the tolerance, so the call is given a tolerance
  // of zero.
  return FindOrAddVertex3D(net, p, 0.0, added);
}

// Takes the centre and rim points in pattern space and overwrites the caller's values with the
// placed ones. The count goes up last, so a return on a full table or a failed centre leaves the
// number of discs unchanged.
void AddDiscRecord(PolyNet* net, Vec3& centre, double radius, int32_t group, const PlacementTransform& transform,
                   int32_t faceNumber, Vec3& rimA, Vec3& rimB, Vec3& rimC) {
  if (net->discCount >= kNetMaxDiscs) {
    net->errorCode = kNetErrorDiscsFull;
    return;
  }
  NetDisc& disc = net->discRecords[net->discCount];
  centre = ApplyPlacementTransform(transform, centre);
  disc.centreVertex = FindOrAddDiscVertex(net, centre);
  if (disc.centreVertex < 0) return;
  disc.used = 1;
  // Transforming both the origin and a point at the radius cancels the translation and leaves the
  // scale. With a uniform scale of 2, a radius of 0.3 becomes 0.6.
  disc.radius = Vec3Distance(ApplyPlacementTransform(transform, {radius, 0.0, 0.0}),
                             ApplyPlacementTransform(transform, {0.0, 0.0, 0.0}));
  disc.group = group;
  disc.faceNumber = faceNumber;
  // Stores the index this record is about to take, which is right only because discCount has not
  // been raised yet.
  if (group >= 0 && group < kNetMaxGroups) net->groupDisc[group] = net->discCount;
  Vec3* rims[3] = {&rimA, &rimB, &rimC};
  for (int32_t i = 0; i < 3; ++i) {
    *rims[i] = ApplyPlacementTransform(transform, *rims[i]);
    disc.rimVertex[i] = FindOrAddDiscVertex(net, *rims[i]);
  }
  net->discCount += 1;
}

// The disc of a lens strip from its first step.
void AddLensDisc(ShapeBuildContext& context, const Vec3& Q, const Vec3& W, const Vec3& Qn, int32_t group,
                 const PlacementTransform& transform, int32_t faceNumber, SolidKind kind) {
  const double f = DiscFactor(kind);
  const Vec3 m = Vec3Midpoint(Q, W);
  const Vec3 qw = Vec3Sub(Q, W);
  // The cross product of two unit vectors, passed on as it is.
  const Vec3 k = Vec3Cross(Vec3Direction(Q, W), Vec3Direction(Q, Qn));
  // Before the turn, the centre lies on the line through Q and W, at f + 0.5 times their distance
  // from Q. With f near 0.29 that is about 0.79 of the width. It is then turned 45 degrees about
  // the midpoint m.
  Vec3 centre = RotateAboutAxis(m, k, kPi / 4.0, Plus(Q, Scaled(qw, f + 0.5)));
  // The angles are 4 degrees back about W and 24 degrees about m, written in radians.
  Vec3 rimA = RotateAboutAxis(W, k, -0.06981317007977318, m);
  Vec3 rimB = RotateAboutAxis(m, k, 0.41887902047863906, W);
  Vec3 rimC = Plus(m, k);
  AddDiscRecord(context.net, centre, f * Vec3Length(qw), group, transform, faceNumber, rimA, rimB, rimC);
}

// Grows two strips side by side from the polygon edge PQ, sharing the moving edge point Q. The
// corner strip (group g) lies between P and Q, the lens strip (group g + 1) between Q and W. P, Q,
// e and d are taken by value because they advance with the steps; tip receives the last Q.
void BuildEdgeStrip(Vec3 P, Vec3 Q, const Vec3& R, const Vec3& C, Vec3 e, Vec3 d, Vec3& tip,
                    const PlacementTransform& transform, ShapeBuildContext& context, int32_t g, int32_t faceNumber,
                    SolidKind kind) {
  PolyNet* net = context.net;
  const uint32_t variant = context.variant;
  const double b = BulgeWidth(0.5, variant);
  const Vec3 X = Plus(C, Vec3ScaleTo(Vec3Sub(C, Q), Vec3Distance(C, Q) + b));
  Vec3 W = RotateAboutAxis(Q, Vec3Direction(R, P), (kPi - DihedralAngle(kind)) / 2.0, X);
  // Only the starting edge of a strip is recorded. The corner strip thus shares both P and Q with
  // the central polygon and gets clustered with it, while the lens strip of the same edge shares
  // just Q.
  RecordGroupVertex(net, g, PlacedVertex(net, transform, Q));
  RecordGroupVertex(net, g, PlacedVertex(net, transform, P));
  RecordGroupVertex(net, g + 1, PlacedVertex(net, transform, Q));
  RecordGroupVertex(net, g + 1, PlacedVertex(net, transform, W));
  for (int32_t i = 1; i <= kStripSteps; ++i) {
    // Step 1 covers 0.5 to 0.533 and step 15 ends at 1.
    const double t0 = 0.5 + (i - 1) / 30.0, t1 = 0.5 + i / 30.0;
    const Complex inner1 = InnerEdgeCurve(t1, variant);
    const Complex delta = Minus(inner1, InnerEdgeCurve(t0, variant));
    StripFitContext fit = {};
    fit.origin = Q;
    fit.axis = Vec3Direction(Q, P);
    fit.prevOuter = W;
    fit.prevNeighbour = P;
    fit.outerWidth = ComplexDistance(OuterEdgeCurve(t1, variant), inner1);
    fit.neighbourWidth = ComplexDistance(inner1, SecondEdgeCurve(t1, variant));
    // The flat curve's increment is laid out in the moving frame: its real part along e and its
    // imaginary part along d. The strip therefore follows the flat design while it bends in space.
    fit.stepPoint = Plus(Q, Plus(Scaled(e, delta.re), Scaled(d, delta.im)));
    fit.targetLength = ComplexAbs(delta);
    fit.cacheStep = i;
    fit.cache = &context;
    // The angle has to be in the record before StripStepPoints is called, and the new corners are
    // read from the record after that.
    fit.angle = SolveFaceFrame(fit);
    StripStepPoints(fit);
    const Vec3 Qn = fit.newInner, Wn = fit.newOuter, Pn = fit.newNeighbour;
    if (i < kStripSteps) {
      const Vec3 corner[4] = {P, Pn, Qn, Q};
      const Vec3 lens[4] = {Q, Qn, Wn, W};
      AddPatternFace(corner, 4, context, transform, g);
      AddPatternFace(lens, 4, context, transform, g + 1);
    } else {
      // At the tip both widths are 0 and the strips close.
      const Vec3 corner[3] = {P, Qn, Q};
      const Vec3 lens[3] = {Q, Wn, W};
      AddPatternFace(corner, 3, context, transform, g);
      AddPatternFace(lens, 3, context, transform, g + 1);
    }
    if (i == 1) AddLensDisc(context, Q, W, Qn, g + 1, transform, faceNumber, kind);
    // The frame must be renewed before P and Q advance, since d runs between the midpoints of the
    // old and the new edge.
    d = Vec3Direction(Vec3Midpoint(P, Q), Vec3Midpoint(Pn, Qn));
    e = Vec3Direction(Pn, Qn);
    if (i == kStripSteps) tip = Qn;
    P = Pn;
    Q = Qn;
    W = Wn;
  }
}

// Supplies the starting frame, which BuildEdgeStrip then updates by itself. Mind the argument
// order: C comes before R here, but R before C in BuildEdgeStrip.
void StartEdgeStrip(const Vec3& P, const Vec3& Q, const Vec3& C, const Vec3& R, ShapeBuildContext& context,
                    Vec3& tip, const PlacementTransform& transform, int32_t group, int32_t faceNumber, SolidKind kind) {
  Vec3 e, d;
  EdgeFrame(P, Q, C, e, d);
  BuildEdgeStrip(P, Q, R, C, e, d, tip, transform, context, group, faceNumber, kind);
}

// The reference corners: the middles of the reference polygon's inner edge
// curves, clockwise.
void ReferenceCorners(int32_t n, uint32_t variant, Vec3* R) {
  if (n == 3) {
    R[0] = From2D(ThirdEdgeCurve(0.5, variant));
    R[1] = From2D(SecondEdgeCurve(0.5, variant));
    R[2] = From2D(InnerEdgeCurve(0.5, variant));
  } else if (n == 4) {
    R[0] = From2D(ThirdEdgeCurve(0.5, variant));
    R[1] = From2D(FourthEdgeCurve(0.5, variant));
    R[2] = From2D(SecondEdgeCurve(0.5, variant));
    R[3] = From2D(InnerEdgeCurve(0.5, variant));
  } else {
    const Complex third = ThirdEdgeCurve(0.5, variant);
    const Complex& p3 = InitNetPolygons().pentagon[3];
    // The curves supply four corners, and the fifth is the mirror image of the third curve's point
    // across the line from the origin through pentagon corner 3.
    const Vec2 fifth = ReflectAcrossLine({0.0, 0.0}, {p3.re, p3.im}, {third.re, third.im});
    R[0] = {fifth.x, fifth.y, 0.0};
    R[1] = From2D(third);
    R[2] = From2D(FourthEdgeCurve(0.5, variant));
    R[3] = From2D(SecondEdgeCurve(0.5, variant));
    R[4] = From2D(InnerEdgeCurve(0.5, variant));
  }
}

FaceFrame FrameOf(const Vec3* c, int32_t n) {
  if (n == 3) return TriangleFaceFrame(c);
  if (n == 4) return SquareFaceFrame(c);
  return PentagonFaceFrame(c);
}

// Both ends of the id range are inclusive. n must agree with the face table, since it sets the
// stride: the cube has 6 faces of 4 corners and a 0, which makes 30 entries.
struct PairRow {
  int32_t first, last;
  SolidKind kind;
  uint32_t variant;
  int32_t faceCount, n;
  const double* vertices;
  const int16_t* faces;
};

// Rows may share a solid and differ only in the curve variant, as the two tetrahedron rows do with
// 1 and 6.
constexpr PairRow kPairRows[] = {
    {165, 166, kSolidTetrahedron, 1, 4, 3, kTetrahedronVertices, kTetrahedronFaces},
    {167, 168, kSolidTetrahedron, 6, 4, 3, kTetrahedronVertices, kTetrahedronFaces},
    {169, 170, kSolidTriangleDihedron, 1, 2, 3, kTriangleDihedronVertices, kTriangleDihedronFaces},
    {171, 172, kSolidPentagonDihedron, 4, 2, 5, kPentagonDihedronVertices, kPentagonDihedronFaces},
    {173, 174, kSolidOctahedron, 1, 8, 3, kOctahedronVertices, kOctahedronFaces},
    {175, 176, kSolidCube, 2, 6, 4, kCubeVertices, kCubeFaces},
    {177, 178, kSolidCube, 3, 6, 4, kCubeVertices, kCubeFaces},
    {179, 180, kSolidDodecahedron, 4, 12, 5, kDodecahedronVertices, kDodecahedronFaces},
    {181, 182, kSolidIcosahedron, 1, 20, 3, kIcosahedronVertices, kIcosahedronFaces},
    {183, 186, kSolidSquareDihedron, 2, 2, 4, kSquareDihedronVertices, kSquareDihedronFaces},
    {187, 190, kSolidSquareDihedron, 3, 2, 4, kSquareDihedronVertices, kSquareDihedronFaces},
};

}  // namespace

// A face owns 2n + 1 consecutive groups: the central polygon first, then a corner and a lens strip
// per edge. For triangles, face 1 starts at group 7, and its first edge uses groups 8 and 9. The
// tips are handed back in pattern space, so a caller who needs them on the solid must apply the
// transform.
void BuildFacePattern(const Vec3* R, int32_t n, ShapeBuildContext& context, const PlacementTransform& transform,
                      Vec3* tips, int32_t faceIndex, SolidKind kind) {
  PolyNet* net = context.net;
  Vec3 centre = {0.0, 0.0, 0.0};
  for (int32_t k = 0; k < n; ++k) centre = Plus(centre, R[k]);
  centre = Scaled(centre, 1.0 / n);
  const int32_t base = (2 * n + 1) * faceIndex;
  AddPatternFace(R, n, context, transform, base);
  for (int32_t k = 0; k < n; ++k) RecordGroupVertex(net, base, PlacedVertex(net, transform, R[k]));
  for (int32_t k = 0; k < n; ++k)
    StartEdgeStrip(R[k], R[(k + 1) % n], centre, R[(k + 2) % n], context, tips[k], transform, base + 1 + 2 * k,
                   faceIndex + 1, kind);
  // Piece lists are numbered from 1, and a face beyond the last list is built but not recorded.
  if (faceIndex + 1 > kNetMaxPieces) return;
  for (int32_t k = 0; k < n; ++k) AppendTo(net->pieceCornerLists[faceIndex + 1], PlacedVertex(net, transform, R[k]));
}

void BuildPlatonicNet(ShapeBuildContext& context, SolidKind kind, int32_t faceCount, int32_t n,
                      const double* vertexTable, const int16_t* faceTable, uint32_t variant) {
  PolyNet* net = context.net;
  // Has to be set before any pattern is built, because BuildEdgeStrip reads the variant from the
  // context.
  context.variant = variant;
  InitNetPolygons();
  // Keeps n within the five-corner arrays below.
  if (n < 3 || n > 5) n = 3;
  Vec3 R[5];
  ReferenceCorners(n, variant, R);
  PlacementTransform identity;
  InitFrameRecord(identity);
  // The reference build fixes the tips and fills the bend cache; its faces
  // are dropped.
  Vec3 tipsRef[5], tips[5];
  BuildFacePattern(R, n, context, identity, tipsRef, 0, kind);
  // Without this reset, the trial pattern would stay in the net alongside the real faces.
  ClearNetCounts(net);
  ResetNet(net);
  // Distance between two neighbouring tips in pattern space, the length that must be scaled to a
  // side of the solid.
  const double sideRef = Vec3Distance(tipsRef[0], tipsRef[1]);
  for (int32_t f = 0; f < faceCount; ++f) {
    Vec3 c[5];
    for (int32_t k = 0; k < n; ++k) {
      const double* row = vertexTable + 3 * (faceTable[f * (n + 1) + k] - 1);
      c[k] = {row[0], row[1], row[2]};
    }
    // Saved first, because the next call moves the corners in c.
    const Vec3 o = c[0];
    TranslateToFirstCorner(c, n);
    const FaceFrame frame = FrameOf(c, n);
    const double s = frame.side / sideRef;
    Mat4 axes, shift;
    // Together the two matrices bring the first reference tip to the origin, then turn and scale
    // the pattern into the face's axes and move it to corner o. The normal is scaled by s as well,
    // so the bent strips keep their proportions.
    Mat4FromAxes(o, Scaled(frame.a, s), Scaled(frame.b, s), Scaled(frame.normal, s), axes);
    TranslationMat4(Scaled(tipsRef[0], -1.0), shift);
    PlacementTransform transform;
    InitFrameRecord(transform);
    Mat4Multiply(axes, shift, transform.matrix);
    BuildFacePattern(R, n, context, transform, tips, f, kind);
    // The square boxes join their pieces at the tips of the first two faces.
    if (n == 4 && f < 2)
      for (int32_t k = 0; k < 3; ++k) net->anchors[1 + 3 * f + k] = PlacedVertex(net, transform, tips[k]);
  }
  BuildGroupClusters(net);
}

// Joins groups with at least two recorded vertices in common. On a triangle face, group 0 holds
// R0, R1 and R2 and group 1 holds R1 and R0, so they share two and are joined; lens group 2 has
// just R1 in common with group 0 and is not. Groups without a partner keep kEmptySlot.
void BuildGroupClusters(PolyNet* net) {
  for (int32_t g = 0; g < kNetMaxGroups; ++g) {
    net->groupCluster[g] = kEmptySlot;
    net->clusterPieces[g][0] = net->clusterPieces[g][1] = kEmptySlot;
  }
  int32_t cluster = -1;
  for (int32_t i = 0; i < kNetMaxGroups - 1; ++i) {
    const uint16_t* a = net->groupCornerLists[i];
    if (a[0] == kEmptySlot) continue;
    for (int32_t j = i + 1; j < kNetMaxGroups; ++j) {
      const uint16_t* b = net->groupCornerLists[j];
      if (b[0] == kEmptySlot) continue;
      int32_t shared = 0;
      // A vertex listed twice in one group would be counted twice, so a group should record
      // distinct vertices.
      for (int32_t k = 0; k < kNetCornerListSize; ++k)
        if (a[k] != kEmptySlot && ListHolds(b, a[k])) ++shared;
      if (shared < 2) continue;
      if (net->groupCluster[i] == kEmptySlot) net->groupCluster[i] = static_cast<uint16_t>(++cluster);
      net->groupCluster[j] = net->groupCluster[i];
    }
  }
  // One common vertex is enough here, unlike the two needed for a cluster. Faces are tried in
  // ascending order, and the first two that touch the group are kept. Despite the array's name,
  // the index is the group, not the cluster.
  for (int32_t g = 0; g < kNetMaxGroups; ++g) {
    const uint16_t* list = net->groupCornerLists[g];
    if (list[0] == kEmptySlot) continue;
    for (int32_t fn = 1; fn <= kNetMaxPieces; ++fn) {
      bool touches = false;
      for (int32_t k = 0; k < kNetCornerListSize && !touches; ++k) {
        const uint16_t v = net->pieceCornerLists[fn][k];
        touches = v != kEmptySlot && ListHolds(list, v);
      }
      if (!touches) continue;
      for (uint16_t& slot : net->clusterPieces[g])
        if (slot == kEmptySlot) {
          slot = static_cast<uint16_t>(fn);
          break;
        }
    }
  }
}

// Needs the cluster numbers from BuildGroupClusters and the disc indices written while the strips
// were built. Discs are taken in group order, and any beyond two per cluster are dropped.
void CollectClusterDiscs(PolyNet* net) {
  for (auto& pair : net->clusterDiscs) pair[0] = pair[1] = -1;
  for (int32_t g = 0; g < kNetMaxGroups; ++g) {
    const int32_t c = net->groupCluster[g], d = net->groupDisc[g];
    // An unclustered group holds 0xFFFF, which the range test rejects before it can be used as an
    // index. Both -1 and -2 count as no disc.
    if (c > kNetMaxGroups - 1 || d == -1 || d == -2) continue;
    for (int32_t& slot : net->clusterDiscs[c])
      if (slot == -1 || slot == -2) {
        slot = d;
        break;
      }
  }
}

// The order matters: the arrays must exist before faces are added, and geometry and links are
// worked out from the finished faces. An id outside the table returns before the net is touched.
bool BuildPairShape(ShapeBuildContext& context, int32_t shapeId) {
  for (const PairRow& row : kPairRows) {
    if (shapeId < row.first || shapeId > row.last) continue;
    AllocNetArrays(context.net, context.bufferProcs, kNetMaxVertices, kNetMaxFaces);
    BuildPlatonicNet(context, row.kind, row.faceCount, row.n, row.vertices, row.faces, row.variant);
    ComputeFaceGeometry(context.net);
    LinkSolidFaces(context.net);
    return true;
  }
  return false;
}
