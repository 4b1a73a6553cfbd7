// Join edges and the arrangement of pieces: a small piece gets one of its
// outline edges un-cut so that a second unfolding joins it to a neighbour;
// the pieces of an unfolding are turned (for the shapes that turn them),
// moved to the origin and set in one row, centred across, and a few shapes
// break the row or join their strips end to end.
#include <cmath>

#include "nets/poly_net.h"

namespace {

// Upper bound on the steps of one outline walk, so that links which never lead back to the start
// end in an error code and not in an endless loop.
constexpr int32_t kMaxOutlineSteps = 6011;
// Marks the box of a piece without used vertices. PieceBounds leaves its outputs alone for such a
// piece, so the value put in by ClearBoxes survives and can be compared exactly.
constexpr float kNoBox = -2.22f;

struct PieceBoxes {
  float minX[kNetMaxPieces + 1], maxX[kNetMaxPieces + 1], minY[kNetMaxPieces + 1], maxY[kNetMaxPieces + 1];
};

void ClearBoxes(PieceBoxes& boxes) {
  for (int32_t p = 0; p <= kNetMaxPieces; ++p)
    boxes.minX[p] = boxes.maxX[p] = boxes.minY[p] = boxes.maxY[p] = kNoBox;
}

void MeasurePiece(const PolyNet* net, PieceBoxes& boxes, int32_t p) {
  PieceBounds(net, boxes.minX[p], boxes.maxX[p], boxes.minY[p], boxes.maxY[p], p);
}

bool InPiece(const PolyNet* net, int32_t v, int32_t piece) { return net->used2D[v] && net->pieceOf2D[v] == piece; }

// Every used 2D vertex of pieces numbered first or higher moved by (dx, dy).
void MovePiecesFrom(PolyNet* net, int32_t first, double dx, double dy) {
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    if (!net->used2D[v] || net->pieceOf2D[v] < first) continue;
    net->vertices2D[v][0] += dx;
    net->vertices2D[v][1] += dy;
  }
}

// Visits every outline edge of the piece once, in walking order, as the 3D
// edge (s, c) it stands for and the face g across it with its edge ge;
// stops when the visit says so.
template <typename Visit>
void WalkPieceOutline(PolyNet* net, int32_t piece, Visit visit) {
  int32_t f = -1, e = -1;
  if (!FindOpenEdgeOfPiece(net, f, e, piece)) return;
  const int32_t startFace = f, startEdge = e;
  for (int32_t step = 0; step < kMaxOutlineSteps; ++step) {
    const NetFace& face = net->faces[f];
    const int32_t s = face.solidFace;
    if (s >= 0 && face.cornerCount2D > 0) {
      // Placed edge e is turned into the solid face's own corner number: with offset 2, edge 4 and
      // 5 corners this is 6 % 5 = 1.
      const int32_t c = (face.cornerOffset + e) % face.cornerCount2D;
      int32_t g = -1, ge = -1;
      EdgeNeighbour(s, c, g, ge, net);
      if (visit(s, c, g, ge)) return;
    }
    if (!NextOpenEdge(net, f, e) || (f == startFace && e == startEdge)) return;
  }
  // Reached only when the step bound runs out; the normal ends of the walk return from inside the
  // loop.
  net->errorCode = kNetErrorWalkBound;
}

bool ShapeTurnsPieces(const PolyNet* net) {
  const int32_t s = net->shapeId;
  return IsSphericonShape(s) || s == 77 || s == 78 || s == 157 || s == 158 || IsPairFirstShape(s) || IsDualShape(s);
}

// A new 2D vertex at the midpoint of a and b, with b's record.
int32_t AddMidpoint(PolyNet* net, int32_t a, int32_t b) {
  // The -1 is passed on to MovePieceOntoEdge, which then moves nothing.
  if (a < 0 || b < 0) return -1;
  NetVertexRecord record;
  GetNetVertexRecord(b, record, net);
  record.x = 0.5 * (net->vertices2D[a][0] + net->vertices2D[b][0]);
  record.y = 0.5 * (net->vertices2D[a][1] + net->vertices2D[b][1]);
  return FindOrAddNetVertex(net, record);
}

// Anchor numbers start at 1, so 0 is refused like one past the end. The anchor is looked up as a
// vertex of the given piece, because the callers need the copy that moves with that piece.
int32_t AnchorIn(const PolyNet* net, int32_t n, int32_t piece) {
  if (n < 1 || n >= kNetAnchorCount) return -1;
  return PieceVertexOf(net, net->anchors[n], piece);
}

// Each join moves only the later piece onto the one before it, so the joins must run in piece
// order: moving piece 3 after piece 4 was attached would leave piece 4 behind. Neighbouring joins
// share anchors, for example 5 and 6 first as the moved edge of piece 3, then as the fixed edge
// for piece 4.
void JoinStrips(PolyNet* net) {
  const int32_t u1 = AnchorIn(net, 1, 1), u2 = AnchorIn(net, 2, 1);
  const int32_t u3 = AnchorIn(net, 3, 2), u4 = AnchorIn(net, 4, 2);
  if (u1 >= 0 && u2 >= 0 && u3 >= 0 && u4 >= 0) MovePieceOntoEdge(net, u1, u2, u3, AddMidpoint(net, u3, u4), 2);
  JoinAtHalfEdge(net, 2, 4, 2, 3);
  // This shape's chain ends at piece 4, with the closing midpoint join that the other shapes use
  // for piece 6.
  if (net->shapeId == 73) {
    JoinAtEdgeMidpoint(net, 4, 6, 3, 4);
    return;
  }
  JoinAtHalfEdge(net, 4, 6, 3, 4);
  JoinAtHalfEdge(net, 6, 8, 4, 5);
  JoinAtEdgeMidpoint(net, 8, 10, 5, 6);
}

void ArrangeShapeRows(PolyNet* net) {
  switch (net->shapeId) {
    case 179: StartRowUnderPiece(1, 7, net); break;
    case 77: StartRowUnderPieces(1, 5, 6, net); break;
    case 78: StartRowUnderPieces(1, 6, 7, net); break;
    case 181:
      // Pieces from 15 up go under piece 8, then everything from 8 up goes under piece 1 and takes
      // that row along. The result is three rows, starting at pieces 1, 8 and 15.
      StartRowUnderPiece(8, 15, net);
      StartRowUnderPiece(1, 8, net);
      break;
    case 173: StartRowUnderPiece(1, 5, net); break;
    case 175:
    case 177: StartRowUnderPiece(1, 4, net); break;
    case 73:
    case 74:
    case 154: JoinStrips(net); break;
    case 184:
    case 186:
    case 188:
    case 190:
      // Nothing moves here: the vertices that anchors 1 to 3 have in piece 1 and anchors 4 to 6
      // have in piece 2 are stored in the landed slots.
      for (int32_t i = 0; i < 3; ++i) {
        net->anchors[kNetAnchorLanded + i] = AnchorIn(net, 1 + i, 1);
        net->anchors[kNetAnchorLanded + 3 + i] = AnchorIn(net, 4 + i, 2);
      }
      break;
    default: break;
  }
}

}  // namespace

// The searches run in order of preference, each one only if the one before found no edge or
// UncutEdge returned false. The last result is dropped, so a piece may remain unjoined.
void ChoosePieceJoinEdge(PolyNet* net, int32_t piece) {
  if (JoinAtDoubleMarkedFace(net, piece)) return;
  if (JoinAtSmallestNeighbour(net, piece)) return;
  if (JoinAtLeafFace(net, piece)) return;
  JoinAtMarkedEdge(net, piece, kEdgeCurveStart);
}

bool JoinAtDoubleMarkedFace(PolyNet* net, int32_t piece) {
  int32_t face = -1, edge = -1;
  WalkPieceOutline(net, piece, [&](int32_t, int32_t, int32_t g, int32_t ge) {
    if (g < 0 || CountMarkedEdges(net, g) != 2) return false;
    face = g;
    edge = ge;
    return true;
  });
  return face >= 0 && UncutEdge(net, face, edge);
}

bool JoinAtSmallestNeighbour(PolyNet* net, int32_t piece) {
  int32_t face = -1, edge = -1;
  bool any = false;
  double best = 0.0;
  WalkPieceOutline(net, piece, [&](int32_t, int32_t, int32_t g, int32_t ge) {
    const double value = LongestEdge3D(net, g);
    // The strict comparison keeps the first of equals: for longest edges 1.4, 0.9 and 0.9 the
    // second edge wins.
    if (!any || value < best) {
      any = true;
      best = value;
      face = g;
      edge = ge;
    }
    return false;
  });
  // Un-cutting waits until the walk is over, since the visitor compares the whole outline and the
  // walk steps along open edges.
  return face >= 0 && UncutEdge(net, face, edge);
}

bool JoinAtLeafFace(PolyNet* net, int32_t piece) {
  int32_t face = -1, edge = -1;
  WalkPieceOutline(net, piece, [&](int32_t, int32_t, int32_t g, int32_t ge) {
    // A leaf is a placed face with exactly one placed neighbour. The placedFace test comes first
    // because CountPlacedLinks uses its argument as an index unchecked.
    if (g < 0 || net->faces[g].placedFace < 0 || CountPlacedLinks(net, net->faces[g].placedFace) != 1) return false;
    face = g;
    edge = ge;
    return true;
  });
  return face >= 0 && UncutEdge(net, face, edge);
}

bool JoinAtMarkedEdge(PolyNet* net, int32_t piece, uint32_t bit) {
  int32_t face = -1, edge = -1;
  WalkPieceOutline(net, piece, [&](int32_t s, int32_t c, int32_t, int32_t) {
    // The mark is read on the piece's own solid face, not on the face across. Without the
    // curve-start bit, whatever else is set, the curve-middle mark is tested.
    const bool marked = (bit & kEdgeCurveStart) != 0 ? EdgeHasCurveStart(net, s, c) : EdgeHasCurveMiddle(net, s, c);
    if (!marked) return false;
    face = s;
    edge = c;
    return true;
  });
  return face >= 0 && UncutEdge(net, face, edge);
}

void ArrangePieces(PolyNet* net) {
  int32_t smallest = kNetMaxPieces + 1, largest = -1;
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    if (!net->used2D[v]) continue;
    const int32_t p = net->pieceOf2D[v];
    if (p < smallest) smallest = p;
    if (p > largest) largest = p;
  }
  if (largest < 0) return;
  if (smallest < 0) smallest = 0;
  const int32_t last = largest > kNetMaxPieces ? kNetMaxPieces : largest;
  // Turning comes before measuring, because it changes the boxes and swings the pieces about the
  // page origin.
  if (ShapeTurnsPieces(net)) SetPieceAngles(net, smallest, last);

  PieceBoxes boxes;
  ClearBoxes(boxes);
  for (int32_t p = smallest; p <= last; ++p) MeasurePiece(net, boxes, p);
  // Puts the lower corner of each piece's box at the origin, so that after the second measuring
  // maxX is the piece's width.
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    const int32_t p = net->pieceOf2D[v];
    if (!net->used2D[v] || p < smallest || p > last) continue;
    net->vertices2D[v][0] -= boxes.minX[p];
    net->vertices2D[v][1] -= boxes.minY[p];
  }
  float height[kNetMaxPieces + 1] = {};
  float tallest = 0.0f;
  for (int32_t p = smallest; p <= last; ++p) {
    MeasurePiece(net, boxes, p);
    height[p] = std::fabs(boxes.maxY[p] - boxes.minY[p]);
    if (height[p] > tallest) tallest = height[p];
  }
  // One row, left to right in piece order, 3% of the wider neighbour apart.
  for (int32_t p = smallest; p <= last; ++p) {
    const double w = boxes.maxX[p];
    // Widths 2 and 4 give a step of 2 + 0.03 * 4 = 2.12. The last piece has no right neighbour,
    // and reading p + 1 there could run past the array.
    const double step = p == last ? w * 1.03 : w + 0.03 * std::fmax(w, static_cast<double>(boxes.maxX[p + 1]));
    // Centres the piece across the row: with a tallest piece of 6, one of height 4 moves by 3 - 2
    // = 1.
    const float dy = tallest / 2.0f - height[p] / 2.0f;
    for (int32_t v = 0; v < kNetMaxVertices; ++v) {
      if (!net->used2D[v]) continue;
      // All later pieces move at once, so the steps add up and each piece ends at the sum of the
      // steps before it.
      if (net->pieceOf2D[v] > p) net->vertices2D[v][0] += step;
      if (net->pieceOf2D[v] == p) net->vertices2D[v][1] += dy;
    }
  }
  ArrangeShapeRows(net);
}

void SetPieceAngles(PolyNet* net, int32_t first, int32_t last) {
  // In these cases the pieces keep the direction the unfolding gave them, as RotatePieces is not
  // reached either.
  if (net->pieceOrientation == 1 || net->pieceOrientation == 2 || last == 19) return;
  for (int32_t p = first < 0 ? 0 : first; p <= last && p <= kNetMaxPieces; ++p) {
    CaliperResult calipers;
    double angle = 0.0;
    // Cases 0, 5 and 6 turn the piece so that calipers.widthAngle comes to pi/2, 0 and pi/4: a
    // widthAngle of pi/6 gives turns of pi/3, -pi/6 and pi/12. Orientations not listed give 0,
    // which still overwrites the stored angle.
    switch (net->pieceOrientation) {
      case 0:
        PieceMinWidthAngle(net, p, calipers);
        angle = kPi / 2.0 - calipers.widthAngle;
        break;
      case 3:
      case 4: angle = PieceHullAngle(net, p); break;
      case 5:
        PieceMinWidthAngle(net, p, calipers);
        angle = -calipers.widthAngle;
        break;
      case 6:
        PieceMinWidthAngle(net, p, calipers);
        angle = kPi / 4.0 - calipers.widthAngle;
        break;
      case 7: angle = kPi / 4.0; break;
      default: break;
    }
    net->pieceAngles[p] = angle;
  }
  RotatePieces(net);
}

// Turns about the origin by multiplying x + iy with a unit complex number per piece. The angles
// stay stored afterwards, so a second call would turn the pieces again.
void RotatePieces(PolyNet* net) {
  Complex turn[kNetMaxPieces + 1];
  for (int32_t p = 0; p <= kNetMaxPieces; ++p) ComplexCis(turn[p], net->pieceAngles[p]);
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    const int32_t p = net->pieceOf2D[v];
    if (!net->used2D[v] || p < 0 || p > kNetMaxPieces) continue;
    Complex z = {net->vertices2D[v][0], net->vertices2D[v][1]}, out;
    ComplexMul(out, z, turn[p]);
    net->vertices2D[v][0] = out.re;
    net->vertices2D[v][1] = out.im;
  }
}

void PieceBounds(const PolyNet* net, float& minX, float& maxX, float& minY, float& maxY, int32_t piece) {
  bool any = false;
  float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    if (!InPiece(net, v, piece)) continue;
    const float x = static_cast<float>(net->vertices2D[v][0]), y = static_cast<float>(net->vertices2D[v][1]);
    if (!any || x < x0) x0 = x;
    if (!any || x > x1) x1 = x;
    if (!any || y < y0) y0 = y;
    if (!any || y > y1) y1 = y;
    any = true;
  }
  // The outputs stay untouched for a piece without used vertices; callers rely on this to
  // recognise it by the values they put in.
  if (!any) return;
  minX = x0;
  maxX = x1;
  minY = y0;
  maxY = y1;
}

// Turns, scales and shifts the piece so that q1 lands on p1 and q2 on p2. For p from (0,0) to
// (2,0) and q from (5,5) to (5,6), k is 2 and the turn is minus a quarter: q2 becomes (0,1), then
// (0,2), then (2,0).
void MovePieceOntoEdge(PolyNet* net, int32_t p1, int32_t p2, int32_t q1, int32_t q2, int32_t piece) {
  if (p1 < 0 || p2 < 0 || q1 < 0 || q2 < 0) return;
  const double* P1 = net->vertices2D[p1];
  const double* P2 = net->vertices2D[p2];
  const double* Q1 = net->vertices2D[q1];
  const double* Q2 = net->vertices2D[q2];
  const float lp = static_cast<float>(std::hypot(P1[0] - P2[0], P1[1] - P2[1]));
  const float lq = static_cast<float>(std::hypot(Q1[0] - Q2[0], Q1[1] - Q2[1]));
  if (lq == 0.0f) return;
  // An edge p of no length gives no scale, so the piece keeps its size and q1 still lands on p1.
  const double k = lp == 0.0f ? 1.0 : static_cast<double>(lp / lq);
  // A constant offset in both angles drops out of the difference.
  const float t = Atan2Plus180(static_cast<float>(P1[1] - P2[1]), static_cast<float>(P1[0] - P2[0])) -
                  Atan2Plus180(static_cast<float>(Q1[1] - Q2[1]), static_cast<float>(Q1[0] - Q2[0]));
  Complex turn;
  ComplexCis(turn, t);
  // Copied because the pointers look into vertices2D: once the loop has moved q1 itself, the
  // remaining vertices would be measured from the wrong point.
  const double q1x = Q1[0], q1y = Q1[1], p1x = P1[0], p1y = P1[1];
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    if (!InPiece(net, v, piece)) continue;
    Complex z = {(net->vertices2D[v][0] - q1x) * k, (net->vertices2D[v][1] - q1y) * k}, out;
    ComplexMul(out, z, turn);
    net->vertices2D[v][0] = p1x + out.re;
    net->vertices2D[v][1] = p1y + out.im;
  }
}

void StartRowUnderPiece(int32_t a, int32_t b, PolyNet* net) { StartRowUnderPieces(a, a, b, net); }

void StartRowUnderPieces(int32_t a, int32_t c, int32_t b, PolyNet* net) {
  if (a < 0 || c > kNetMaxPieces || b < 0 || b > kNetMaxPieces) return;
  PieceBoxes boxes;
  ClearBoxes(boxes);
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  bool any = false;
  for (int32_t p = a; p <= c; ++p) {
    MeasurePiece(net, boxes, p);
    // Piece numbers without vertices are skipped, or the marker value would stretch the group's
    // box.
    if (boxes.minX[p] == kNoBox && boxes.maxX[p] == kNoBox) continue;
    if (!any || boxes.minX[p] < minX) minX = boxes.minX[p];
    if (!any || boxes.maxX[p] > maxX) maxX = boxes.maxX[p];
    if (!any || boxes.minY[p] < minY) minY = boxes.minY[p];
    if (!any || boxes.maxY[p] > maxY) maxY = boxes.maxY[p];
    any = true;
  }
  MeasurePiece(net, boxes, b);
  if (!any) return;
  const double dx = minX - boxes.minX[b];
  // Leaves a gap of 3% of the group's height: a group from y 0 to 10 and a piece b starting at 1
  // give 10 - 1 + 0.3 = 9.3, so b then starts at 10.3.
  const double dy = maxY - boxes.minY[b] + 0.03 * std::fabs(minY - maxY);
  MovePiecesFrom(net, b, dx, dy);
}

// Anchors are counted from i + 1 and j + 1, so i = 2 means anchors 3 and 4. Piece B's edge ends up
// shifted by half its length along A's: with both of length 4, and A's running from 0 to 4, b1
// lands on 2 and b2 on 6.
void JoinAtHalfEdge(PolyNet* net, int32_t i, int32_t j, int32_t pieceA, int32_t pieceB) {
  const int32_t a1 = AnchorIn(net, i + 1, pieceA), a2 = AnchorIn(net, i + 2, pieceA);
  const int32_t b1 = AnchorIn(net, j + 1, pieceB), b2 = AnchorIn(net, j + 2, pieceB);
  if (a1 < 0 || a2 < 0 || b1 < 0 || b2 < 0) return;
  const int32_t m1 = AddMidpoint(net, a1, a2), m2 = AddMidpoint(net, b1, b2);
  MovePieceOntoEdge(net, m1, a2, b1, m2, pieceB);
}

// Here the whole edge of piece B is fitted onto the second half of A's, so with equal edges piece
// B shrinks to half its size.
void JoinAtEdgeMidpoint(PolyNet* net, int32_t i, int32_t j, int32_t pieceA, int32_t pieceB) {
  const int32_t a1 = AnchorIn(net, i + 1, pieceA), a2 = AnchorIn(net, i + 2, pieceA);
  const int32_t b1 = AnchorIn(net, j + 1, pieceB), b2 = AnchorIn(net, j + 2, pieceB);
  if (a1 < 0 || a2 < 0 || b1 < 0 || b2 < 0) return;
  MovePieceOntoEdge(net, AddMidpoint(net, a1, a2), a2, b1, b2, pieceB);
}

int32_t CountPlacedLinks(const PolyNet* net, int32_t q) {
  int32_t count = 0;
  for (int32_t k = 0; k < net->faces[q].cornerCount2D; ++k)
    if (net->faces[q].placedNeighbour[k] != -1) ++count;
  return count;
}
