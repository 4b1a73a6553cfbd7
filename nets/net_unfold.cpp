// Unfolding a procedurally built solid into pieces: each piece starts at the
// lowest eligible 3D face and grows ring by ring (or depth first) across
// uncut edges, every neighbour hinged flat onto the shared edge of the face
// already placed and refused when it would overlap its piece; then the
// lookups between placed faces, 2D vertices and 3D vertices.
#include <cmath>

#include "nets/poly_net.h"

namespace {

// An index beyond the table, such as the 0xFFFFFFFF that SetFarVertices checks for, or a missing
// table reads as the origin instead of out of bounds.
Vec2 NetPoint(const PolyNet* net, uint32_t v) {
  if (v >= static_cast<uint32_t>(kNetMaxVertices) || net->vertices2D == nullptr) return {0.0, 0.0};
  return {net->vertices2D[v][0], net->vertices2D[v][1]};
}

Vec2 DraftPoint(const FaceDraft& draft, int32_t k) { return {draft.corners[k].x, draft.corners[k].y}; }

// The face a placed face can grow from in this piece: its solid face must
// be allowed there.
bool CanGrowFrom(const PolyNet* net, int32_t q, int32_t piece) {
  if (q < 0 || q >= kNetMaxFaces) return false;
  const int32_t s = net->faces[q].solidFace;
  return s >= 0 && FaceAllowedInPiece(net, s, piece);
}

// The neighbour across placed edge e of q, hinged onto it and placed when
// nothing refuses it; -1 otherwise.
int32_t GrowAcross(PolyNet* net, int32_t q, int32_t e, int32_t piece) {
  // The refusals all come before the first change to the net, so a refused neighbour stays free to
  // be reached across another edge.
  const NetFace& placed = net->faces[q];
  if (placed.placedNeighbour[e] != -1) return -1;
  int32_t s = -1, c = -1;
  PlacedCornerToFaceCorner(q, e, s, c, net);
  if (s < 0 || c < 0) return -1;
  const NetFace& solid = net->faces[s];
  if (solid.edgeFlags[c] & kEdgeCut) return -1;
  const int32_t n = solid.solidNeighbour[c];
  if (n == -1 || net->faces[n].isPlaced) return -1;
  FaceDraft draft;
  // The draft takes the piece of the face it hangs from, not the piece argument, because
  // PieceOverlaps picks the faces to compare by it.
  ProjectFaceToPlane(net, n, draft, placed.piece);
  const int32_t m = solid.solidNeighbourCorner[c];
  const NetFace& next = net->faces[n];
  if (!FaceAllowedInPiece(net, n, piece) || next.cornerCount3D < 3) return -1;
  // A cut on either side of the edge is enough to refuse. The neighbour runs along the shared edge
  // the other way, so its edge starts one corner before m: with m 0 and four corners it is edge 3.
  if (next.edgeFlags[(m + next.cornerCount3D - 1) % next.cornerCount3D] & kEdgeCut) return -1;
  if (GroupAlreadyStarted(net, s, n)) return -1;
  // Hinging has to precede the overlap test, which compares the draft where it would finally lie.
  PlaceDraftOnEdge(draft, m, q, e, net);
  if (PieceOverlaps(draft, net, -1, m)) return -1;
  MarkGroupStarted(net, n);
  return PlaceFace(net, draft);
}

}  // namespace

// Starts from a cleared net, unfolds pieces numbered from 1 until one is refused, then links,
// arranges and completes them. The resets matter on a rebuild: a leftover isPlaced or groupStarted
// flag would keep faces out of the new net.
void UnfoldPieces(PolyNet* net) {
  if (net->faceCount < 1) return;
  for (int32_t f = 0; f < net->faceCount; ++f) net->faces[f].isPlaced = 0;
  // A slot of this array serves two numberings at once: isPlaced belongs to the solid face with
  // that index, generation to the placed face with that index. All slots are cleared because
  // placed faces are numbered separately from solid ones.
  for (NetFace& face : net->faces) face.generation = -1;
  for (uint8_t& started : net->groupStarted) started = 0;
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    net->used2D[v] = 0;
    net->vertex3DByNetVertex[v] = -1;
  }
  // Pieces count from 1, so the last valid slot is kNetMaxPieces itself.
  for (int32_t p = 0; p <= kNetMaxPieces; ++p) {
    net->pieceAngles[p] = 0.0;
    net->pieceFaceCounts[p] = 0;
  }
  net->pieceCount = 0;
  net->nextFree2D = 0;
  net->placedCount = 0;
  // UnfoldPiece refuses piece 25, so this ends.
  for (int32_t piece = 1; UnfoldPiece(net, piece); ++piece) {
  }
  if (HasSeveralPieces(net)) LinkPlacedFaces(net, net->placedCount);
  ArrangePieces(net);
  // This follows placedNeighbour links from one placed face to the next, so it has to wait until
  // the faces are placed and linked.
  SetFarVertices(net);
  net->tableUnfolded = 1;
}

// Places a start face as generation 0 and lets generation g place generation g + 1 until a pass
// adds nothing. False means that no piece was begun, and it ends the loop in UnfoldPieces.
bool UnfoldPiece(PolyNet* net, int32_t piece) {
  // A 25th piece is refused; that is a failure only when a face is left
  // for it.
  if (piece > kNetMaxPieces) {
    if (FirstUnplacedFace(net, piece) >= 0 || (net->preferStartMarks && FirstMarkedUnplacedFace(net, piece) >= 0))
      net->errorCode = kNetErrorPiecesFull;
    return false;
  }
  // In this mode a group may appear in two pieces, listed in clusterPieces, so each piece starts
  // with the solid faces free again. Clearing the generations keeps faces placed for earlier
  // pieces from growing in this one.
  if (net->pairFirstMember == 1) {
    for (int32_t f = 0; f < net->faceCount; ++f) net->faces[f].isPlaced = 0;
    for (NetFace& face : net->faces) face.generation = -1;
    for (uint8_t& started : net->groupStarted) started = 0;
  }
  // Marked faces take precedence when they are preferred; without a usable one the lowest free
  // face starts the piece.
  int32_t start = net->preferStartMarks ? FirstMarkedUnplacedFace(net, piece) : -1;
  if (start < 0) start = FirstUnplacedFace(net, piece);
  if (start < 0) return false;
  MarkGroupStarted(net, start);
  FaceDraft draft;
  ProjectFaceToPlane(net, start, draft, piece);
  const int32_t first = PlaceFace(net, draft);
  if (first < 0) return false;
  net->faces[first].generation = 0;
  // Every pass that places nothing ends the piece, and no pass can place
  // more faces than there are.
  for (int32_t g = 0; g <= kNetMaxFaces; ++g) {
    // The count is fixed before the pass. Faces placed during it belong to the next generation and
    // wait their turn, which gives the ring-by-ring growth.
    const int32_t count = net->placedCount;
    int32_t placed = 0;
    for (int32_t q = 0; q < count; ++q)
      if (net->faces[q].generation == g) placed += GrowPiece(net, q, g, piece);
    if (placed == 0) return true;
  }
  net->errorCode = kNetErrorWalkBound;
  return true;
}

// Tries the edges of placed face q and, when depthFirstGrow is set, goes on into each new face
// before the next edge of q. The result counts the direct neighbours of q alone, not the deeper
// faces, and UnfoldPiece only needs to know whether it is zero.
uint8_t GrowPiece(PolyNet* net, int32_t q, int32_t g, int32_t piece) {
  if (!CanGrowFrom(net, q, piece)) return 0;
  // Depth-first growth nests one call per placed face; an explicit stack
  // keeps that off the host thread's stack. Each frame is a placed face and
  // the position in its edge order reached so far.
  struct Frame {
    int32_t face;
    int32_t generation;
    int32_t position;
  };
  static_assert(sizeof(Frame) * (kNetMaxFaces + 1) <= 40000, "the growth stack stays small");
  Frame stack[kNetMaxFaces + 1];
  int32_t depth = 1;
  stack[0] = {q, g, 0};
  uint8_t count = 0;
  while (depth > 0) {
    Frame& frame = stack[depth - 1];
    if (frame.position >= net->faces[frame.face].cornerCount2D) {
      --depth;
      continue;
    }
    uint32_t order[kNetMaxCorners];
    // A frame stores just a position, so the order is rebuilt at each step. The position advances
    // before the edge is tried, so a refused edge is not met again in this frame.
    EdgeGrowOrder(net, frame.face, order);
    const int32_t e = static_cast<int32_t>(order[frame.position++]);
    const int32_t r = GrowAcross(net, frame.face, e, piece);
    if (r < 0) continue;
    net->faces[r].generation = frame.generation + 1;
    if (depth == 1) ++count;
    // Every placed face is pushed at most once, so the stack never holds
    // more frames than there are faces.
    if (net->depthFirstGrow && depth <= kNetMaxFaces && CanGrowFrom(net, r, piece))
      stack[depth++] = {r, frame.generation + 1, 0};
  }
  return count;
}

// Group -1 may go anywhere, and so may any face of a pair's second shape. For a pair's first
// member the group's two clusterPieces entries decide; otherwise the group number must equal the
// piece number.
bool FaceAllowedInPiece(const PolyNet* net, int32_t face, int32_t piece) {
  const int32_t group = net->faces[face].group;
  if (group == -1 || IsPairSecondShape(net->shapeId)) return true;
  if (net->pairFirstMember == 1) {
    // Clamped to stay within clusterPieces: a group of kNetMaxGroups or more uses the last row.
    const int32_t g = group < 0 ? 0 : (group >= kNetMaxGroups ? kNetMaxGroups - 1 : group);
    return net->clusterPieces[g][0] == piece || net->clusterPieces[g][1] == piece;
  }
  return group == piece;
}

// Returns the lowest index, so the same solid and flags give the same start face each time; -1
// tells UnfoldPiece that nothing is left for this piece.
int32_t FirstUnplacedFace(const PolyNet* net, int32_t piece) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    if (!face.excluded && !face.isPlaced && FaceAllowedInPiece(net, f, piece)) return f;
  }
  return -1;
}

int32_t FirstMarkedUnplacedFace(const PolyNet* net, int32_t piece) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    if (face.preferredStart == 1 && !face.excluded && !face.isPlaced && FaceAllowedInPiece(net, f, piece)) return f;
  }
  return -1;
}

void EdgeGrowOrder(const PolyNet* net, int32_t q, uint32_t order[kNetMaxCorners]) {
  // The caller reads as many entries as the face has corners, but the pair branch gives no slot to
  // an edge without a neighbour. The unfilled tail then keeps its own numbers: with four edges,
  // edge 1 bare and edge 2 towards the own class, the order is 2, 0, 3, 3. GrowAcross turns down a
  // repeat whose neighbour is already placed.
  for (int32_t i = 0; i < kNetMaxCorners; ++i) order[i] = static_cast<uint32_t>(i);
  const int32_t n = net->faces[q].cornerCount2D;
  int32_t pos = 0;
  if (IsPairSecondShape(net->shapeId)) {
    // Edges towards faces of the face's own class first, then the others.
    const int32_t own = FaceGroupIndex(q, net);
    for (int32_t pass = 0; pass < 2; ++pass)
      for (int32_t k = 0; k < n; ++k) {
        int32_t s, c;
        PlacedCornerToFaceCorner(q, k, s, c, net);
        if (s < 0) continue;
        const int32_t neighbour = net->faces[s].solidNeighbour[c];
        if (neighbour == -1) continue;
        if ((FaceCluster(neighbour, net) == own) == (pass == 0)) order[pos++] = static_cast<uint32_t>(k);
      }
    return;
  }
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t k = 0; k < n; ++k) {
      int32_t s, c;
      PlacedCornerToFaceCorner(q, k, s, c, net);
      // The first pass takes the edges for which EdgeJoinLast is false, the second the rest. If it
      // holds for edge 1 of four, the order is 0, 2, 3, 1.
      if (EdgeJoinLast(net, s, c) == (pass == 1)) order[pos++] = static_cast<uint32_t>(k);
    }
}

// A draft whose orientation comes out as -1 is mirrored by swapping x and y, which reverses its
// winding. The mirror also carries it off the edge, (2,1) going to (1,2), so it has to be hinged a
// second time.
void PlaceDraftOnEdge(FaceDraft& draft, int32_t m, int32_t q, int32_t e, const PolyNet* net) {
  PlaceFaceOnEdge(draft, m, q, e, net);
  if (DraftOrientation(draft) != -1.0f) return;
  for (int32_t k = 0; k < draft.cornerCount; ++k) {
    const double x = draft.corners[k].x;
    draft.corners[k].x = draft.corners[k].y;
    draft.corners[k].y = x;
  }
  PlaceFaceOnEdge(draft, m, q, e, net);
}

// Moves draft corner m onto the start P of placed edge e, then turns the draft about P until its
// corner before m lies towards the end Q. Nothing is scaled, so that corner reaches Q only when
// both edges have the same length. A bad m or a draft of fewer than two corners is left where it
// was.
void PlaceFaceOnEdge(FaceDraft& draft, int32_t m, int32_t q, int32_t e, const PolyNet* net) {
  const NetFace& face = net->faces[q];
  const int32_t n = draft.cornerCount;
  if (n < 2 || m < 0 || m >= n) return;
  const Vec2 P = NetPoint(net, face.corners2D[e]);
  const Vec2 Q = NetPoint(net, face.corners2D[NextPlacedCorner(net, q, e)]);
  const float offsetX = static_cast<float>(draft.corners[m].x - P.x);
  const float offsetY = static_cast<float>(draft.corners[m].y - P.y);
  for (int32_t k = 0; k < n; ++k) {
    draft.corners[k].x -= offsetX;
    draft.corners[k].y -= offsetY;
  }
  Vec3F u = {static_cast<float>(Q.x - P.x), static_cast<float>(Q.y - P.y), 0.0f};
  const int32_t before = (m + n - 1) % n;
  Vec3F w = {static_cast<float>(draft.corners[before].x - draft.corners[m].x),
             static_cast<float>(draft.corners[before].y - draft.corners[m].y), 0.0f};
  Normalize3fSafe(u);
  Normalize3fSafe(w);
  // The clockwise angle from w to u: with w (0,1) and u (1,0) it is a quarter turn. Its sign goes
  // with the convention of the two matrix helpers below, so neither can be changed alone.
  const double turn = std::atan2(-u.x, -u.y) - std::atan2(-w.x, -w.y);
  Mat4F rotation;
  RotationFromAxisAngleF({0.0f, 0.0f, 1.0f}, static_cast<float>(turn), rotation);
  const float px = static_cast<float>(P.x), py = static_cast<float>(P.y);
  for (int32_t k = 0; k < n; ++k) {
    const Vec3F relative = {static_cast<float>(draft.corners[k].x) - px, static_cast<float>(draft.corners[k].y) - py,
                            0.0f};
    Vec3F turned;
    Vec3TimesMat4F(relative, rotation, turned);
    draft.corners[k].x = static_cast<double>(turned.x + px);
    draft.corners[k].y = static_cast<double>(turned.y + py);
  }
}

bool PieceOverlaps(FaceDraft& draft, const PolyNet* net, int32_t skipFace, int32_t) {
  if (net->skipOverlapTest) return false;
  // FaceOverlapsDraft reads these bounds for its quick rejection, so they must be refreshed after
  // the last move of the draft.
  DraftBounds(draft);
  for (int32_t i = 0; i < net->placedCount; ++i) {
    // Corner 0 speaks for the whole draft. Other pieces are passed over here because this test
    // covers overlap within one piece.
    if (net->faces[i].piece != draft.corners[0].piece) continue;
    if (FaceOverlapsDraft(draft, i, net, skipFace, -1)) return true;
  }
  return false;
}

// Three stages of rising cost: separate boxes settle it at once, then crossing edges mean overlap,
// then an edge midpoint of the placed face inside the draft does. The last stage catches a placed
// face lying within the draft, where no edges cross.
bool FaceOverlapsDraft(const FaceDraft& draft, int32_t i, const PolyNet* net, int32_t skipFace, int32_t skipEdge) {
  const NetFace& face = net->faces[i];
  const double* box = face.placedBox;
  if (box[0] > draft.bounds[1] || draft.bounds[0] > box[1] || box[2] > draft.bounds[3] || draft.bounds[2] > box[3])
    return false;
  const int32_t n = face.cornerCount2D;
  for (int32_t k = 0; k < n; ++k) {
    if (i == skipFace && k == skipEdge) continue;
    const Vec2 a = NetPoint(net, face.corners2D[k]);
    const Vec2 b = NetPoint(net, face.corners2D[(k + 1) % n]);
    // Only kSegmentsCross counts. The face the draft hangs from is tested too and shares the hinge
    // edge with it, so mere contact must not be taken for an overlap.
    for (int32_t j = 0; j < draft.cornerCount; ++j)
      if (SegmentsCross(a, b, DraftPoint(draft, j), DraftPoint(draft, (j + 1) % draft.cornerCount)) ==
          kSegmentsCross)
        return true;
  }
  if (i == skipFace) return false;
  FaceDraft placed;
  LoadPlacedFaceDraft(placed, i, net);
  for (int32_t k = 0; k < placed.cornerCount; ++k) {
    const double mx = 0.5 * (placed.corners[k].x + placed.corners[(k + 1) % placed.cornerCount].x);
    const double my = 0.5 * (placed.corners[k].y + placed.corners[(k + 1) % placed.cornerCount].y);
    // The midpoint of a shared edge lies on the draft's border, where rounding could make the
    // inside test go either way, so it is left out.
    if (PointOnDraftEdgeLine(mx, my, draft)) continue;
    if (PointInDraft(mx, my, draft)) return true;
  }
  return false;
}

// Counts the edges crossed to the right of the point; an odd number means inside. In the square
// from (0,0) to (2,2) the point (1,1) crosses only the side at x = 2.
bool PointInDraft(double x, double y, const FaceDraft& draft) {
  const double px = static_cast<float>(x), py = static_cast<float>(y);
  const int32_t n = draft.cornerCount;
  bool inside = false;
  for (int32_t j = 0; j < n; ++j) {
    const NetVertexRecord& a = draft.corners[(j + n - 1) % n];
    const NetVertexRecord& b = draft.corners[j];
    // Each span includes its lower end but not its upper, so a corner at the point's height is not
    // counted twice where the outline passes through it. A level edge spans nothing, which also
    // keeps the division below from being by zero.
    const bool spans = (a.y <= py && py < b.y) || (b.y <= py && py < a.y);
    if (spans && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

bool PointOnDraftEdgeLine(double x, double y, const FaceDraft& draft) {
  const int32_t n = draft.cornerCount;
  for (int32_t j = 0; j < n; ++j) {
    double length2 = 0.0;
    const double d2 = PointSegmentDistance2(DraftPoint(draft, j), DraftPoint(draft, (j + 1) % n), {x, y}, length2, 0);
    // The tolerance grows with length2: for a value of 4, d2 must stay below 0.0004, a distance of
    // 0.02. A negative d2 never matches.
    if (d2 >= 0.0 && d2 < 0.0001 * length2) return true;
  }
  return false;
}

// Corner 0 seeds all four limits, so a draft far from the origin is not stretched to include it.
// The order, x limits before y limits, is the one FaceOverlapsDraft compares with placedBox; a
// draft without corners gets zeros.
void DraftBounds(FaceDraft& draft) {
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  for (int32_t k = 0; k < draft.cornerCount; ++k) {
    const float x = static_cast<float>(draft.corners[k].x), y = static_cast<float>(draft.corners[k].y);
    if (k == 0 || x < minX) minX = x;
    if (k == 0 || x > maxX) maxX = x;
    if (k == 0 || y < minY) minY = y;
    if (k == 0 || y > maxY) maxY = y;
  }
  draft.bounds[0] = minX;
  draft.bounds[1] = maxX;
  draft.bounds[2] = minY;
  draft.bounds[3] = maxY;
}

// Turns a placed face back into a draft so that FaceOverlapsDraft can walk its corners. A vertex
// index outside the tables gives -1 links at the origin. The bounds are not filled in, as that
// caller does not read them from this draft.
void LoadPlacedFaceDraft(FaceDraft& draft, int32_t q, const PolyNet* net) {
  const NetFace& face = net->faces[q];
  draft.cornerCount = face.cornerCount2D;
  draft.solidFace = face.solidFace;
  draft.tilt = 0.0;
  for (int32_t k = 0; k < face.cornerCount2D; ++k) {
    const uint32_t v = face.corners2D[k];
    const bool valid = v < static_cast<uint32_t>(kNetMaxVertices);
    const Vec2 p = NetPoint(net, v);
    draft.corners[k] = {p.x,  p.y, valid ? net->vertex3DOf2D[v] : -1, valid ? net->pieceOf2D[v] : -1,
                        valid ? static_cast<int32_t>(v) : -1, k, valid ? net->used2D[v] : uint8_t{0}};
    draft.vertices2D[k] = v;
  }
}

// Turns the draft's corners into net vertices, adds the placed face, and ties it to its solid face
// in both directions. The draft's piece, read from corner 0, is written to the placed face and
// raises pieceCount when it is the highest so far.
int32_t PlaceFace(PolyNet* net, FaceDraft& draft) {
  for (int32_t k = 0; k < draft.cornerCount; ++k)
    draft.vertices2D[k] = static_cast<uint32_t>(FindOrAddNetVertex(net, draft.corners[k]));
  const int32_t q = AddPlacedFace(net, draft.vertices2D, draft.cornerCount, false, 0);
  const int32_t piece = draft.corners[0].piece;
  if (q >= 0) {
    NetFace& placed = net->faces[q];
    placed.piece = static_cast<int16_t>(piece);
    if (piece > net->pieceCount) net->pieceCount = piece;
    if (piece >= 0 && piece <= kNetMaxPieces) net->pieceFaceCounts[piece] += 1;
    placed.solidFace = draft.solidFace;
    placed.cornerOffset = 0;
  }
  const int32_t s = draft.solidFace;
  if (s >= 0 && s < kNetMaxFaces) {
    NetFace& solid = net->faces[s];
    // Set even when AddPlacedFace gave a negative index, so that growth does not keep trying the
    // same face.
    solid.isPlaced = 1;
    solid.placedFace = q;
    if (q >= 0) {
      // AddTriangle knows only the placed index, so these two values are copied over to where it
      // reads them.
      net->faces[q].sliverPlaced = solid.sliver;
      net->faces[q].cellTagPlaced = solid.cellTag;
    }
  }
  return q;
}

void MarkGroupStarted(PolyNet* net, int32_t face) {
  const int32_t cluster = FaceCluster(face, net);
  if (cluster >= 0 && cluster < kNetMaxGroups) net->groupStarted[cluster] = 1;
}

// Refuses a step into another cluster that already has a face placed. Growth within one cluster
// stays open: from cluster 2 to a started 5 is refused, from 5 to 5 is not. Clusters outside the
// table are never held back.
bool GroupAlreadyStarted(const PolyNet* net, int32_t face, int32_t neighbour) {
  const int32_t own = FaceCluster(face, net), other = FaceCluster(neighbour, net);
  return own != other && other >= 0 && other < kNetMaxGroups && net->groupStarted[other] != 0;
}

// The stored link answers first; failing that, the first placed corner using v is traced back to
// its solid corner. An unused or out-of-range vertex gives -1.
int32_t SolidVertexOf(const PolyNet* net, int32_t v) {
  if (v < 0 || v >= kNetMaxVertices || !net->used2D[v]) return -1;
  if (net->vertex3DOf2D[v] != -1) return net->vertex3DOf2D[v];
  for (int32_t q = 0; q < net->placedCount; ++q) {
    const NetFace& face = net->faces[q];
    for (int32_t k = 0; k < face.cornerCount2D; ++k) {
      if (face.corners2D[k] != static_cast<uint32_t>(v)) continue;
      int32_t s, c;
      PlacedCornerToFaceCorner(q, k, s, c, net);
      return s >= 0 ? static_cast<int32_t>(net->faces[s].corners3D[c]) : -1;
    }
  }
  return -1;
}

// The inverse of SolidVertexOf within one piece. Cuts can give a solid vertex several net vertices
// there, and the first one in face and corner order is returned.
int32_t PieceVertexOf(const PolyNet* net, int32_t w, int32_t piece) {
  for (int32_t q = 0; q < net->placedCount; ++q) {
    const NetFace& face = net->faces[q];
    if (face.piece != piece) continue;
    for (int32_t k = 0; k < face.cornerCount2D; ++k)
      if (SolidVertexOf(net, static_cast<int32_t>(face.corners2D[k])) == w) return static_cast<int32_t>(face.corners2D[k]);
  }
  return -1;
}

// A corner triangle has no placed face, so both results stay -1. A tab triangle names the face it
// stands on, but its added vertices are not among that face's corners, and for those corner stays
// -1.
void TriangleCornerToFaceCorner(const PolyNet* net, int32_t t, int32_t k, int32_t& placedFace, int32_t& corner) {
  placedFace = corner = -1;
  if (net == nullptr || t < 0 || t >= kNetMaxVertices || k < 0 || k > 2) return;
  const NetTriangle& tri = net->triangles[t];
  if (tri.placedFace < 0) return;
  placedFace = tri.placedFace;
  const NetFace& face = net->faces[placedFace];
  for (int32_t c = 0; c < face.cornerCount2D; ++c)
    if (face.corners2D[c] == tri.corners[k]) corner = c;
}

// For a face with an extraVertex, finds the net vertex that completes its placed triangle to a
// quad and stores it as curveSlot. AddTriangle marks triangles as curved by that slot and
// CurvedTriangleControls reads the fourth point through it.
void SetFarVertices(PolyNet* net) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    if (net->faces[f].extraVertex == -1) continue;
    int32_t q = -1, c = -1;
    FaceCornerToPlacedCorner(f, 0, q, c, net);
    // The placed face must point back to f, since the lookup's answer counts only when that face
    // really shows f.
    if (q < 0 || q >= net->placedCount || net->faces[q].solidFace != f || c < 0) continue;
    NetFace& placed = net->faces[q];
    const int32_t g = placed.placedNeighbour[2];
    if (placed.cornerCount2D < 3 || g < 0) continue;
    const NetFace& other = net->faces[g];
    // The neighbour's shared edge ends at its corner placedNeighbourCorner[2], so the next corner
    // lies off that edge. In a triangle it is the one opposite: for corner 2, (2 + 1) % 3 gives 0.
    const uint32_t corner = other.corners2D[(placed.placedNeighbourCorner[2] + 1) % other.cornerCount2D];
    if (corner != 0xFFFFFFFFu) placed.curveSlot = static_cast<int32_t>(corner);
  }
}
