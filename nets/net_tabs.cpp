// Glue tabs: which placed edges carry one (every other edge along each
// outline loop, balanced across the two sides of a solid edge when the net
// is shown in pieces or one face alone), the face triangles that carry the
// marks, and the two tab triangles drawn outside each marked edge.
#include "nets/poly_net.h"

namespace {

constexpr float kTabInset = 0.57735026f;      // sides at 60 degrees to the edge
constexpr float kWideTabInset = 1.0355303f;   // sides at 44 degrees
constexpr int32_t kMaxLoopSteps = 3011;

bool IsOpenEdge(const PolyNet* net, int32_t f, int32_t e) { return net->faces[f].placedNeighbour[e] == -1; }

}  // namespace

void ClearEdgeMarks(PolyNet* net) {
  for (int32_t f = 0; f < net->placedCount; ++f) {
    NetFace& face = net->faces[f];
    // A built-in net's outline loops number its pieces again; a procedural
    // net keeps the pieces its unfolding gave.
    if (!net->procedural) face.piece = 0;
    for (int32_t e = 0; e < face.cornerCount2D; ++e) face.tabSide[e] = face.loopMark[e] = 0;
  }
}

bool FindOpenEdge(const PolyNet* net, int32_t& face, int32_t& edge) {
  for (int32_t f = 0; f < net->placedCount; ++f)
    for (int32_t e = 0; e < net->faces[f].cornerCount2D; ++e)
      if (IsOpenEdge(net, f, e) && !net->faces[f].loopMark[e]) {
        face = f;
        edge = e;
        return true;
      }
  return false;
}

bool FindOpenEdgeOfPiece(const PolyNet* net, int32_t& face, int32_t& edge, int32_t piece) {
  for (int32_t f = 0; f < net->placedCount; ++f) {
    if (net->faces[f].piece != piece) continue;
    for (int32_t e = 0; e < net->faces[f].cornerCount2D; ++e)
      if (IsOpenEdge(net, f, e)) {
        face = f;
        edge = e;
        return true;
      }
  }
  return false;
}

bool NextOpenEdge(const PolyNet* net, int32_t& face, int32_t& edge) {
  int32_t f = face;
  int32_t e = NextPlacedCorner(net, f, edge);
  // Turn about the end vertex of the edge, face by face, until an open edge;
  // a well-formed outline meets one before every face has been crossed.
  for (int32_t turn = 0; turn <= net->placedCount; ++turn) {
    if (IsOpenEdge(net, f, e)) {
      face = f;
      edge = e;
      return true;
    }
    const NetFace& current = net->faces[f];
    const int32_t g = current.placedNeighbour[e];
    e = current.placedNeighbourCorner[e];
    f = g;
  }
  return false;
}

bool MarkBoundaryLoop(PolyNet* net, uint16_t loop, uint8_t setPiece) {
  int32_t startFace, startEdge;
  if (!FindOpenEdge(net, startFace, startEdge)) return false;
  auto mark = [&](int32_t f, int32_t e, int32_t position) {
    NetFace& face = net->faces[f];
    face.loopMark[e] = 1;
    if (setPiece) face.piece = static_cast<int16_t>(loop);
    if ((position % 2 == 0) == (net->altTabSides == 0)) face.tabSide[e] = 1;
  };
  mark(startFace, startEdge, 0);
  int32_t f = startFace, e = startEdge;
  for (int32_t step = 1; step <= kMaxLoopSteps; ++step) {
    if (!NextOpenEdge(net, f, e)) break;
    mark(f, e, step);
    if (f == startFace && e == startEdge) break;
  }
  return true;
}

void BalanceTabSide(PolyNet* net, int32_t q, int32_t e) {
  int32_t f, c;
  PlacedCornerToFaceCorner(q, e, f, c, net);
  if (f < 0) return;
  const int32_t n = net->faces[f].solidNeighbour[c];
  if (n < 0) return;
  const int32_t count = net->faces[n].cornerCount3D;
  const int32_t m = (net->faces[f].solidNeighbourCorner[c] + count - 1) % count;
  int32_t g, e2;
  FaceCornerToPlacedCorner(n, m, g, e2, net);
  // The neighbour's side only counts when some placed face shows it.
  if (net->faces[g].solidFace != n) return;
  if (net->faces[q].tabSide[e] == net->faces[g].tabSide[e2]) net->faces[g].tabSide[e2] ^= 1;
}

void AddTriangle(int32_t t, PolyNet* net, int32_t q, int32_t a, int32_t b, int32_t c, uint16_t sub) {
  if (net->triangleCount >= kNetMaxVertices || t < 0 || t >= kNetMaxVertices) {
    net->errorCode = kNetErrorTrianglesFull;
    return;
  }
  const NetFace& face = net->faces[q];
  const int32_t n = face.cornerCount2D;
  NetTriangle& tri = net->triangles[t];
  tri.corners[0] = face.corners2D[a];
  tri.corners[1] = face.corners2D[b];
  tri.corners[2] = face.corners2D[c];
  tri.placedFace = static_cast<int16_t>(q);
  tri.subTriangle = sub;
  tri.group = static_cast<uint16_t>(FaceGroupIndex(q, net));
  tri.piece = static_cast<uint16_t>(face.piece);
  tri.extra = 0;
  tri.sliver = face.sliverPlaced;
  tri.cellTag = face.cellTagPlaced;
  tri.outerEdge[0] = b == (a + 1) % n ? face.tabSide[a] : 0;
  tri.outerEdge[1] = c == (b + 1) % n ? face.tabSide[b] : 0;
  tri.outerEdge[2] = a == (c + 1) % n ? face.tabSide[c] : 0;
  tri.curved = face.curveSlot != -1 ? 1 : 0;
}

void AddTabs(PolyNet* net) {
  const int32_t count = net->triangleCount;
  for (int32_t t = 0; t < count; ++t)
    for (int32_t i = 0; i < 3; ++i) AddTabEdge(net, t, i);
}

void AddTabEdge(PolyNet* net, int32_t t, int32_t i) {
  const NetTriangle& tri = net->triangles[t];
  if (!tri.outerEdge[i]) return;
  const uint32_t bIndex = tri.corners[i], aIndex = tri.corners[(i + 1) % 3];
  const PageVertex& B = net->pageVertices[bIndex];
  const PageVertex& A = net->pageVertices[aIndex];
  const float dx = A.x - B.x, dy = A.y - B.y;
  const float h = net->tabSize;
  const float s = net->wideTabInset == 1 ? kWideTabInset : kTabInset;
  if (net->vertexCount2D + 2 >= kNetMaxVertices) {
    net->errorCode = kNetErrorNoTabVertices;
    return;
  }
  const int32_t p1 = net->vertexCount2D, p2 = p1 + 1;
  net->pageVertices[p1] = {B.x + h * dy + s * h * dx, B.y - h * dx + s * h * dy, {1.0f, 1.0f, 1.0f}};
  net->pageVertices[p2] = {A.x + h * dy - s * h * dx, A.y - h * dx - s * h * dy, {1.0f, 1.0f, 1.0f}};
  net->used2D[p1] = net->used2D[p2] = 1;
  net->vertexCount2D += 2;
  if (net->triangleCount + 2 >= kNetMaxVertices) {
    net->errorCode = kNetErrorTrianglesFull;
    return;
  }
  // The tab carries the placed face of the edge it stands on, so that the
  // lookup reports that face for a point on the tab and the face layout of
  // the export measures the face with its tabs.
  const int32_t face = net->triangles[t].placedFace;
  const uint32_t corners[2][3] = {{bIndex, static_cast<uint32_t>(p1), aIndex},
                                  {static_cast<uint32_t>(p1), static_cast<uint32_t>(p2), aIndex}};
  for (const auto& c : corners) {
    NetTriangle& tab = net->triangles[net->triangleCount];
    for (int32_t k = 0; k < 3; ++k) tab.corners[k] = c[k];
    tab.placedFace = static_cast<int16_t>(face);
    tab.subTriangle = 0xFFFF;
    tab.group = static_cast<uint16_t>(FaceGroupIndex(face, net));
    tab.piece = net->triangles[t].piece;
    tab.extra = 1;
    tab.sliver = 0;
    tab.curved = 0;
    tab.cellTag = -1;
    tab.outerEdge[0] = tab.outerEdge[1] = tab.outerEdge[2] = 0;
    net->triangleCount += 1;
  }
}
