// Geodesic spheres, the devtet, the conictet and the companion's tabs.
#include "nets/geodesic.h"

#include <cmath>

#include "platform/memory.h"

namespace {

// Builds solids as nets of many small 3D triangles, starting from a simpler base solid. Each
// builder allocates the target's arrays, has the base built in a temporary net, reads the base's
// corners as unit directions and adds subdivided or swept triangles to the target. It then
// releases the temporary nets and runs one geometry and linking pass, even if the base could not
// be had. Separately, the last function copies marked page triangles from a companion net.
constexpr int32_t kTetrahedronShape = 16;
constexpr int32_t kFanSteps = 30;
constexpr double kConeAngle = 1.0471975511965976;  // 60 degrees

// A net of another shape, built as a solid without tabs on the page of the
// net being built; null when it cannot be had.
struct TemporaryNet {
  PolyNet* net = nullptr;
  int64_t handle = -1;
  BufferProcs* bufferProcs = nullptr;
};

bool MakeTemporaryNet(TemporaryNet& temp, const PolyNet* owner, BufferProcs* bufferProcs) {
  temp.bufferProcs = bufferProcs;
  temp.net = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &temp.handle, bufferProcs));
  if (temp.net == nullptr) return false;
  // Has to come before any later step can fail, since ReleaseTemporaryNet hands the net to
  // FreeNetArrays even when its arrays were not allocated.
  InitNet(temp.net);
  SetNetParams(temp.net, owner->pageRect[3], owner->tabSize);
  return true;
}

bool BuildTemporaryNet(TemporaryNet& temp, const PolyNet* owner, int32_t shape, BufferProcs* bufferProcs) {
  if (!MakeTemporaryNet(temp, owner, bufferProcs)) return false;
  // The outcome of BuildNet is not passed on: true means only that the net block was allocated,
  // and callers go by the face count and FaceCorner's checks.
  BuildNet(temp.net, shape, kNetModeSolid, kFitNone, 0.0, bufferProcs, 1);
  return true;
}

// Does nothing for a net that was not allocated, so builders can call it on every path. The arrays
// go first because the net that refers to them lives in the block freed next.
void ReleaseTemporaryNet(TemporaryNet& temp) {
  if (temp.net == nullptr) return;
  FreeNetArrays(temp.net, temp.bufferProcs);
  FreeBlock(&temp.net, &temp.handle, temp.bufferProcs);
}

// Corner k of a face as a unit direction; false when the face or its
// vertex is not in the tables.
bool FaceCorner(const PolyNet* net, int32_t face, int32_t k, Vec3& out) {
  if (face < 0 || face >= net->faceCount || net->vertices3D == nullptr) return false;
  const NetFace& f = net->faces[face];
  if (k < 0 || k >= f.cornerCount3D) return false;
  const int32_t v = static_cast<int32_t>(f.corners3D[k]);
  if (v < 0 || v >= net->vertexCount3D) return false;
  out = GetVertex3D(v, net);
  Normalize3d(out);
  return true;
}

Vec3 Unit(Vec3 v) {
  Normalize3d(v);
  return v;
}

// A negative index from AddVertex3D drops the whole triangle. A cutEdge of -1 cuts nothing; edge 1
// is the one from b to c.
void AddSolidTriangle(PolyNet* net, const Vec3& a, const Vec3& b, const Vec3& c, int32_t cutEdge) {
  const int32_t v[3] = {AddVertex3D(net, a), AddVertex3D(net, b), AddVertex3D(net, c)};
  if (v[0] < 0 || v[1] < 0 || v[2] < 0) return;
  const uint32_t corners[3] = {static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2])};
  AddFaceArgs(net, corners, 3, cutEdge, 1, 0, -1, -1, 0xFFFFFFFFu);
}

void FinishSolid(PolyNet* net) {
  ComputeFaceGeometry(net);
  LinkSolidFaces(net);
}

// The fan from one corner of a tetrahedron face over the arc between the
// other two.
void SweepFaceCorners(const PolyNet* source, PolyNet* net, int32_t face, int32_t p, int32_t q, int32_t r) {
  Vec3 P, Q, R;
  if (!FaceCorner(source, face, p, P) || !FaceCorner(source, face, q, Q) || !FaceCorner(source, face, r, R)) return;
  for (int32_t i = 0; i < kFanSteps; ++i) SweepTriangle(net, P, Q, R, i, kFanSteps, kSweepDevtet, 0);
}

struct GeodesicRow {
  int32_t firstShape, lastShape, firstFrequency, baseShape;
};

constexpr GeodesicRow kGeodesicRows[] = {
    {84, 87, 2, 16}, {88, 92, 1, 18}, {93, 96, 2, 19}, {97, 101, 1, 9}, {102, 105, 2, 17},
};

}  // namespace

bool GeodesicArgsOf(int32_t shapeId, int32_t& frequency, int32_t& baseShape) {
  for (const GeodesicRow& row : kGeodesicRows)
    if (shapeId >= row.firstShape && shapeId <= row.lastShape) {
      // Shape 95, for example, falls in the row starting at 93 and gives frequency 2 + 95 - 93 = 4
      // on base shape 19.
      frequency = row.firstFrequency + shapeId - row.firstShape;
      baseShape = row.baseShape;
      return true;
    }
  return false;
}

void SubdivideTriangle(const PolyNet* source, PolyNet* target, int32_t f, int32_t face) {
  if (f < 1) f = 1;
  Vec3 A, B, C;
  if (source->faces[face].cornerCount3D != 3 || !FaceCorner(source, face, 0, A) || !FaceCorner(source, face, 1, B) ||
      !FaceCorner(source, face, 2, C))
    return;
  // W(0, 0) = B, W(0, 1) = C, W(1, 1) = A.
  const auto w = [&](double t, double s) { return Unit(BlendThreePoints(t, s, A, B, C)); };
  // Row r holds r + 1 triangles of one orientation and r turned ones between them, so a face gives
  // f * f in all: 1 + 3 = 4 for f = 2. Both kinds are wound like A, B, C; f = 1 gives the single
  // triangle B, C, A.
  for (int32_t r = 0; r < f; ++r) {
    const double s0 = static_cast<double>(r) / f, s1 = static_cast<double>(r + 1) / f;
    for (int32_t c = 0; c <= r; ++c) {
      const double t0 = static_cast<double>(c) / f, t1 = static_cast<double>(c + 1) / f;
      AddSolidTriangle(target, w(t0, s0), w(t0, s1), w(t1, s1), -1);
      if (c < r) AddSolidTriangle(target, w(t1, s1), w(t1, s0), w(t0, s0), -1);
    }
  }
}

void FanFace(const PolyNet* source, PolyNet* target, int32_t face) {
  if (face < 0 || face >= source->faceCount) return;
  // The centroid is pushed out to unit length like the corners; a pentagon becomes five triangles
  // meeting there.
  const Vec3 centre = Unit(FaceCentroid3D(face, source));
  const int32_t n = source->faces[face].cornerCount3D;
  for (int32_t i = 0; i < n; ++i) {
    Vec3 a, b;
    if (!FaceCorner(source, face, i, a) || !FaceCorner(source, face, NextCorner3D(source, face, i), b)) continue;
    AddSolidTriangle(target, a, b, centre, -1);
  }
}

void BuildGeodesic(PolyNet* net, BufferProcs* bufferProcs, int32_t frequency, int32_t baseShape) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  TemporaryNet base;
  if (BuildTemporaryNet(base, net, baseShape, bufferProcs)) {
    TemporaryNet triangles;
    if (MakeTemporaryNet(triangles, net, bufferProcs) &&
        AllocNetArrays(triangles.net, bufferProcs, kNetMaxVertices, kNetMaxFaces)) {
      // Every base face as triangles on the unit sphere.
      for (int32_t f = 0; f < base.net->faceCount; ++f) {
        if (base.net->faces[f].cornerCount3D == 3)
          SubdivideTriangle(base.net, triangles.net, 1, f);
        else
          FanFace(base.net, triangles.net, f);
      }
      // The frequency applies only to the collected triangles: 12 pentagons would give 60 of them,
      // and frequency 3 would turn these into 540.
      for (int32_t f = 0; f < triangles.net->faceCount; ++f) SubdivideTriangle(triangles.net, net, frequency, f);
    }
    ReleaseTemporaryNet(triangles);
  }
  ReleaseTemporaryNet(base);
  FinishSolid(net);
}

void BuildDevtet(PolyNet* net, BufferProcs* bufferProcs) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  TemporaryNet tetrahedron;
  if (BuildTemporaryNet(tetrahedron, net, kTetrahedronShape, bufferProcs)) {
    for (int32_t f = 0; f < 3; ++f) SweepFaceCorners(tetrahedron.net, net, f, 0, 1, 2);
    // (2, 0, 1) is a cyclic shift of (0, 1, 2), so face 3 sweeps from another apex but keeps the
    // same winding.
    SweepFaceCorners(tetrahedron.net, net, 3, 2, 0, 1);
  }
  ReleaseTemporaryNet(tetrahedron);
  FinishSolid(net);
}

void BuildConictet(PolyNet* net, BufferProcs* bufferProcs) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  TemporaryNet tetrahedron;
  if (BuildTemporaryNet(tetrahedron, net, kTetrahedronShape, bufferProcs)) {
    const PolyNet* d = tetrahedron.net;
    for (int32_t f = 0; f < d->faceCount; ++f) {
      const Vec3 P = Unit(FaceCentroid3D(f, d));
      const int32_t n = d->faces[f].cornerCount3D;
      for (int32_t j = 0; j < n; ++j) {
        Vec3 Q, R;
        if (!FaceCorner(d, f, (j + n - 1) % n, Q) || !FaceCorner(d, f, j, R)) continue;
        // 3 * f tells SweepTriangle which slice of the fan stays uncut: the last one for face 1
        // (control 3), the first one for faces 0, 2 and 3.
        for (int32_t i = 0; i < kFanSteps; ++i) SweepTriangle(net, P, Q, R, i, kFanSteps, kSweepConictet, 3 * f);
      }
    }
  }
  ReleaseTemporaryNet(tetrahedron);
  FinishSolid(net);
}

void SweepTriangle(PolyNet* net, const Vec3& P, const Vec3& Q, const Vec3& R, int32_t i, int32_t N, int32_t mode,
                   int32_t control) {
  if (N < 1) return;
  Vec3 apex = P, q0, q1;
  // Slice i covers the arc from i / N to (i + 1) / N, and the next slice starts at that same
  // fraction, so neighbours share their points.
  RotateToward(Q, R, q0, static_cast<double>(i) / N);
  RotateToward(Q, R, q1, static_cast<double>(i + 1) / N);
  int32_t cut = 1;
  if (mode == kSweepConictet) {
    q0 = ConeProjectPoint(P, kConeAngle, q0);
    q1 = ConeProjectPoint(P, kConeAngle, q1);
    // Each fan keeps one arc edge uncut, so that its pieces hang together.
    if ((i == 0 && (control == 0 || control == 6 || control == 9)) || (i == N - 1 && control == 3)) cut = -1;
  } else if (mode == kSweepDevtet) {
    // Taking (x, y, z) to (-y, -x, -z) is a half turn about the axis (1, -1, 0), a rotation and
    // not a mirror, so the winding is kept.
    const auto halfTurn = [](const Vec3& v) { return Vec3{-v.y, -v.x, -v.z}; };
    apex = halfTurn(apex);
    q0 = halfTurn(q0);
    q1 = halfTurn(q1);
  }
  AddSolidTriangle(net, apex, q0, q1, cut);
}

// Moves X along its line through the origin onto the cone with apex P, whose axis runs through the
// origin and whose side makes the given angle with it. W is a second point on that side, in the
// plane of the origin, P and X, so the two lines can meet. X must lie off the line through the
// origin and P, or the rotation has no axis.
Vec3 ConeProjectPoint(const Vec3& P, double angle, const Vec3& X) {
  Vec3 axis = Vec3Cross(Vec3Normalize(P), Vec3Direction(P, X));
  Normalize3d(axis);
  Vec3 turned;
  Vec3TimesMat4({-P.x, -P.y, -P.z}, RotationFromAxisAngle(axis, angle), turned);
  const Vec3 W = {turned.x + P.x, turned.y + P.y, turned.z + P.z};
  Vec3 onRay, onCone;
  double s, t;
  if (!ClosestPointsOfLines({0.0, 0.0, 0.0}, X, P, W, onRay, onCone, s, t)) return X;
  return onRay;
}

void CopyCompanionTriangles(const PolyNet* companion, PolyNet* net) {
  for (int32_t t = 0; t < companion->triangleCount; ++t) {
    const NetTriangle& tri = companion->triangles[t];
    if (!tri.extra) continue;
    float x[3], y[3];
    for (int32_t k = 0; k < 3; ++k) {
      // An index of kNetMaxVertices or more reads vertex 0 instead of running past the table.
      const uint32_t v = tri.corners[k] < kNetMaxVertices ? tri.corners[k] : 0;
      x[k] = companion->pageVertices[v].x;
      y[k] = companion->pageVertices[v].y;
    }
    // Coordinates are passed on, not indices, because the companion's vertex numbers mean nothing
    // in the target net.
    AddTriangle3(net, x[0], y[0], x[1], y[1], x[2], y[2], tri.placedFace,
                 static_cast<int16_t>(FaceGroupIndex(tri.placedFace, companion)));
  }
}
