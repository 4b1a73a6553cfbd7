// Spiral rinds, tattoos, the thirtysphere, surface 79 and the sphericons.
#include "nets/procedural_solids.h"

#include <cmath>

namespace {

// Builds procedural surfaces as vertices and faces in a PolyNet. Each top-level builder allocates
// the net's tables, turns (u, v) points or a rotated profile corner into vertex indices, hands
// these to the two face helpers, and calls FinishSolid last. Neighbouring faces join because
// asking for a point again gives the vertex it already has, so builders recompute points instead
// of keeping index grids. BuildSphericonHalf neither allocates nor finishes: BuildSphericon does
// both around two calls to it.
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kRindSteps = 50;    // spiral points per turn of a rind
constexpr int32_t kTattooSteps = 80;  // curve points per turn of a tattoo
// Shared by rinds and tattoos: crowds the rungs of a band towards its two ends, where neighbouring
// rungs can merge into one vertex.
constexpr float kBandGain = 0.8f;
constexpr int32_t kSphericonSteps = 30;  // steps of 6 degrees over a half turn

bool IsValidVertex(int32_t v) { return v >= 0; }

// A face of three corners (mode 1: the fourth entry is the curved quad's
// extra corner, dropped when two of the four coincide). A corner that
// found no room in the vertex table drops the face; the table's error is
// already recorded.
void AddTriangleFace(PolyNet* net, int32_t a, int32_t b, int32_t c, int32_t extra, int32_t cutEdge, int32_t group) {
  if (!IsValidVertex(a) || !IsValidVertex(b) || !IsValidVertex(c)) return;
  const uint32_t corners[4] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c),
                               static_cast<uint32_t>(extra)};
  // An extra of -1, whether passed for a flat face or because the vertex table was full, only
  // turns the curved mode off; the triangle itself is still added.
  bool curved = IsValidVertex(extra);
  const int32_t four[4] = {a, b, c, extra};
  for (int32_t i = 0; i < 4 && curved; ++i)
    for (int32_t j = i + 1; j < 4; ++j)
      if (four[i] == four[j]) curved = false;
  AddFaceArgs(net, corners, 3, cutEdge, 1, curved ? 1 : 0, group, -1, 0xFFFFFFFFu);
}

// Edge i runs from corner i to the next one; cutA and cutB name the edges to cut, -1 for none. One
// invalid corner drops the whole quad.
void AddQuadFace(PolyNet* net, const int32_t v[4], int32_t cutA, int32_t cutB, int32_t group) {
  for (int32_t i = 0; i < 4; ++i)
    if (!IsValidVertex(v[i])) return;
  const uint32_t corners[4] = {static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2]),
                               static_cast<uint32_t>(v[3])};
  AddFaceArgs(net, corners, 4, cutA, 1, 0, group, cutB, 0xFFFFFFFFu);
}

Vec3 SpherePoint(double u, double v, double radius) {
  Vec3 d;
  UvToVector(u, v, d);
  return {d.x * radius, d.y * radius, d.z * radius};
}

// Gain in single precision, widened.
double BandGain(double t) { return static_cast<double>(Gain(static_cast<float>(t), kBandGain)); }

// Call once, after the last face is in: the links have to see both halves of a sphericon, for
// example.
void FinishSolid(PolyNet* net) {
  ComputeFaceGeometry(net);
  LinkSolidFaces(net);
}

// ---- Rinds ------------------------------------------------------------------------

struct RindSpiral {
  int32_t n;
  double offset;
  // s counts steps along the spiral: longitude gains one turn per kRindSteps while latitude goes
  // evenly from pole to pole over all n turns. With n = 2, s = 25 gives u = 0.5, v = 0.25. Points
  // s and s + kRindSteps share a meridian, one turn apart, which is what the band's rungs rely on.
  int32_t Vertex(PolyNet* net, double s) const {
    return AddVertex3D(net, SpherePoint(s / kRindSteps + offset, s / (kRindSteps * n), 10.0));
  }
};

// Band quads per rind: finer bands with fine detail.
int32_t RindBandRungs(int32_t n, uint8_t fineDetail) {
  if (!fineDetail) return 2;
  return n == 2 ? 6 : n == 3 ? 3 : 2;
}

// ---- Tattoos -----------------------------------------------------------------------

// The zigzag longitude: once round over w in 0..1, back over 1..2.
double ZigzagLongitude(double w) {
  const double y = w * 0.5;
  double z = 2.0 * (y - std::floor(y));
  if (z > 1.0) z = 2.0 - z;
  return (z + 0.5) - std::floor(z + 0.5);
}

struct TattooCurve {
  int32_t n;
  // Looks the point up within 0.002 first, so a fractional rung point that falls on an existing
  // curve point reuses that vertex.
  int32_t Vertex(PolyNet* net, double x) const {
    int32_t added;
    const Vec3 p = SpherePoint(ZigzagLongitude(x / kTattooSteps), x / (kTattooSteps * n), 1.0);
    return FindOrAddVertex3D(net, p, 0.002, added);
  }
};

// Appends an anchor entry after the companion slot; a full table keeps its
// last slot for the closing -1.
void PushAnchor(PolyNet* net, int32_t& slot, int32_t vertex) {
  if (slot >= kNetAnchorCount - 1) return;
  net->anchors[slot++] = vertex;
}

// ---- Sphericons ----------------------------------------------------------------------

struct SphericonRow {
  int8_t n, k, plus, h;
};

// The row index is the shape id minus kFirstSphericon, so the order is part of the data: id 111
// reads row 5, {4, 1, 1, 0}. Inserting a row in the middle would renumber every id after it.
constexpr SphericonRow kSphericonRows[] = {
    {3, 0, 0, 0},  {3, 1, 0, 0},  {4, 0, 0, 0},  {4, 1, 0, 0},  {4, 0, 1, 0},  {4, 1, 1, 0},  {5, 0, 0, 0},
    {5, 1, 0, 0},  {5, 2, 0, 0},  {6, 0, 0, 0},  {6, 1, 0, 0},  {6, 0, 1, 0},  {6, 1, 1, 0},  {7, 0, 0, 0},
    {7, 1, 0, 0},  {7, 2, 0, 0},  {7, 3, 0, 0},  {8, 0, 0, 0},  {8, 1, 0, 0},  {8, 2, 0, 0},  {8, 0, 1, 0},
    {8, 1, 1, 0},  {8, 2, 1, 0},  {9, 0, 0, 0},  {9, 1, 0, 0},  {9, 2, 0, 0},  {9, 3, 0, 0},  {9, 4, 0, 0},
    {10, 0, 0, 0}, {10, 1, 0, 0}, {10, 2, 0, 0}, {10, 0, 1, 0}, {10, 1, 1, 0}, {10, 2, 1, 0}, {4, 0, 0, 1},
    {6, 0, 0, 1},  {6, 1, 0, 1},  {8, 0, 0, 1},  {8, 0, 0, 1},  {10, 0, 0, 1}, {10, 1, 0, 1}, {10, 2, 0, 1},
    {11, 0, 0, 0}, {11, 1, 0, 0}, {11, 2, 0, 0}, {11, 3, 0, 0}, {11, 4, 0, 0}, {11, 5, 0, 0},
};
constexpr int32_t kFirstSphericon = 106;
// One row for each id from 106 to 153.
static_assert(sizeof(kSphericonRows) / sizeof(kSphericonRows[0]) == 48);

// One half's placement: the profile point turned about y by i steps, and
// for the second half mapped across the cut plane and turned about z.
struct SphericonHalf {
  int32_t half;
  Complex twist;  // cis(2 pi (k + h) / n)
  // Steps i = 0 and i = kSphericonSteps both land on the cut plane z = 0, at opposite sides of the
  // axis. The second half is moved only by rotations, a half turn about y and then the twist about
  // z, so its faces keep their winding and its rim stays in the cut plane.
  int32_t Vertex(PolyNet* net, const Vec3& corner, int32_t i) const {
    Vec3 p = corner;
    RotateAboutY(p, i * kTwoPi / (2 * kSphericonSteps));
    if (half == 2) {
      p = {-p.x, p.y, -p.z};
      Complex xy = {p.x, p.y}, turned;
      ComplexMul(turned, xy, twist);
      p.x = turned.re;
      p.y = turned.im;
    }
    return AddVertex3D(net, p);
  }
};

}  // namespace

// An n outside 2 to 4 falls back to 2. In caps and band alike the cut edge is the one along the
// spiral; the rungs and cap spokes stay joined.
void BuildRind(PolyNet* net, BufferProcs* bufferProcs, int32_t n, uint8_t fineDetail) {
  if (n < 2 || n > 4) n = 2;
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  const RindSpiral spiral = {n, (n % 2) ? 0.5 : 0.0};
  const int32_t S = kRindSteps, T = kRindSteps * n;
  const int32_t pole = spiral.Vertex(net, 0.0);
  // Starts at 1 because point 0 is the pole itself and would give a face with a repeated corner.
  for (int32_t i = 1; i <= S - 1; ++i)
    AddTriangleFace(net, pole, spiral.Vertex(net, i), spiral.Vertex(net, i + 1), -1, 1, -1);
  const int32_t k = RindBandRungs(n, fineDetail);
  // Quads in the whole band: n = 3 with k = 3 gives 2 * 3 * 50 = 300. Dividing by k below brings a
  // and b back to spiral steps, from 0 to (n - 1) * S.
  const int32_t M = (n - 1) * k * S;
  for (int32_t j = 0; j < M; ++j) {
    const double a = BandGain(static_cast<double>(j) / M) * M / k;
    // The same expression as a for the next j, so consecutive quads meet in identical points.
    const double b = BandGain(static_cast<double>(j + 1) / M) * M / k;
    const int32_t ia = spiral.Vertex(net, a), ib = spiral.Vertex(net, b);
    const int32_t oa = spiral.Vertex(net, S + a), ob = spiral.Vertex(net, S + b);
    // The quad is split along the diagonal oa-ib, and each triangle carries the corner it lacks as
    // its extra. Edge 0 of each lies on the spiral and is cut.
    AddTriangleFace(net, oa, ob, ib, ia, 0, -1);
    AddTriangleFace(net, ib, ia, oa, ob, 0, -1);
  }
  const int32_t south = spiral.Vertex(net, T);
  for (int32_t i = 0; i <= S - 2; ++i) {
    const int32_t s = (n - 1) * S + i;
    AddTriangleFace(net, spiral.Vertex(net, s), south, spiral.Vertex(net, s + 1), -1, 2, -1);
  }
  FinishSolid(net);
}

// An n outside 2 to 5 falls back to 3. Groups number the pieces from north to south: 1 for the
// north cap, t + 2 for each band, n + 1 for the south cap; with n = 3 that is 1, 2, 3, 4.
void BuildTattoo(PolyNet* net, BufferProcs* bufferProcs, int32_t n) {
  if (n < 2 || n > 5) n = 3;
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  const TattooCurve curve = {n};
  const int32_t last = kTattooSteps * n;
  // Adds the whole curve before any face so that vertex x is curve point x; the anchors and the
  // tests count on these indices. Rung points between them come later in the table.
  for (int32_t x = 0; x <= last; ++x) curve.Vertex(net, x);
  // Entry 0 is left for the companion. From here anchors go in as pairs, the two curve points that
  // start each piece: 0, 80, 0, 160, 80, 240, 160, 240, -1 for n = 3.
  int32_t slot = 1;
  const int32_t north = curve.Vertex(net, 0);
  for (int32_t i = 1; i <= kTattooSteps - 1; ++i)
    AddTriangleFace(net, north, curve.Vertex(net, i), curve.Vertex(net, i + 1), -1, 1, 1);
  PushAnchor(net, slot, north);
  PushAnchor(net, slot, curve.Vertex(net, kTattooSteps));
  for (int32_t t = 0; t <= n - 2; ++t) {
    const int32_t base = kTattooSteps * t;
    for (int32_t j = 0; j < kTattooSteps; ++j) {
      const double a = BandGain(static_cast<double>(j) / kTattooSteps) * kTattooSteps;
      const double b = BandGain(static_cast<double>(j + 1) / kTattooSteps) * kTattooSteps;
      const int32_t ia = curve.Vertex(net, base + a), ib = curve.Vertex(net, base + b);
      // Counting back from two turns on lands on the same meridian as base + a, since the curve
      // reverses at every whole turn. Both sides meet at base + kTattooSteps, so in the last step
      // ib and ob are one vertex and the band closes to a point.
      const int32_t oa = curve.Vertex(net, base + 2 * kTattooSteps - a);
      const int32_t ob = curve.Vertex(net, base + 2 * kTattooSteps - b);
      // Odd turns run the other way round: the pair is mirrored to keep
      // the faces turned outwards.
      if (t % 2 == 0) {
        AddTriangleFace(net, oa, ob, ib, ia, 0, t + 2);
        AddTriangleFace(net, ib, ia, oa, ob, 0, t + 2);
      } else {
        AddTriangleFace(net, ob, oa, ia, ib, 0, t + 2);
        AddTriangleFace(net, ia, ib, ob, oa, 0, t + 2);
      }
      if (j == 0) {
        PushAnchor(net, slot, ia);
        PushAnchor(net, slot, oa);
      }
    }
  }
  const int32_t south = curve.Vertex(net, last);
  for (int32_t i = 0; i <= kTattooSteps - 2; ++i) {
    AddTriangleFace(net, curve.Vertex(net, last - kTattooSteps + i), south,
                    curve.Vertex(net, last - kTattooSteps + 1 + i), -1, 2, n + 1);
    if (i == 0) {
      PushAnchor(net, slot, curve.Vertex(net, last - kTattooSteps));
      PushAnchor(net, slot, south);
    }
  }
  net->anchors[slot] = -1;
  FinishSolid(net);
}

void BuildThirtysphere(PolyNet* net, BufferProcs* bufferProcs) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  const int32_t north = AddVertex3D(net, SpherePoint(0.0, 0.0, 10.0));
  const int32_t south = AddVertex3D(net, SpherePoint(0.0, 1.0, 10.0));
  // Column 12 is u = 1, the same point as column 0, and merges with it to close the ring. That
  // leaves 2 poles and 12 * 5 ring points, 62 vertices.
  const auto q = [net](int32_t c, int32_t r) { return AddVertex3D(net, SpherePoint(c / 12.0, r / 6.0, 10.0)); };
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 0; c < 12; ++c) {
      if (r == 0) {
        AddTriangleFace(net, north, q(c, 1), q(c + 1, 1), -1, -1, 1);
      } else if (r == 5) {
        AddTriangleFace(net, q(c, 5), south, q(c + 1, 5), -1, -1, 1);
      } else {
        const int32_t quad[4] = {q(c, r), q(c, r + 1), q(c + 1, r + 1), q(c + 1, r)};
        AddQuadFace(net, quad, -1, -1, 1);
      }
    }
  FinishSolid(net);
}

void BuildSurface79(PolyNet* net, BufferProcs* bufferProcs) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  const int32_t north = AddVertex3D(net, SpherePoint(0.0, 0.0, 10.0));
  AddVertex3D(net, SpherePoint(0.0, 1.0, 10.0));
  int32_t spiral[21];
  // One turn round while v goes from 1/3 to 2/3. The first and last points share a meridian but
  // not a latitude, so the fan stays open.
  for (int32_t t = 0; t <= 20; ++t) spiral[t] = AddVertex3D(net, SpherePoint(t / 20.0, (t / 20.0 + 1.0) / 3.0, 10.0));
  for (int32_t t = 0; t < 20; ++t) AddTriangleFace(net, north, spiral[t], spiral[t + 1], -1, 1, 1);
  // Ends the anchor list at once: this surface has none.
  net->anchors[1] = -1;
  FinishSolid(net);
}

// Corners run counter-clockwise, so rising i goes down the left side. For n = 4 without plus,
// corner 0 is at 0.5 / 4 + 0.25 = 0.375 of a turn, 135 degrees; with plus it is at 90 degrees, on
// the axis.
Vec3 PolygonCorner(int32_t i, int32_t n, bool plus) {
  const float f = (n % 2 == 1 || plus) ? static_cast<float>(i) / static_cast<float>(n) + 0.25f
                                       : (static_cast<float>(i) + 0.5f) / static_cast<float>(n) + 0.25f;
  const double a = kTwoPi * static_cast<double>(f);
  return {std::cos(a), std::sin(a), 0.0};
}

// Sweeps the left side of the profile through a half turn about y, from top to bottom. Below n = 3
// it adds nothing. Cuts follow the circles round the axis, so each strip between two circles stays
// in one piece.
void BuildSphericonHalf(PolyNet* net, int32_t n, int32_t k, bool plus, int32_t half, bool halfStep) {
  if (n < 3) return;
  const bool odd = n % 2 == 1;
  // Number of left-side edges that do not cross the axis, less the closing edge to the bottom
  // corner in the even plus case: 2 for n = 5, 1 for n = 4.
  const int32_t m = odd ? (n - 1) / 2 : n / 2 - 1;
  SphericonHalf place = {half, {1.0, 0.0}};
  ComplexCis(place.twist, kTwoPi * (k + (halfStep ? 0.5 : 0.0)) / n);
  const auto corner = [n, plus](int32_t e) { return PolygonCorner(e, n, plus); };
  // Top half-disc: the top edge runs across the axis.
  if (!odd && !plus) {
    // The fan starts from a rim point, the far end of the diameter, not from the centre. The 31
    // rim points then need 29 triangles, and the diameter is a single edge in the cut plane.
    const int32_t apex = place.Vertex(net, corner(0), kSphericonSteps);
    for (int32_t i = 0; i <= kSphericonSteps - 2; ++i)
      AddTriangleFace(net, apex, place.Vertex(net, corner(0), i), place.Vertex(net, corner(0), i + 1), -1, 1, -1);
  }
  for (int32_t e = 0; e < m; ++e) {
    // The top corner lies on the axis, where a quad's two upper corners would coincide, so this
    // strip is made of triangles.
    const bool onAxis = e == 0 && (odd || plus);
    for (int32_t i = 0; i < kSphericonSteps; ++i) {
      const int32_t b0 = place.Vertex(net, corner(e + 1), i), b1 = place.Vertex(net, corner(e + 1), i + 1);
      if (onAxis) {
        AddTriangleFace(net, place.Vertex(net, corner(e), 0), b0, b1, -1, 1, -1);
      } else {
        const int32_t quad[4] = {b1, place.Vertex(net, corner(e), i + 1), place.Vertex(net, corner(e), i), b0};
        AddQuadFace(net, quad, 1, 3, -1);
      }
    }
  }
  if (odd || !plus) {
    // Bottom half-disc: the bottom edge runs across the axis.
    const int32_t centre = place.Vertex(net, corner(m), 0);
    for (int32_t i = 1; i < kSphericonSteps; ++i)
      AddTriangleFace(net, centre, place.Vertex(net, corner(m), i + 1), place.Vertex(net, corner(m), i), -1, 1, -1);
  } else {
    // With an even n and plus, the profile ends in a corner on the axis, so a cone closes the
    // bottom instead of a half-disc.
    const int32_t apex = place.Vertex(net, corner(m + 1), 0);
    for (int32_t i = 0; i < kSphericonSteps; ++i)
      AddTriangleFace(net, apex, place.Vertex(net, corner(m), i + 1), place.Vertex(net, corner(m), i), -1, 1, -1);
  }
}

// The H variant ignores plus: it joins a half with an edge on top to one with a corner on top. The
// half step makes the rims meet; for n = 4, k = 0 it turns corner 0 of the second half from 90 to
// 135 degrees, where the first half has its own.
void BuildSphericon(PolyNet* net, BufferProcs* bufferProcs, int32_t n, int32_t k, bool plus, bool hVariant) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  if (hVariant) {
    BuildSphericonHalf(net, n, k, false, 1, false);
    BuildSphericonHalf(net, n, k, true, 2, true);
  } else {
    BuildSphericonHalf(net, n, k, plus, 1, false);
    BuildSphericonHalf(net, n, k, plus, 2, false);
  }
  FinishSolid(net);
}

// Leaves args as they were when it returns false. Id 147 reads row 41: n = 10, k = 2, H variant.
bool SphericonArgsOf(int32_t shapeId, SphericonArgs& args) {
  const int32_t i = shapeId - kFirstSphericon;
  if (i < 0 || i >= static_cast<int32_t>(sizeof(kSphericonRows) / sizeof(kSphericonRows[0]))) return false;
  const SphericonRow& row = kSphericonRows[i];
  args = {row.n, row.k, row.plus != 0, row.h != 0};
  return true;
}
