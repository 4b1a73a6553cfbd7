// Face geometry, the links between faces that share an edge (placed and
// solid), the edge flag bits, and the binding of a built-in net's placed
// faces to the 3D faces of its solid.
#include <cmath>

#include "nets/poly_net.h"

namespace {

// Coinciding points give a zero vector; returning +z for it avoids a division by zero and keeps
// NaN out of the angles and normals.
Vec3 UnitOrUp(const Vec3& v) {
  const double length = Vec3Length(v);
  if (length == 0.0) return {0.0, 0.0, 1.0};
  return {v.x / length, v.y / length, v.z / length};
}

// Both arguments must be unit vectors. Rounding can push their dot product slightly past 1, where
// acos returns NaN, hence the clamp. The result is in radians, from 0 to pi.
float AngleBetween(const Vec3& a, const Vec3& b) {
  const double d = Vec3Dot(a, b);
  return static_cast<float>(std::acos(d > 1.0 ? 1.0 : (d < -1.0 ? -1.0 : d)));
}

// Applies the both-sides rule of the edge flag operations: this side when k
// is an edge, the other side when the neighbour is a face and its edge too.
template <typename Op>
void OnBothSides(PolyNet* net, int32_t f, int32_t k, Op op) {
  // Indices out of range are ignored silently, so callers may pass -1.
  if (f < 0 || f >= kNetMaxFaces || k < 0 || k >= kNetMaxCorners) return;
  op(net->faces[f].edgeFlags[k]);
  int32_t g, e;
  if (EdgeNeighbour(f, k, g, e, net) && e >= 0 && e < kNetMaxCorners) op(net->faces[g].edgeFlags[e]);
}

// Ties a placed face to a 3D face with the given corners lying on each other. A mismatch of the
// angles is recorded in bindMismatch but does not undo or refuse the binding.
void Bind(PolyNet* net, int32_t placed, int32_t placedCorner, int32_t solid, int32_t solidCorner) {
  NetFace& p = net->faces[placed];
  const int32_t n = p.cornerCount2D;
  p.solidFace = solid;
  // The offset turns a placed corner into a solid one by (offset + corner) % n. With n = 5, placed
  // corner 3 and solid corner 1 it is (5 - 3 + 1) % 5 = 3, and (3 + 3) % 5 gives 1 back.
  p.cornerOffset = ((n - placedCorner + solidCorner) % n + n) % n;
  net->faces[solid].placedFace = placed;
  if (!CornersCongruent(placed, placedCorner, solid, solidCorner, net)) net->bindMismatch = 1;
}

// Looks for an edge c of 3D face s that can take edge k of placed face q, with the faces beyond
// both edges matching as well. Returns the 3D face beyond c and leaves c at that edge; on -1, c
// has run past the last corner.
int32_t FindSeedNeighbour(const PolyNet* net, int32_t s, int32_t q, int32_t k, int32_t p, int32_t pc, int32_t& c,
                          bool strict) {
  const NetFace& placed = net->faces[q];
  const NetFace& solid = net->faces[s];
  const int32_t d1 = net->useCount2D[placed.corners2D[k]];
  const int32_t d2 = net->useCount2D[placed.corners2D[NextPlacedCorner(net, q, k)]];
  for (c = 0; c < solid.cornerCount3D; ++c) {
    const int32_t h = solid.solidNeighbour[c];
    if (h == -1 || net->faces[p].cornerCount2D != net->faces[h].cornerCount3D) continue;
    const int32_t e1 = net->useCount3D[solid.corners3D[c]];
    const int32_t e2 = net->useCount3D[solid.corners3D[NextCorner3D(net, s, c)]];
    // Compares how many faces meet at both ends of the edge. Strict wants equal counts; otherwise
    // both ends must differ in the same direction. Placed counts 2 and 2 against 3 and 3 pass the
    // loose test, while 2 and 3 against 3 and 3 pass neither.
    const bool agree = strict ? (d1 == e1 && d2 == e2) : ((d1 > e1 && d2 > e2) || (d1 < e1 && d2 < e2));
    if (agree && CornersCongruent(q, k, s, c, net) && CornersCongruent(p, pc, h, solid.solidNeighbourCorner[c], net))
      return h;
  }
  return -1;
}

// Spreads a binding by flood fill over the placed links, walking the solid in step with the net.
// Bind sets solidFace before the recursion, so a face is not entered twice; the depth can grow
// with the number of linked faces.
void PropagateBinding(PolyNet* net, int32_t q) {
  const NetFace& placed = net->faces[q];
  if (placed.solidFace < 0) return;
  for (int32_t k = 0; k < placed.cornerCount2D; ++k) {
    const int32_t p = placed.placedNeighbour[k];
    if (p == -1 || net->faces[p].solidFace != -1) continue;
    // Carries placed edge k over to the solid edge: offset 3 and k = 4 on five corners give edge
    // 2.
    const int32_t c = (placed.cornerOffset + k) % placed.cornerCount2D;
    const NetFace& solid = net->faces[placed.solidFace];
    const int32_t g = solid.solidNeighbour[c];
    if (g == -1 || net->faces[p].cornerCount2D < 1) continue;
    // Both link tables name the neighbour's corner at the start vertex of the shared edge, so
    // these two corners correspond and fix the neighbour's offset.
    Bind(net, p, placed.placedNeighbourCorner[k], g, solid.solidNeighbourCorner[c]);
    PropagateBinding(net, p);
  }
}

// Placed faces 0, step, 2 step, ... each bound at offset 0 to the 3D face of
// the same index, and the binding spread from each: the nets of several
// pieces whose faces lie over the 3D faces of the same numbers.
bool BindPieceSeeds(PolyNet* net, int32_t step) {
  for (int32_t q = 0; q < net->faceCount; q += step) {
    if (net->faces[q].cornerCount2D < 1) continue;
    // Seeds are bound without looking at solidFace, so a seed already reached by an earlier spread
    // is set back to offset 0. Angle mismatches show in bindMismatch and not in the return value.
    Bind(net, q, 0, q, 0);
    PropagateBinding(net, q);
  }
  return true;
}

// Compares neighbouring corners round the face, including last with first, so small differences
// within the tolerance may add up along the way.
bool FaceIsEquiangular(const PolyNet* net, int32_t s) {
  const NetFace& face = net->faces[s];
  for (int32_t k = 0; k < face.cornerCount3D; ++k)
    if (!AnglesNearlyEqual(face.cornerAngles3D[k], face.cornerAngles3D[(k + 1) % face.cornerCount3D])) return false;
  return true;
}

// The great icosidodecahedron: placed faces 5, 16, 27, ... each bound to the
// next unplaced equiangular pentagon of the 3D list, and the binding spread
// from each. Each placed face is first checked against the 3D face of its
// own index.
bool BindGreatIcosidodecahedron(PolyNet* net) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    if (net->faces[f].cornerCount2D > 0 && !CornersCongruent(f, 0, f, 0, net)) net->bindMismatch = 1;
    // Here isPlaced marks the 3D pentagons already given to a seed, so all the marks must be
    // cleared before the search starts.
    net->faces[f].isPlaced = 0;
  }
  if (net->faceCount < 6) return true;
  for (int32_t q = 5; q < net->faceCount; q += 11) {
    int32_t s = -1;
    for (int32_t f = 0; f < net->faceCount && s < 0; ++f)
      if (!net->faces[f].isPlaced && net->faces[f].cornerCount3D == 5 && FaceIsEquiangular(net, f)) s = f;
    // With the pentagons used up, the remaining seeds stay without a binding of their own.
    if (s < 0) continue;
    net->faces[s].isPlaced = 1;
    Bind(net, q, 0, s, 0);
    PropagateBinding(net, q);
  }
  return true;
}

}  // namespace

// Finds the face g beyond edge k of f and the number e of the same edge as seen from g. On failure
// both are -1. Only the value -1 is screened, so other indices must already be in range.
bool EdgeNeighbour(int32_t f, int32_t k, int32_t& g, int32_t& e, const PolyNet* net) {
  g = e = -1;
  if (f == -1 || k == -1) return false;
  g = net->faces[f].solidNeighbour[k];
  if (g == -1) return false;
  const int32_t n = net->faces[g].cornerCount3D;
  // The stored corner is where g touches the start of edge k. Neighbours run along a shared edge
  // in opposite directions, so in g the edge ends at that corner and starts one before it: corner
  // 0 of five gives edge 4.
  e = (net->faces[f].solidNeighbourCorner[k] + n - 1) % n;
  return true;
}

// Computes the corner angles, normal and plane of every face with at least three corners. The
// normal is first taken as found, then turned so that the projected corner order does not run
// clockwise.
void ComputeFaceGeometry(PolyNet* net) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    NetFace& face = net->faces[f];
    const int32_t n = face.cornerCount3D;
    if (n < 3) continue;
    // Declared outside the loop because the directions left from the last corner are used for the
    // normal afterwards.
    Vec3 a = {0.0, 0.0, 1.0}, b = {0.0, 0.0, 1.0};
    for (int32_t k = 0; k < n; ++k) {
      const Vec3 cur = GetVertex3D(static_cast<int32_t>(face.corners3D[k]), net);
      const Vec3 prev = GetVertex3D(static_cast<int32_t>(face.corners3D[(k + n - 1) % n]), net);
      const Vec3 next = GetVertex3D(static_cast<int32_t>(face.corners3D[(k + 1) % n]), net);
      // Both directions point towards the corner. Reversing both sides leaves the angle between
      // them unchanged, so it is still the one at the corner.
      a = UnitOrUp(Vec3Sub(cur, prev));
      b = UnitOrUp(Vec3Sub(cur, next));
      face.cornerAngles3D[k] = AngleBetween(a, b);
    }
    // If the last corner is straight, the cross product can vanish and UnitOrUp supplies +z.
    Vec3 normal = UnitOrUp(Vec3Cross(a, b));
    const Vec3 corner0 = GetVertex3D(static_cast<int32_t>(face.corners3D[0]), net);
    const double side = Vec3Dot(corner0, normal);
    // Tells whether the normal points away from the origin (1) or towards it (-1). It is taken
    // before the possible reversal below and not updated by it.
    face.outwardSign = side > 0.0 ? 1.0f : (side < 0.0 ? -1.0f : 0.0f);
    // Must be stored before the projection, which reads the normal from the face and not from the
    // local variable.
    face.normal[0] = normal.x;
    face.normal[1] = normal.y;
    face.normal[2] = normal.z;
    FaceDraft draft;
    ProjectFaceToPlane(net, f, draft, 0);
    if (DraftOrientation(draft) < 0.0f) {
      normal = {-normal.x, -normal.y, -normal.z};
      face.normal[0] = normal.x;
      face.normal[1] = normal.y;
      face.normal[2] = normal.z;
    }
    PlaneFromPointNormal(corner0, normal, face.facePlane);
  }
}

void ComputePlacedCornerAngles(PolyNet* net) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    NetFace& face = net->faces[f];
    const int32_t n = face.cornerCount2D;
    for (int32_t k = 0; k < n; ++k) {
      double x, y;
      Vec3 cur = {0, 0, 0}, prev = {0, 0, 0}, next = {0, 0, 0};
      GetNetVertex(static_cast<int32_t>(face.corners2D[k]), net, x, y);
      cur = {x, y, 0.0};
      GetNetVertex(static_cast<int32_t>(face.corners2D[(k + n - 1) % n]), net, x, y);
      prev = {x, y, 0.0};
      GetNetVertex(static_cast<int32_t>(face.corners2D[(k + 1) % n]), net, x, y);
      next = {x, y, 0.0};
      const Vec3 a = UnitOrUp(Vec3Sub(cur, prev));
      const Vec3 b = UnitOrUp(Vec3Sub(cur, next));
      face.cornerAngles2D[k] = AngleBetween(a, b);
      // The angle between the y axis and the direction from the next corner to this one. It lies
      // in 0..pi, so headings to the left and right look alike: this corner at (0, 0) and the next
      // at (0, 2) give pi.
      face.edgeHeadings2D[k] = static_cast<float>(std::acos(b.y > 1.0 ? 1.0 : (b.y < -1.0 ? -1.0 : b.y)));
    }
  }
}

// Returns 1 for counterclockwise corners, -1 for clockwise and 0 for a degenerate draft. It looks
// at one corner that is sure to be convex, so a simple outline with inward corners is judged
// correctly too.
float DraftOrientation(const FaceDraft& draft) {
  const int32_t n = draft.cornerCount;
  if (n < 3) return 0.0f;
  int32_t e = 0;
  for (int32_t k = 1; k < n; ++k) {
    const float y = static_cast<float>(draft.corners[k].y), ye = static_cast<float>(draft.corners[e].y);
    const float x = static_cast<float>(draft.corners[k].x), xe = static_cast<float>(draft.corners[e].x);
    // Picks the lowest corner and, among equally low ones, the rightmost. Being extreme, it cannot
    // be an inward corner.
    if (y < ye || (y == ye && x > xe)) e = k;
  }
  const NetVertexRecord& p0 = draft.corners[(e + n - 1) % n];
  const NetVertexRecord& p1 = draft.corners[e];
  const NetVertexRecord& p2 = draft.corners[(e + 1) % n];
  const float x0 = static_cast<float>(p0.x), y0 = static_cast<float>(p0.y);
  const float x1 = static_cast<float>(p1.x), y1 = static_cast<float>(p1.y);
  const float x2 = static_cast<float>(p2.x), y2 = static_cast<float>(p2.y);
  // Twice the signed area of the triangle at that corner: (0, 0), (1, 0), (0, 1) give 1, and the
  // reverse order gives -1.
  const float s = y1 * x0 - y0 * x1 + y0 * x2 - y2 * x0 + y2 * x1 - y1 * x2;
  return s > 0.0f ? 1.0f : (s < 0.0f ? -1.0f : 0.0f);
}

// Turns the face so that its normal points along -z and keeps x and y as the draft's flat corners,
// together with their 3D vertex numbers. The face's normal must have been set.
void ProjectFaceToPlane(const PolyNet* net, int32_t face, FaceDraft& draft, int32_t piece) {
  if (face < 0 || face > net->faceCount) return;
  const NetFace& f = net->faces[face];
  const Vec3 normal = {f.normal[0], f.normal[1], f.normal[2]};
  const Vec3 down = {0.0, 0.0, -1.0};
  draft.tilt = Vec3Dot(normal, down);
  Mat4 first, second;
  // A normal nearly parallel or opposite to the target leaves the axis of a single rotation poorly
  // defined. Such a face, with a tilt of 0.95 for instance, is turned in two steps by way of the x
  // axis, which is far from both ends.
  const bool direct = std::fabs(draft.tilt) <= 0.9;
  if (direct) {
    RotationBetween(normal, down, first);
  } else {
    RotationBetween(normal, {1.0, 0.0, 0.0}, first);
    RotationBetween({1.0, 0.0, 0.0}, down, second);
  }
  draft.cornerCount = f.cornerCount3D;
  for (int32_t i = 0; i < f.cornerCount3D && i < kNetMaxCorners; ++i) {
    const int32_t v = static_cast<int32_t>(f.corners3D[i]);
    Vec3 p;
    Vec3TimesMat4(GetVertex3D(v, net), first, p);
    // The copy is needed because p is both the input and the output of the multiplication.
    if (!direct) Vec3TimesMat4(Vec3(p), second, p);
    draft.corners[i] = {p.x, p.y, v, piece, -1, i, 0};
  }
  draft.solidFace = face;
}

// Counts the vertex uses of the faces in the range and links their open edges to faces that run
// along the same edge the other way. A first of 0 stands for a whole pass over n faces, any other
// value for adding new faces.
void LinkPlacedFaceRange(PolyNet* net, int32_t first, int32_t n) {
  for (int32_t f = first; f < first + n && f < kNetMaxFaces; ++f) {
    NetFace& face = net->faces[f];
    const int32_t m = face.cornerCount2D;
    for (int32_t k = 0; k < m; ++k) {
      const uint32_t corner = face.corners2D[k];
      // Stands before the test for an existing link, since a corner counts even when its edge was
      // linked from the other face. Running the range again adds to the counts again.
      if (corner < static_cast<uint32_t>(kNetMaxVertices)) net->useCount2D[corner] += 1;
      if (face.placedNeighbour[k] != -1) continue;
      const uint32_t next = face.corners2D[NextPlacedCorner(net, f, k)];
      // A whole pass compares each pair once; one new face is compared with
      // every placed face.
      const int32_t from = first == 0 ? f + 1 : 0;
      const int32_t to = first == 0 ? n : net->placedCount;
      for (int32_t g = from; g < to; ++g) {
        if (g == f) continue;
        NetFace& other = net->faces[g];
        const int32_t mg = other.cornerCount2D;
        for (int32_t kk = 0; kk < mg; ++kk) {
          // The corner before kk, read from the table with wrap-around. The other face's edge
          // starts there and ends at kk.
          const int32_t back = net->nextCornerTable[mg - 1][kk + mg - 1];
          // An edge from vertex 4 to 7 matches a face that goes from 7 to 4, so neighbouring faces
          // must be listed with the same turning direction.
          if (other.corners2D[kk] != corner || other.corners2D[back] != next) continue;
          // Writing both sides now is what allows a whole pass to compare face f with later faces
          // alone.
          face.placedNeighbour[k] = g;
          face.placedNeighbourCorner[k] = kk;
          other.placedNeighbour[back] = f;
          other.placedNeighbourCorner[back] = NextPlacedCorner(net, f, k);
        }
      }
    }
  }
}

// The links must be cleared first, because the range pass takes any value other than -1 for a
// finished link.
void LinkPlacedFaces(PolyNet* net, int32_t n) {
  ClearPlacedLinks(net, n);
  LinkPlacedFaceRange(net, 0, n);
}

void LinkPlacedFace(PolyNet* net, int32_t p) { LinkPlacedFaceRange(net, p, 1); }

void ClearEdgeBits(PolyNet* net, int32_t f, int32_t k, uint32_t mask) {
  OnBothSides(net, f, k, [mask](uint32_t& flags) { flags &= ~mask; });
}

void SetEdgeBits(PolyNet* net, int32_t f, int32_t k, uint32_t mask) {
  OnBothSides(net, f, k, [mask](uint32_t& flags) { flags |= mask; });
}

void ClearJoinBits(PolyNet* net, int32_t f, int32_t k) { ClearEdgeBits(net, f, k, kEdgeJoinLast | kEdgeJoinSpare); }

// Join marks are removed before the cut bit is set, so right after the call neither side of the
// edge carries both.
void CutEdge(PolyNet* net, int32_t f, int32_t k) {
  ClearJoinBits(net, f, k);
  SetEdgeBits(net, f, k, kEdgeCut);
}

// Unlike the cut and join operations this writes one side only; the predicates that read curve
// marks look at both. A start mark also raises a preference on the net and on the face.
void MarkEdgeSide(PolyNet* net, int32_t f, int32_t k, bool start, bool end, bool middle) {
  if (f < 0 || f >= kNetMaxFaces || k < 0 || k >= kNetMaxCorners) return;
  NetFace& face = net->faces[f];
  if (start) {
    face.edgeFlags[k] |= kEdgeCurveStart;
    net->preferStartMarks = 1;
    face.preferredStart = 1;
  }
  if (end) face.edgeFlags[k] |= kEdgeCurveEnd;
  if (middle) face.edgeFlags[k] |= kEdgeCurveMiddle;
}

// ---- Solid links ----------------------------------------------------------------

void LinkSolidFaces(PolyNet* net) {
  // Old links must go first, since the loop skips edges that are not -1.
  ClearSolidLinks(net, net->faceCount);
  for (int32_t f = 0; f < net->faceCount; ++f) {
    NetFace& face = net->faces[f];
    const int32_t n = face.cornerCount3D;
    for (int32_t k = 0; k < n; ++k) {
      const uint32_t corner = face.corners3D[k];
      // Counted for every corner before the link test, so the total is the number of faces meeting
      // at the vertex, which the cut modes use as its degree.
      if (corner < static_cast<uint32_t>(kNetMaxVertices)) net->useCount3D[corner] += 1;
      if (face.solidNeighbour[k] != -1) continue;
      const uint32_t next = face.corners3D[NextCorner3D(net, f, k)];
      // Faces before f have already been compared with it, and a match was written to both faces
      // at that time.
      for (int32_t g = f + 1; g < net->faceCount; ++g) {
        NetFace& other = net->faces[g];
        for (int32_t m = 0; m < other.cornerCount3D; ++m) {
          const int32_t back = PrevCorner3D(net, g, m);
          if (other.corners3D[m] != corner || other.corners3D[back] != next) continue;
          face.solidNeighbour[k] = g;
          face.solidNeighbourCorner[k] = m;
          other.solidNeighbour[back] = f;
          other.solidNeighbourCorner[back] = NextCorner3D(net, f, k);
        }
      }
    }
  }
  // Has to come last: edge bits are set on both sides through the neighbour links, and some modes
  // pick vertices by use count.
  ChooseCutEdges(net);
}

double EdgeLength3D(const PolyNet* net, int32_t f, int32_t k) {
  const NetFace& face = net->faces[f];
  return Vec3Distance(GetVertex3D(static_cast<int32_t>(face.corners3D[k]), net),
                      GetVertex3D(static_cast<int32_t>(face.corners3D[NextCorner3D(net, f, k)]), net));
}

// The mean of the corners, which is not the area centroid of an irregular face. A face without
// corners gives the origin.
Vec3 FaceCentroid3D(int32_t f, const PolyNet* net) {
  const NetFace& face = net->faces[f];
  Vec3 sum = {0.0, 0.0, 0.0};
  for (int32_t k = 0; k < face.cornerCount3D; ++k) {
    const Vec3 v = GetVertex3D(static_cast<int32_t>(face.corners3D[k]), net);
    sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
  }
  if (face.cornerCount3D > 0) sum = {sum.x / face.cornerCount3D, sum.y / face.cornerCount3D, sum.z / face.cornerCount3D};
  return sum;
}

// ---- Binding built-in nets ---------------------------------------------------------

bool AnglesNearlyEqual(float a, float b) { return std::fabs(a - b) < 0.0025f; }

// Compares the angles in step, placed corner a + i with solid corner b + i. Edge lengths are not
// examined, so a rectangle matches a square.
bool CornersCongruent(int32_t q, int32_t a, int32_t s, int32_t b, const PolyNet* net) {
  const NetFace& placed = net->faces[q];
  const NetFace& solid = net->faces[s];
  const int32_t n = placed.cornerCount2D;
  if (n != solid.cornerCount3D) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!AnglesNearlyEqual(placed.cornerAngles2D[(a + i) % n], solid.cornerAngles3D[(b + i) % n])) return false;
  return true;
}

// Finds one pair of neighbouring placed faces that fits a pair on the solid, binds both and
// spreads from there. Returns false when no seed is found; a poor fit found later shows in
// bindMismatch instead.
bool BindTableNet(PolyNet* net) {
  // The nets of several pieces seed every piece.
  if (net->shapeId == 13) return BindPieceSeeds(net, 3);
  if (net->shapeId == 20) return BindPieceSeeds(net, 6);
  if (net->shapeId == 21) return BindGreatIcosidodecahedron(net);
  if (net->procedural) return true;
  // Seeds are taken from the faces with the most corners only.
  int32_t most = 0;
  for (int32_t f = 0; f < net->faceCount; ++f)
    if (net->faces[f].cornerCount2D > most) most = net->faces[f].cornerCount2D;
  // The first pass demands equal vertex counts; the loose comparison gets its turn after every
  // placed face has failed the strict one.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const bool strict = pass == 0;
    for (int32_t q = 0; q < net->faceCount; ++q) {
      const NetFace& placed = net->faces[q];
      const int32_t n = placed.cornerCount2D;
      if (n < 1) return false;
      int32_t k = -1;
      // No break, so the last linked edge is the one used.
      for (int32_t e = 0; e < n; ++e)
        if (placed.placedNeighbour[e] != -1) k = e;
      if (k < 0) return false;
      const int32_t p = placed.placedNeighbour[k];
      const int32_t pc = placed.placedNeighbourCorner[k];
      int32_t s = -1;
      for (int32_t f = 0; f < net->faceCount && s < 0; ++f)
        if (net->faces[f].cornerCount3D == n) s = f;
      if (s < 0) return false;
      // Fixed seed faces of the solids that are too regular for the first
      // face to serve.
      if (net->shapeId == 68) s = 1;
      if (net->shapeId == 23) s = 5;
      int32_t c = 0;
      int32_t h = FindSeedNeighbour(net, s, q, k, p, pc, c, strict);
      if (n < most || h == -1) continue;
      int32_t seed = q, seedCorner = k, neighbour = p, neighbourCorner = pc;
      // The pentagonal icositetrahedron seeds at a fixed pair of faces.
      if (net->shapeId == 12) {
        seed = 0;
        seedCorner = 0;
        s = 5;
        c = 3;
        neighbour = net->faces[0].placedNeighbour[0];
        neighbourCorner = net->faces[0].placedNeighbourCorner[0];
        h = net->faces[5].solidNeighbour[3];
        if (neighbour < 0 || h < 0) return false;
      }
      Bind(net, seed, seedCorner, s, c);
      if (net->faces[neighbour].cornerCount2D > 0)
        Bind(net, neighbour, neighbourCorner, h, net->faces[s].solidNeighbourCorner[c]);
      PropagateBinding(net, seed);
      // The first spread skips this neighbour because it is already bound, so the faces behind it
      // may depend on a spread of its own.
      PropagateBinding(net, neighbour);
      return true;
    }
  }
  return false;
}
