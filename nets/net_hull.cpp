// Piece orientation by the convex hull of a piece's 2D vertices: the
// direction of the piece's minimum width by a rotating-calipers sweep, or
// the direction from a chosen hull vertex to the hull's centroid. The lists
// are built for each call and freed before it returns.
#include <cmath>

#include "nets/poly_net.h"

namespace {

constexpr double kTwoPi = 2.0 * kPi;

// Brings an angle into one turn from 0 up. std::fmod keeps the sign of a, so a negative remainder
// needs a full turn added: -pi / 2 becomes 3 pi / 2.
double WrapTurn(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

bool SamePoint(const GeomNode* a, const GeomNode* b) {
  return a->point[0] == b->point[0] && a->point[1] == b->point[1] && a->point[2] == b->point[2];
}

double Distance2D(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The turn angle of the direction from a to b.
double TurnFrom(const GeomNode* a, const GeomNode* b) {
  return TurnAngle(b->point[0] - a->point[0], b->point[1] - a->point[1]);
}

}  // namespace

// The angle is 0 along +y and grows counter-clockwise with y up: (-1, 0) gives pi / 2, (0, -1)
// gives pi and (1, 0) gives 3 pi / 2.
double TurnAngle(double x, double y) { return WrapTurn(-std::atan2(x, y)); }

double Cross2(const double a[3], const double b[3], const double c[3]) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

void PiecePointList(const PolyNet* net, int32_t piece, GeomNode* list) {
  InitGeomList(list);
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    if (!net->used2D[v] || net->pieceOf2D[v] != piece) continue;
    const double point[3] = {net->vertices2D[v][0], net->vertices2D[v][1], 0.0};
    NewGeomPointNode(point, list, v);
  }
}

void ConvexHullOfList(GeomNode* list) {
  const int32_t count = GeomListCount(list);
  // Three points are their own hull, but they still need sorting into
  // counter-clockwise order for the sweep.
  if (count < 3) return;
  GeomNode* pivot = nullptr;
  // The pivot is the highest point, and of its duplicates the last one. The other distinct points
  // lie level with it or below, so their angles run from pi / 2 to 3 pi / 2 without crossing the
  // wrap at 0.
  for (GeomNode* n = FirstGeomNode(list); !n->isHead; n = n->next)
    if (pivot == nullptr || n->point[1] > pivot->point[1] || SamePoint(n, pivot)) pivot = n;
  for (GeomNode* n = FirstGeomNode(list); !n->isHead; n = n->next)
    n->sortKey = static_cast<float>(TurnAngle(n->point[0] - pivot->point[0], n->point[1] - pivot->point[1]));
  // This is below any angle, so the sort puts the pivot first; its duplicates, with angle 0, come
  // right after it.
  pivot->sortKey = -999.0f;
  SortGeomList(list);

  // Duplicates go, and of points in one direction from the pivot only the
  // farthest stays.
  GeomNode* a = FirstGeomNode(list);
  for (int32_t step = 0; step <= 2 * count && !a->isHead && GeomListCount(list) > 1; ++step) {
    GeomNode* b = NextGeomNode(a);
    if (SamePoint(a, b)) {
      // The pivot stays: its duplicate goes instead.
      if (a == pivot) {
        FreeGeomNode(b);
        continue;
      }
      GeomNode* next = a->next;
      FreeGeomNode(a);
      a = next;
    } else if (a->sortKey == b->sortKey) {
      if (Distance2D(b->point, pivot->point) > Distance2D(a->point, pivot->point) && a != pivot) {
        GeomNode* next = a->next;
        FreeGeomNode(a);
        a = next;
      } else if (b != pivot) {
        FreeGeomNode(b);
      } else {
        a = a->next;
      }
    } else {
      a = a->next;
    }
  }
  if (GeomListCount(list) > 2) DropNonLeftTurns(NextGeomNode(pivot), pivot);
}

void DropNonLeftTurns(GeomNode* first, GeomNode* stop) {
  GeomNode* v = first;
  const int32_t bound = 2 * GeomListCount(stop) + 2;
  for (int32_t step = 0; step < bound && v != stop && GeomListCount(stop) > 2; ++step) {
    GeomNode* a = PrevGeomNode(v);
    GeomNode* c = NextGeomNode(v);
    // Zero counts as no left turn, so points along a straight edge go too: (0, 0), (1, 0), (2, 0)
    // gives 1 * 0 - 0 * 2 = 0. Removing v changes the turn at its predecessor, which is why the
    // walk steps back.
    if (Cross2(a->point, v->point, c->point) <= 0.0) {
      FreeGeomNode(v);
      // Back to the predecessor, unless that is where the walk started.
      v = a == stop ? c : a;
    } else {
      v = c;
    }
  }
}

void DropCollinearHullVertices(GeomNode* list) {
  const int32_t count = GeomListCount(list);
  GeomNode* v = FirstGeomNode(list);
  for (int32_t step = 0; step < count && !v->isHead && GeomListCount(list) > 2; ++step) {
    GeomNode* next = v->next;
    const GeomNode* before = PrevGeomNode(v);
    const GeomNode* after = NextGeomNode(v);
    // v lies on a straight edge when the way to its predecessor has the same angle as the way to
    // it from its successor. The comparison is exact, so nearly straight corners stay.
    if (TurnFrom(v, before) == TurnFrom(after, v)) FreeGeomNode(v);
    v = next;
  }
}

bool RotatingCalipers(GeomNode* list, CaliperResult& result) {
  // The result is reset before the early return below, so a piece with too few points leaves these
  // starting values in it.
  result = {{nullptr, nullptr}, {nullptr, nullptr}, 99999999999999.0, -1.0, -1.0, {1.0, 0.0}, {1.0, 0.0}, 0, 0.0};
  DropCollinearHullVertices(list);
  const int32_t count = GeomListCount(list);
  // Fewer than three distinct points have no width to turn to.
  if (count < 3) return true;
  GeomNode* A = nullptr;
  GeomNode* B = nullptr;
  for (GeomNode* n = FirstGeomNode(list); !n->isHead; n = n->next) {
    if (A == nullptr || n->point[1] < A->point[1]) A = n;
    if (B == nullptr || n->point[1] > B->point[1]) B = n;
  }
  // Both calipers start level and point opposite ways, +x at the lowest vertex and -x at the
  // highest, the sense in which a counter-clockwise hull runs there.
  Complex cA = {1.0, 0.0}, cB = {-1.0, 0.0};
  double turned = 0.0;
  // Each step moves one caliper on by a hull edge; both go round once in a
  // half turn.
  for (int32_t step = 0; step <= 2 * count + 2; ++step) {
    const double tA = WrapTurn(TurnFrom(A, NextGeomNode(A)) - TurnAngle(cA.re, cA.im));
    const double tB = WrapTurn(TurnFrom(B, NextGeomNode(B)) - TurnAngle(cB.re, cB.im));
    // The smaller turn is the one that first lays a caliper flat on an edge. Both calipers then
    // turn by it, so they stay parallel.
    const double t = tB <= tA ? tB : tA;
    Complex turn, out;
    ComplexCis(turn, t);
    cA = ComplexMul(out, cA, turn);
    cB = ComplexMul(out, cB, turn);
    int32_t side = 0;
    if (tB <= tA) {
      B = NextGeomNode(B);
      side = 1;
    } else {
      A = NextGeomNode(A);
    }
    // This comes after the move, so the edge just passed runs from the moved vertex's predecessor
    // to the vertex itself.
    EvaluateCalipers(A, B, result, side, turned + t);
    turned += t;
    if (turned >= kPi) return true;
  }
  return false;
}

void EvaluateCalipers(GeomNode* a, GeomNode* b, CaliperResult& result, int32_t side, double angle) {
  const double distance = Distance2D(a->point, b->point);
  if (distance > result.largestDistance) {
    result.largestDistance = distance;
    result.diameterNodes[0] = a;
    result.diameterNodes[1] = b;
    result.diameterDirection[0] = b->point[0] - a->point[0];
    result.diameterDirection[1] = b->point[1] - a->point[1];
  }
  GeomNode* edgeEnd = side == 0 ? a : b;
  GeomNode* other = side == 0 ? b : a;
  const GeomNode* edgeStart = PrevGeomNode(edgeEnd);
  Vec3 closest;
  // Clamp 0 measures to the whole line of the edge, which gives the gap between the parallel
  // calipers even where the foot falls outside the edge.
  const double width = ClosestPointOnSegment({edgeStart->point[0], edgeStart->point[1], 0.0},
                                             {edgeEnd->point[0], edgeEnd->point[1], 0.0},
                                             {other->point[0], other->point[1], 0.0}, closest, 0);
  // A negative bestWidth means that nothing has been measured yet; of equal widths the first one
  // stays.
  if (width < result.bestWidth || result.bestWidth < 0.0) {
    result.bestWidth = width;
    result.widthNodes[0] = a;
    result.widthNodes[1] = b;
    result.widthDirection[0] = other->point[0] - closest.x;
    result.widthDirection[1] = other->point[1] - closest.y;
    result.widthSide = side;
    result.widthAngle = angle;
  }
}

void HullCentroid(double& x, double& y, const GeomNode* list) {
  x = y = 0.0;
  int32_t count = 0;
  for (const GeomNode* n = FirstGeomNode(list); !n->isHead; n = n->next, ++count) {
    x += n->point[0];
    y += n->point[1];
  }
  if (count > 0) {
    x /= count;
    y /= count;
  }
}

GeomNode* FarthestHullVertex(const PolyNet*, const GeomNode* list, double cx, double cy) {
  GeomNode* best = nullptr;
  double bestDistance = 0.0, bestAngle = 0.0;
  for (GeomNode* n = FirstGeomNode(list); !n->isHead; n = n->next) {
    const double d = std::hypot(n->point[0] - cx, n->point[1] - cy);
    const double an = TurnAngle(n->point[0], n->point[1]);
    // Vertices within half a percent of the best distance count as level, and the smaller angle
    // wins. With a best of 10, a distance of 10.06 wins outright, while 9.96 wins only at a
    // smaller angle.
    if (d > 1.005 * bestDistance || (d > 0.995 * bestDistance && an < bestAngle)) {
      best = n;
      bestDistance = d;
      bestAngle = an;
    }
  }
  return best;
}

GeomNode* PolarmostHullVertex(const PolyNet* net, const GeomNode* list, uint8_t& upper) {
  GeomNode* best = nullptr;
  double bestHeight = 0.0, bestAngle = 0.0;
  upper = 0;
  for (GeomNode* n = FirstGeomNode(list); !n->isHead; n = n->next) {
    const int32_t v = n->key;
    const int32_t vertex = v >= 0 && v < kNetMaxVertices ? net->vertex3DOf2D[v] : -1;
    if (vertex < 0) continue;
    const Vec3 P = GetVertex3D(vertex, net);
    const double a = std::fabs(P.y);
    const double an = WrapTurn(-std::atan2(P.x, P.z));
    if (a > 1.01 * bestHeight || (a > 0.99 * bestHeight && an < bestAngle)) {
      best = n;
      bestHeight = a;
      bestAngle = an;
      upper = P.y >= 0.0 ? 1 : 0;
    }
  }
  return best;
}

bool PieceMinWidthAngle(PolyNet* net, int32_t piece, CaliperResult& result) {
  GeomNode list;
  PiecePointList(net, piece, &list);
  ConvexHullOfList(&list);
  // A sweep that runs out of steps is reported through errorCode; the return value is true either
  // way.
  if (!RotatingCalipers(&list, result)) net->errorCode = kNetErrorWalkBound;
  // The node pointers in the result lead into this list, so only its numbers can be used after
  // this point.
  FreeGeomList(&list);
  return true;
}

double PieceHullAngle(PolyNet* net, int32_t piece) {
  GeomNode list;
  PiecePointList(net, piece, &list);
  ConvexHullOfList(&list);
  double cx = 0.0, cy = 0.0;
  HullCentroid(cx, cy, &list);
  uint8_t upper = 0;
  const GeomNode* v = net->pieceOrientation == 4 ? FarthestHullVertex(net, &list, cx, cy)
                                                  : PolarmostHullVertex(net, &list, upper);
  double angle = 0.0;
  if (v != nullptr) {
    // phi describes the way from the chosen vertex to the centroid, and the result is the turn
    // that brings that way onto +y. With the vertex at (1, 0) and the centroid at (0, 0), phi is
    // -pi / 2 and the angle is -pi / 2.
    const double phi = std::atan2(cx - v->point[0], cy - v->point[1]);
    angle = -WrapTurn(-phi);
  }
  FreeGeomList(&list);
  return angle;
}
