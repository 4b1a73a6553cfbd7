// The cut choice of a procedurally built solid: by the net's cut mode, the
// edges along which the unfolder must not cross (between faces of different
// keys, far neighbours, short or folded edges of slivers), the pairing of
// faces round three-valent vertices, the groups round five-valent vertices,
// and cut lines given as curves of vertex pairs.
#include <cstdlib>
#include <initializer_list>

#include "nets/poly_net.h"

namespace {

// Upper bound on the tags, which are positions in the list of three-valent vertices. It sizes
// every table in Pairing, so a tag must be tested against it before it is used as an index.
constexpr int32_t kTagCount = 20;
constexpr int32_t kDegreeFiveCount = 12;
// Either face holding this key exempts the edge from the limit test, but not from the stricter
// test of a sliver-cut face.
constexpr uint32_t kKeyNeverCut = static_cast<uint32_t>(-101);
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The second addition and modulo bring negative k into 0..n-1: Wrap(-1, 5) is (-1 + 5) % 5 = 4. n
// must not be zero.
int32_t Wrap(int32_t k, int32_t n) { return ((k % n) + n) % n; }

// The casts come before the subtraction because unsigned keys would wrap: 2 - 5 must give 3, not a
// value near 2^32.
int32_t KeyDifference(uint32_t a, uint32_t b) {
  return std::abs(static_cast<int32_t>(a) - static_cast<int32_t>(b));
}

// Modes 1 and 7: edges between faces whose keys differ by more than limit.
void CutByKeyDifference(PolyNet* net, int32_t limit) {
  // A shared edge is visited from both of its faces. CutEdge marks both sides, so one face asking
  // for the cut is enough and a second request changes nothing.
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    for (int32_t k = 0; k < face.cornerCount3D; ++k) {
      const int32_t g = face.solidNeighbour[k];
      if (g < 0) continue;
      const uint32_t mine = face.faceKey, theirs = net->faces[g].faceKey;
      // A sliver-cut face ignores limit and uses 1. In mode 7, keys 2 and 5 differ by 3, which is
      // not more than the limit, so an ordinary face leaves the edge whole while a sliver-cut one
      // cuts it.
      const bool cut = face.sliverCut ? KeyDifference(mine, theirs) > 1
                                      : KeyDifference(mine, theirs) > limit && mine != kKeyNeverCut &&
                                            theirs != kKeyNeverCut;
      if (cut) CutEdge(net, f, k);
    }
  }
}

// Mode 2: per face, the edges to neighbours farther than the mean of the
// nearest and the farthest.
void CutFarNeighbours(PolyNet* net) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    const int32_t n = face.cornerCount3D;
    // Edges without a neighbour keep distance 0 and are left out of nearest and farthest, so they
    // cannot pull the threshold down.
    double distance[kNetMaxCorners] = {};
    double nearest = 99999999.0, farthest = 0.0;
    int32_t same = 0;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t g = face.solidNeighbour[k];
      if (g < 0) continue;
      const double* a = face.facePoint;
      const double* b = net->faces[g].facePoint;
      distance[k] = Vec3Distance({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
      if (distance[k] < nearest) nearest = distance[k];
      if (distance[k] > farthest) farthest = distance[k];
      if (net->faces[g].faceKey == face.faceKey) ++same;
    }
    // A face with at most one edge that does not lead to its own key is left whole: with four
    // corners, three neighbours of the same key are enough to skip it. A missing neighbour counts
    // as not the same.
    if (same >= n - 1) continue;
    // Distances 1.0, 1.2 and 2.0 give a threshold of 1.5, so the third edge is cut. The comparison
    // is strict, so a face whose neighbours are all equally far loses no edge.
    for (int32_t k = 0; k < n; ++k)
      if (face.solidNeighbour[k] >= 0 && distance[k] > (nearest + farthest) * 0.5) CutEdge(net, f, k);
  }
}

// Modes 3 and 4: the shortest edge where the neighbour has another key (every
// such edge of a sliver-cut face); mode 4 only on faces whose longest edge
// is at least four times their shortest.
void CutShortEdges(PolyNet* net, bool slendersOnly) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    const int32_t n = face.cornerCount3D;
    if (n < 1) continue;
    int32_t shortest = 0;
    double shortLength = EdgeLength3D(net, f, 0), longLength = shortLength;
    for (int32_t k = 1; k < n; ++k) {
      const double length = EdgeLength3D(net, f, k);
      // Strict comparison keeps the lowest edge number when several edges tie for shortest.
      if (length < shortLength) {
        shortLength = length;
        shortest = k;
      }
      if (length > longLength) longLength = length;
    }
    // Lengths 4 and 1 pass, because equality with four times the shortest is accepted.
    if (slendersOnly && longLength < 4.0 * shortLength) continue;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t g = face.solidNeighbour[k];
      if (g < 0 || (!face.sliverCut && k != shortest)) continue;
      // When the shortest edge leads to a face of the same key, nothing is cut from this side; the
      // next shortest edge is not tried.
      if (net->faces[g].faceKey != face.faceKey) CutEdge(net, f, k);
    }
  }
}

// Mode 5: on faces whose longest edge is at least four times their
// shortest, the most folded edge.
void CutFoldedEdges(PolyNet* net) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const int32_t n = net->faces[f].cornerCount3D;
    if (n < 1) continue;
    // 2.0 lies above every cosine, so the first edge that has a neighbour becomes the candidate.
    double shortLength = EdgeLength3D(net, f, 0), longLength = shortLength, sharpest = 2.0;
    int32_t folded = -1;
    for (int32_t k = 0; k < n; ++k) {
      const double length = EdgeLength3D(net, f, k);
      if (length < shortLength) shortLength = length;
      if (length > longLength) longLength = length;
      // The test stands after the length updates on purpose: an open edge still counts towards the
      // slenderness of the face but cannot be chosen as the fold.
      if (net->faces[f].solidNeighbour[k] < 0) continue;
      // The value is the dot product of the two unit normals, so a smaller one means a sharper
      // fold: 1 for parallel normals, 0 for a right angle.
      const double fold = EdgeFoldCosine(net, f, k);
      if (fold < sharpest) {
        sharpest = fold;
        folded = k;
      }
    }
    if (folded >= 0 && longLength >= 4.0 * shortLength) CutEdge(net, f, folded);
  }
}

// Working state of one pairing run, indexed by tag except for counters, which goes by position in
// the list of five-valent vertices. Two tags are adjacent when faces carrying them share an edge.
struct Pairing {
  uint32_t paired[kTagCount] = {};
  // Has no initialiser: the caller must fill it with -1, which later steps read as unpaired. Both
  // tags of a pair hold the same pair number.
  int32_t pairOf[kTagCount];
  uint32_t adjacent[kTagCount][kTagCount] = {};
  // Positions of the five-valent vertices met by the faces of a tag. Entries at or beyond
  // listLength are uninitialised, and a vertex met by two faces of the tag is listed twice.
  uint32_t vertexList[kTagCount][kTagCount];
  int32_t listLength[kTagCount] = {};
  // How often the lists of already paired tags name each five-valent vertex, repeats included.
  int32_t counters[kDegreeFiveCount] = {};
};

// Prefers an unpaired tag bordering a paired one, so the pairs grow outward from the first. In the
// first round nothing is paired and the second loop yields tag 0; -1 means that every tag has a
// partner.
int32_t FirstPairableTag(const Pairing& pairing) {
  for (int32_t t = 0; t < kTagCount; ++t) {
    if (pairing.paired[t]) continue;
    for (int32_t u = 0; u < kTagCount; ++u)
      if (pairing.paired[u] && pairing.adjacent[t][u]) return t;
  }
  for (int32_t t = 0; t < kTagCount; ++t)
    if (!pairing.paired[t]) return t;
  return -1;
}

// Joins the chosen tag to the free adjacent tag whose five-valent vertices have been used most. It
// stops at the first tag without a free adjacent tag, and whatever is still unpaired then keeps
// pairOf at -1.
void PairTagsGreedy(Pairing& pairing) {
  int32_t next = 0;
  // Each round pairs two tags, so at most ten rounds.
  for (int32_t t = FirstPairableTag(pairing); t != -1; t = FirstPairableTag(pairing)) {
    int32_t best = -1, bestScore = -1;
    for (int32_t c = 0; c < kTagCount; ++c) {
      if (c == t || pairing.paired[c] || !pairing.adjacent[t][c]) continue;
      // The score is the highest single counter on the candidate's list, not the sum: counters 2,
      // 0 and 1 score 2.
      int32_t score = 0;
      for (int32_t i = 0; i < pairing.listLength[c]; ++i) {
        const uint32_t j = pairing.vertexList[c][i] > 11 ? 11 : pairing.vertexList[c][i];
        if (pairing.counters[j] > score) score = pairing.counters[j];
      }
      // Starting from -1 lets a candidate with score 0 win, as all do in the first round. Ties go
      // to the lowest tag.
      if (score > bestScore) {
        bestScore = score;
        best = c;
      }
    }
    if (best < 0) return;
    pairing.paired[t] = pairing.paired[best] = 1;
    pairing.pairOf[t] = pairing.pairOf[best] = next++;
    for (const int32_t tag : {t, best})
      for (int32_t i = 0; i < pairing.listLength[tag]; ++i) {
        const uint32_t j = pairing.vertexList[tag][i];
        if (j < kDegreeFiveCount) pairing.counters[j] += 1;
      }
  }
}

// Makes up to three cuts for the pair that face f belongs to: the edge towards the partner tag, an
// edge beside it, and one two faces further on. The first face of the pair with an edge to the
// partner does the work; done makes the later ones return.
void CutPairEdges(PolyNet* net, int32_t f, const int32_t pairOf[kTagCount], uint32_t done[kTagCount]) {
  const int32_t t = GetFaceTag(f, net);
  if (t < 0 || t >= kTagCount || pairOf[t] < 0 || done[pairOf[t]]) return;
  const NetFace& face = net->faces[f];
  const int32_t n = face.cornerCount3D;
  const int32_t p = pairOf[t];
  auto tagAcross = [net](int32_t face, int32_t edge) {
    const int32_t g = net->faces[face].solidNeighbour[edge];
    return g < 0 ? -1 : GetFaceTag(g, net);
  };
  int32_t k = -1;
  // Finds the first edge whose far side carries the other tag of the same pair.
  for (int32_t e = 0; e < n && k < 0; ++e) {
    const int32_t other = tagAcross(f, e);
    if (other >= 0 && other < kTagCount && other != t && pairOf[other] == p) k = e;
  }
  if (k < 0) return;
  CutEdge(net, f, k);
  // Set before the walk, so a pair whose walk breaks off below keeps the cuts it has and is not
  // started again from another face.
  done[p] = 1;
  const int32_t k2 = Wrap(k + 1, n);
  int32_t g = -1, e = -1, h = -1, e2 = -1;
  // The walk goes forward if the edge after k leads to a face of the same tag, otherwise backward
  // through the edge before k. With neither, the pair keeps its single cut. Both branches are
  // mirror images, with the signs of all steps swapped.
  if (tagAcross(f, k2) != t) {
    const int32_t k3 = Wrap(k - 1, n);
    if (tagAcross(f, k3) != t) return;
    CutEdge(net, f, k3);
    if (!EdgeNeighbour(f, k3, g, e, net)) return;
    if (!EdgeNeighbour(g, Wrap(e - 1, net->faces[g].cornerCount3D), h, e2, net)) return;
    CutEdge(net, h, Wrap(e2 - 2, net->faces[h].cornerCount3D));
    return;
  }
  CutEdge(net, f, k2);
  if (!EdgeNeighbour(f, k2, g, e, net)) return;
  // From the edge where the walk entered g it steps one edge on and crosses into h. The last cut
  // lies two edges past the entry: entering a five-cornered h at edge 4 cuts edge (4 + 2) % 5 = 1.
  if (!EdgeNeighbour(g, Wrap(e + 1, net->faces[g].cornerCount3D), h, e2, net)) return;
  CutEdge(net, h, Wrap(e2 + 2, net->faces[h].cornerCount3D));
}

// The first `wanted` vertices, in index order, met by exactly `degree`
// faces; the count found.
int32_t VerticesOfDegree(const PolyNet* net, int32_t degree, int32_t wanted, uint32_t* out) {
  int32_t count = 0;
  const int32_t last = MaxVertex3DIndex(net);
  // Stopping at wanted keeps the writes inside out, which must have room for that many entries.
  for (int32_t v = 0; v <= last && v < kNetMaxVertices && count < wanted; ++v)
    if (net->useCount3D[v] == degree) out[count++] = static_cast<uint32_t>(v);
  return count;
}

int32_t PositionIn(const uint32_t* list, int32_t count, uint32_t v) {
  for (int32_t i = 0; i < count; ++i)
    if (list[i] == v) return i;
  return -1;
}

}  // namespace

// LinkSolidFaces calls this last, because the strategies read the finished neighbour links and
// vertex use counts. A mode without a case leaves the cut flags as they are.
void ChooseCutEdges(PolyNet* net) {
  switch (net->cutMode) {
    case 1: CutByKeyDifference(net, 1); break;
    case 2: CutFarNeighbours(net); break;
    case 3: CutShortEdges(net, false); break;
    case 4: CutShortEdges(net, true); break;
    case 5: CutFoldedEdges(net); break;
    case 7: CutByKeyDifference(net, 3); break;
    case 8: CutByFacePairs(net); break;
    case 9: GroupAroundDegree5(net); break;
    default: break;
  }
}

// The steps depend on each other: faces are tagged by three-valent vertex, tags are linked through
// shared edges, the links drive the pairing, and the pair numbers then give both the groups and
// the cuts.
void CutByFacePairs(PolyNet* net) {
  uint32_t three[kTagCount], five[kDegreeFiveCount];
  const int32_t threes = VerticesOfDegree(net, 3, kTagCount, three);
  const int32_t fives = VerticesOfDegree(net, 5, kDegreeFiveCount, five);
  Pairing pairing;
  for (int32_t t = 0; t < kTagCount; ++t) pairing.pairOf[t] = -1;
  // Clears tags of earlier use, so a face without a listed vertex reads as out of range in the
  // tests below.
  FillFaceTags(kNone, net);
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    int32_t tag = -1;
    // The first listed corner decides, so a face touching two three-valent vertices takes the tag
    // of the one that comes earlier in its corner order.
    for (int32_t k = 0; k < face.cornerCount3D && tag < 0; ++k) tag = PositionIn(three, threes, face.corners3D[k]);
    if (tag < 0) continue;
    SetFaceTag(f, static_cast<uint32_t>(tag), net);
    for (int32_t k = 0; k < face.cornerCount3D; ++k) {
      const int32_t j = PositionIn(five, fives, face.corners3D[k]);
      if (j >= 0 && pairing.listLength[tag] < kTagCount)
        pairing.vertexList[tag][pairing.listLength[tag]++] = static_cast<uint32_t>(j);
    }
  }
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const int32_t t = GetFaceTag(f, net);
    for (int32_t k = 0; k < net->faces[f].cornerCount3D && t >= 0 && t < kTagCount; ++k) {
      const int32_t g = net->faces[f].solidNeighbour[k];
      const int32_t u = g < 0 ? -1 : GetFaceTag(g, net);
      // Written both ways, since the pairing looks up adjacency from either tag.
      if (u >= 0 && u < kTagCount && u != t) pairing.adjacent[t][u] = pairing.adjacent[u][t] = 1;
    }
  }
  PairTagsGreedy(pairing);
  // A face whose tag found no pair gets group 0, which no piece takes.
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const int32_t t = GetFaceTag(f, net);
    const int32_t pair = t >= 0 && t < kTagCount ? pairing.pairOf[t] : -1;
    // Pair numbers start at 0, so pairs 0..9 become groups 1..10 and -1 becomes 0.
    net->faces[f].group = static_cast<int16_t>(pair + 1);
  }
  // Indexed by pair number, not by tag, and shared by all the calls so that a pair is cut once.
  uint32_t done[kTagCount] = {};
  for (int32_t f = 0; f < net->faceCount; ++f) CutPairEdges(net, f, pairing.pairOf, done);
}

// Sets groups and cuts nothing. A face with two listed corners ends in the group of the later one,
// and a face with none keeps the group it had.
void GroupAroundDegree5(PolyNet* net) {
  uint32_t five[kDegreeFiveCount];
  const int32_t fives = VerticesOfDegree(net, 5, kDegreeFiveCount, five);
  for (int32_t f = 0; f < net->faceCount; ++f) {
    NetFace& face = net->faces[f];
    for (int32_t k = 0; k < face.cornerCount3D; ++k) {
      const int32_t j = PositionIn(five, fives, face.corners3D[k]);
      if (j >= 0) face.group = static_cast<int16_t>(j + 1);
    }
  }
}

void MarkEdgesFromLists(const GeomNode* pointList, const GeomNode* curveList, PolyNet* net) {
  // The point list serves only as a condition here; the points themselves are reached through the
  // two references of each curve node.
  if (pointList == nullptr || curveList == nullptr || net == nullptr || net->faceCount < 1) return;
  if (IsGeomListEmpty(pointList) || IsGeomListEmpty(curveList)) return;
  for (const GeomNode* n = FirstGeomNode(curveList); !n->isHead; n = n->next) MarkEdgesFromList(n, net);
}

void MarkEdgesFromList(const GeomNode* segment, PolyNet* net) {
  if (segment->refA == nullptr || segment->refB == nullptr || net->faceCount < 1) return;
  // The keys of the two referenced points are used directly as 3D vertex numbers.
  const uint32_t a = static_cast<uint32_t>(segment->refA->key), b = static_cast<uint32_t>(segment->refB->key);
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    const int32_t n = face.cornerCount3D;
    int32_t edge = -1;
    for (int32_t k = 0; k < n; ++k) {
      // Edge k runs from corner k to k + 1, so b after a gives edge k and b before a gives edge k
      // - 1. With five corners, a at 0 and b at 4 give edge 4.
      if (face.corners3D[k] != a) continue;
      if (face.corners3D[Wrap(k + 1, n)] == b) edge = k;
      else if (face.corners3D[Wrap(k - 1, n)] == b) edge = Wrap(k - 1, n);
      break;
    }
    if (edge < 0) continue;
    CutEdge(net, f, edge);
    // Curve marks go on this face's side alone, while the cut above is set on both sides. The
    // return below ends the search at the first face holding the edge.
    MarkEdgeSide(net, f, edge, segment->segFirst != 0, segment->segLast != 0, segment->segMiddle != 0);
    // A later segment that cuts this preceding edge removes the mark again, because CutEdge clears
    // the join bits.
    if (segment->segFirst) SetEdgeBits(net, f, Wrap(edge - 1, n), kEdgeJoinLast);
    return;
  }
}
