// The net record's lifecycle and the primitives every builder, the pipeline
// and the exports change a net through: 2D and 3D vertices, faces and
// placed faces, corner mappings, tags, layers and the fit into the page.
#include "nets/poly_net.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/memory.h"

namespace {

// The blocks are sized for the full capacity of kNetMaxVertices and kNetMaxFaces, not for one
// shape's counts, so a vertex index below kNetMaxVertices fits whatever the caller asked for.
constexpr int32_t kVertices2DBytes = kNetMaxVertices * 2 * static_cast<int32_t>(sizeof(double));
constexpr int32_t kVertices3DBytes = kNetMaxVertices * 3 * static_cast<int32_t>(sizeof(double));
constexpr int32_t kFaceListBytes = kNetMaxFaces * kNetMaxCorners * static_cast<int32_t>(sizeof(uint16_t));

// The tolerance under which a 2D point reuses a vertex of its piece, by the
// shape's family, as the single-precision value widened.
double NetVertexTolerance(int32_t shape) {
  // Widened to double, 0.002f is slightly more than the literal 0.002 that AddVertex3D uses, so
  // the 2D and 3D tolerances are not bit-equal.
  float t = 0.002f;
  if (IsPointSetShape(shape) || IsDualShape(shape)) t = 1e-6f;
  // Tested last, so the pair families' tolerance wins over the two assigned above it.
  if (IsPairFirstShape(shape) || IsPairSecondShape(shape)) t = 1e-7f;
  return static_cast<double>(t);
}

// Puts both the solid and the placed half of a slot back to "none": -1 for links and indices,
// 0xFFFFFFFF for corners. The tag, key, point, sliverCut and placed box are left as they are;
// AddFace rewrites the key, point and sliverCut, and PlacedFaceBounds the box.
void ResetFace(NetFace& face) {
  for (int32_t k = 0; k < kNetMaxCorners; ++k) {
    face.placedNeighbour[k] = face.placedNeighbourCorner[k] = -1;
    face.solidNeighbour[k] = face.solidNeighbourCorner[k] = -1;
    face.corners2D[k] = face.corners3D[k] = 0xFFFFFFFFu;
    face.edgeFlags[k] = 0;
    face.tabSide[k] = 0;
    face.loopMark[k] = 0;
  }
  face.cornerCount2D = face.cornerCount3D = 0;
  face.solidFace = face.cornerOffset = face.placedFace = -1;
  face.preferredStart = 0;
  face.extraVertex = face.curveSlot = -1;
  face.sliver = face.sliverPlaced = face.excluded = 0;
  face.cellTagPlaced = face.cellTag = -1;
  face.piece = 0;
  face.group = -1;
  face.generation = -1;
  face.isPlaced = 0;
}

}  // namespace

// Clearing the record also drops its array pointers, so arrays the net owns must be released with
// FreeNetArrays first. Afterwards ownsArrays is 0, which makes a FreeNetArrays call on the fresh
// net return at once.
void InitNet(PolyNet* net) {
  if (net == nullptr) return;
  // A fresh block holds no numbers at all; clearing it first means nothing
  // of it is ever read uninitialised.
  std::memset(static_cast<void*>(net), 0, sizeof(PolyNet));
  net->selectedFace = net->selectedFaceAtBuild = -1;
  for (int64_t& handle : net->arrayHandles) handle = -1;
  net->shapeId = -1;
  net->referenceFace = -1;
  net->buildKey.projection = kNetKeyInvalid;
}

// Replaces the arrays the net owns with new ones of full capacity. The unnamed vertex count is
// ignored, and maxFaces only limits how many faces have their links cleared. If one block fails,
// the others are released too and the result is false.
bool AllocNetArrays(PolyNet* net, BufferProcs* bufferProcs, int32_t, int32_t maxFaces) {
  FreeNetArrays(net, bufferProcs);
  net->vertices2D = static_cast<double(*)[2]>(AllocBlock(kVertices2DBytes, &net->arrayHandles[0], bufferProcs));
  net->vertices3D = static_cast<double(*)[3]>(AllocBlock(kVertices3DBytes, &net->arrayHandles[1], bufferProcs));
  net->faceList2D = static_cast<uint16_t*>(AllocBlock(kFaceListBytes, &net->arrayHandles[2], bufferProcs));
  net->faceList3D = static_cast<uint16_t*>(AllocBlock(kFaceListBytes, &net->arrayHandles[3], bufferProcs));
  // Set before the null check because FreeNetArrays does nothing for a net that owns no arrays;
  // the failure path below relies on it to release the blocks that did succeed.
  net->ownsArrays = 1;
  net->tableUnfolded = 0;
  ClearNetCounts(net);
  ClearPlacedLinks(net, maxFaces);
  ClearSolidLinks(net, maxFaces);
  if (net->vertices2D == nullptr || net->vertices3D == nullptr || net->faceList2D == nullptr ||
      net->faceList3D == nullptr) {
    FreeNetArrays(net, bufferProcs);
    return false;
  }
  return true;
}

// Releases only what the net owns. A net pointing at borrowed tables keeps its pointers, and a
// second call does nothing because the first one clears ownsArrays.
void FreeNetArrays(PolyNet* net, BufferProcs* bufferProcs) {
  if (net == nullptr || !net->ownsArrays) return;
  FreeBlock(&net->vertices2D, &net->arrayHandles[0], bufferProcs);
  FreeBlock(&net->vertices3D, &net->arrayHandles[1], bufferProcs);
  FreeBlock(&net->faceList2D, &net->arrayHandles[2], bufferProcs);
  FreeBlock(&net->faceList3D, &net->arrayHandles[3], bufferProcs);
  net->tableUnfolded = 0;
  net->ownsArrays = 0;
}

// Resets every triangle slot, not just those below triangleCount, and with them the 2D vertices'
// used marks and 3D links. FindOrAddNetVertex goes by the used marks rather than by vertexCount2D,
// so clearing the count alone would leave old vertices to be matched.
void ClearTriangles(PolyNet* net) {
  for (NetTriangle& t : net->triangles) {
    t.placedFace = -1;
    t.subTriangle = 0xFFFF;
    // TriangleGroupDiffers reads this as a signed 16-bit value, where 0xFFFF is -1, that is, no
    // group.
    t.group = 0xFFFF;
    t.piece = 0;
    t.extra = 0;
    t.curved = 0;
    t.cellTag = -1;
  }
  net->triangleCount = 0;
  net->vertexCount2D = 0;
  std::memset(net->used2D, 0, sizeof(net->used2D));
  for (int16_t& v : net->vertex3DOf2D) v = -1;
}

// Prepares the net for another build while keeping its arrays. vertexCount3D, the face tags and
// the options other than skipOverlapTest also survive, so a builder that needs them cleared must
// do it separately.
void ResetNet(PolyNet* net) {
  net->referenceFace = -1;
  net->faceCount = 0;
  net->placedCount = 0;
  net->tableUnfolded = 0;
  net->skipOverlapTest = 0;
  // The tab and loop marks too: a build without tabs never reads the marks
  // of an earlier one.
  for (NetFace& face : net->faces) ResetFace(face);
  for (uint16_t& cluster : net->groupCluster) cluster = 0xFFFF;
  for (auto& pieces : net->clusterPieces) pieces[0] = pieces[1] = 0xFFFF;
  net->discCount = 0;
  ClearTriangles(net);
  // Page vertices that no face of the new build reaches show no direction
  // of an earlier one.
  for (PageVertex& v : net->pageVertices) v = {0.0f, 0.0f, {0.0f, 0.0f, 0.0f}};
  std::memset(net->useCount2D, 0, sizeof(net->useCount2D));
  std::memset(net->useCount3D, 0, sizeof(net->useCount3D));
  std::memset(net->pieceOf2D, 0, sizeof(net->pieceOf2D));
}

// An n above the capacity is cut to kNetMaxFaces, and zero or less clears nothing.
void ClearPlacedLinks(PolyNet* net, int32_t n) {
  for (int32_t f = 0; f < n && f < kNetMaxFaces; ++f)
    for (int32_t k = 0; k < kNetMaxCorners; ++k) net->faces[f].placedNeighbour[k] = net->faces[f].placedNeighbourCorner[k] = -1;
}

void ClearSolidLinks(PolyNet* net, int32_t n) {
  for (int32_t f = 0; f < n && f < kNetMaxFaces; ++f)
    for (int32_t k = 0; k < kNetMaxCorners; ++k) net->faces[f].solidNeighbour[k] = net->faces[f].solidNeighbourCorner[k] = -1;
  // The use counts are cleared for the whole vertex table, however small n is.
  std::memset(net->useCount3D, 0, sizeof(net->useCount3D));
}

// Sets the counts to zero without erasing records. The used2D marks stay set as well, so 2D slots
// become free again only through ClearTriangles or MarkUsedNetVertices.
void ClearNetCounts(PolyNet* net) {
  if (net == nullptr) return;
  net->faceCount = net->vertexCount3D = net->placedCount = net->vertexCount2D = net->triangleCount = 0;
}

// Puts the build options back to their defaults. It releases the owned arrays first, so it has to
// run before AllocNetArrays; called afterwards it would take the new arrays away.
void ResetNetOptions(PolyNet* net, BufferProcs* bufferProcs) {
  FreeNetArrays(net, bufferProcs);
  net->referenceFace = -1;
  net->tableVertexMap = nullptr;
  net->mirrorXY = 0;
  // On by default, so with mirrorXY off GetVertex3DMirrored returns a vertex with its x negated.
  net->mirrorX = 1;
  net->altTabSides = 0;
  net->mapVariant = 1;
  net->wideTabInset = 0;
  net->procedural = 0;
  net->depthFirstGrow = net->skipOverlapTest = net->exportFlip = 0;
  net->cornerTriangles = 0;
  net->curvedFaces = net->uvSurface = 0;
  net->pageScale = 1.0;
  net->sweepBoxFilter = 1;
  net->sectorMapped = 0;
  net->fixedExtents = 0;
  net->tableFaceLayers = nullptr;
  net->statusIsPiece = net->statusIsLayer = net->statusAsHole = 0;
  net->pieceOrientation = 0;
  net->relinkPieces = 0;
  net->cutMode = 0;
  net->preferStartMarks = 0;
  net->pairFirstMember = 0;
  // The order is min x, max x, min y, max y. Each minimum starts above its maximum, so the
  // rectangle is empty until real values are stored; FitNetToFrame reads it only while
  // fixedExtents is set.
  net->fixedExtentsRect[0] = 999.0f;
  net->fixedExtentsRect[1] = -999.0f;
  net->fixedExtentsRect[2] = 999.0f;
  net->fixedExtentsRect[3] = -999.0f;
  net->anchors[0] = -1;
  net->facesPerPiece = 10;
}

// Sets a page one unit wide and aspect units high and drops the 2D vertex and triangle counts,
// while the solid's faces and 3D vertices stay.
void SetNetParams(PolyNet* net, float aspect, float tabSize) {
  if (net == nullptr) return;
  net->pageRect[0] = 0.0f;
  net->pageRect[1] = 1.0f;
  net->pageRect[2] = 0.0f;
  net->pageRect[3] = aspect;
  net->tabSize = tabSize;
  net->triangleCount = 0;
  net->vertexCount2D = 0;
  net->netExtents[0] = 0.0f;
  net->netExtents[1] = 1.0f;
  net->netExtents[2] = 0.0f;
  net->netExtents[3] = 1.0f;
  net->fitScale = 1.0f;
  net->sectorMapped = 0;
  net->discCount = 0;
  for (int32_t& disc : net->groupDisc) disc = -1;
  for (auto& pair : net->clusterDiscs) pair[0] = pair[1] = -1;
  net->pageCentre[0] = 0.5f;
  net->pageCentre[1] = aspect / 2.0f;
  // Row k - 1 holds i modulo k, so the corner after the last wraps round without a division. For a
  // triangle, row 2 gives 0 at index 3 and 1 at index 4.
  for (int32_t k = 1; k <= kNetMaxCorners; ++k)
    for (int32_t i = 0; i < 22; ++i) net->nextCornerTable[k - 1][i] = i % k;
  net->errorCode = kNetErrorNone;
  net->buildKey = {kNetKeyInvalid, -1.0f, -1.0f, 0, 0.0f, 0, 0};
}

// ---- 2D net vertices ----------------------------------------------------------

int32_t FindOrAddNetVertex(PolyNet* net, const NetVertexRecord& record) {
  const double t = NetVertexTolerance(net->shapeId);
  const double t2 = t * t;
  for (int32_t v = 0; v < kNetMaxVertices; ++v) {
    // Only vertices of the same piece are merged. Points of two pieces that happen to coincide
    // must stay separate, or the pieces would share a vertex.
    if (!net->used2D[v] || net->pieceOf2D[v] != record.piece || net->vertices2D == nullptr) continue;
    const double dx = net->vertices2D[v][0] - record.x, dy = net->vertices2D[v][1] - record.y;
    // The first slot within the tolerance is taken, not the nearest one. With the default
    // tolerance a point 0.0019 away reuses the vertex and one 0.0021 away gets its own.
    if (dx * dx + dy * dy < t2) return v;
  }
  // A net without tables of its own takes no new vertex.
  if (net->ownsArrays) {
    int32_t slot = net->nextFree2D;
    // Goes round the table once from the last slot handed out, wrapping at the end, so slots freed
    // at lower indices are found before the table is declared full.
    for (int32_t step = 0; step < kNetMaxVertices; ++step, slot = (slot + 1) % kNetMaxVertices) {
      if (net->used2D[slot]) continue;
      net->nextFree2D = static_cast<int16_t>(slot);
      NetVertexRecord stored = record;
      SetNetVertexRecord(slot, stored, net);
      return slot;
    }
  }
  // Reached when every slot is used and also when the net does not own its arrays, so the error
  // code does not tell the two apart.
  net->errorCode = kNetErrorVertices2DFull;
  return -1;
}

// On a bad index or a missing table x and y keep their former values, so the caller must
// initialise them or check errorCode.
void GetNetVertex(int32_t i, PolyNet* net, double& x, double& y) {
  if (i < 0 || i >= kNetMaxVertices || net->vertices2D == nullptr) {
    net->errorCode = kNetErrorVertexIndex;
    return;
  }
  x = net->vertices2D[i][0];
  y = net->vertices2D[i][1];
}

// Unlike GetNetVertex this sets no error code: a bad index yields a record whose indices are -1. A
// free slot is still read, and record.used tells whether its values mean anything.
void GetNetVertexRecord(int32_t i, NetVertexRecord& record, const PolyNet* net) {
  if (i < 0 || i >= kNetMaxVertices) {
    record = {0.0, 0.0, -1, -1, -1, 0, 0};
    return;
  }
  record.x = net->vertices2D != nullptr ? net->vertices2D[i][0] : 0.0;
  record.y = net->vertices2D != nullptr ? net->vertices2D[i][1] : 0.0;
  record.vertex3D = net->vertex3DOf2D[i];
  record.piece = net->pieceOf2D[i];
  record.index = i;
  record.used = net->used2D[i];
}

// Marks the slot used whatever record.used says, and silently ignores a bad index or a net without
// its own arrays. The 3D index and the piece are narrowed to 16 bits, which keeps -1 intact.
void SetNetVertexRecord(int32_t i, const NetVertexRecord& record, PolyNet* net) {
  if (i < 0 || i >= kNetMaxVertices || !net->ownsArrays) return;
  net->vertices2D[i][0] = record.x;
  net->vertices2D[i][1] = record.y;
  net->vertex3DOf2D[i] = static_cast<int16_t>(record.vertex3D);
  net->pieceOf2D[i] = static_cast<int16_t>(record.piece);
  net->used2D[i] = 1;
}

int32_t FirstUsedNetVertex(const PolyNet* net) {
  for (int32_t v = 0; v < kNetMaxVertices; ++v)
    if (net->used2D[v]) return v;
  return -1;
}

// Returns 0 for a net with no used vertex, the same as when vertex 0 is the only one;
// FirstUsedNetVertex returns -1 and can tell them apart.
int32_t MaxUsedNetVertex(const PolyNet* net) {
  for (int32_t v = kNetMaxVertices - 1; v >= 0; --v)
    if (net->used2D[v]) return v;
  return 0;
}

Vec2 GetPageVertexXY(int32_t i, const PolyNet* net) {
  if (i < 0 || i >= kNetMaxVertices) return {0.0, 0.0};
  return {net->pageVertices[i].x, net->pageVertices[i].y};
}

int32_t MaxNetVertexIndex(const PolyNet* net) {
  if (net->faceCount < 1) return -1;
  int32_t best = -1;
  for (int32_t f = 0; f < net->faceCount; ++f)
    for (int32_t c = 0; c < net->faces[f].cornerCount3D; ++c) {
      int32_t p, pc;
      FaceCornerToPlacedCorner(f, c, p, pc, net);
      // An empty corner, 0xFFFFFFFF, becomes -1 here and so can never raise the maximum.
      const int32_t v = static_cast<int32_t>(net->faces[p].corners2D[pc]);
      if (v > best) best = v;
    }
  return best;
}

// ---- 3D vertices -----------------------------------------------------------------

int32_t FindVertex3D(const PolyNet* net, const Vec3& point, double tolerance) {
  // The comparison below is strict, so a tolerance of 0 matches nothing, not even an identical
  // point. FindOrAddVertex3D with tolerance 0 therefore appends every time.
  const double t2 = tolerance * tolerance;
  for (int32_t v = 0; v < net->vertexCount3D; ++v) {
    const double* q = net->vertices3D[v];
    const double dx = q[0] - point.x, dy = q[1] - point.y, dz = q[2] - point.z;
    if (dx * dx + dy * dy + dz * dz < t2) return v;
  }
  return -1;
}

int32_t FindOrAddVertex3D(PolyNet* net, const Vec3& point, double tolerance, int32_t& added) {
  added = 0;
  const int32_t found = FindVertex3D(net, point, tolerance);
  if (found >= 0) return found;
  // Only the append needs owned arrays and room. The search above works on a borrowed table too,
  // so a known point is still found there without an error.
  if (net->vertexCount3D >= kNetMaxVertices || !net->ownsArrays) {
    net->errorCode = kNetErrorVertices3DFull;
    return -1;
  }
  const int32_t v = net->vertexCount3D++;
  net->vertices3D[v][0] = point.x;
  net->vertices3D[v][1] = point.y;
  net->vertices3D[v][2] = point.z;
  added = 1;
  return v;
}

// May return -1 when the table is full, which must not be stored as a corner: converted to
// uint32_t it is the empty-corner mark.
int32_t AddVertex3D(PolyNet* net, const Vec3& point) {
  int32_t added;
  return FindOrAddVertex3D(net, point, 0.002, added);
}

// Makes no check of its own: i must be a valid vertex index and the 3D table must exist.
Vec3 GetVertex3D(int32_t i, const PolyNet* net) {
  const double* v = net->vertices3D[i];
  return {v[0], v[1], v[2]};
}

// mirrorXY negates x and y, which is half a turn about the z axis, and mirrorX negates x. With
// both set the two changes of x cancel and only y flips: (1, 2, 3) becomes (1, -2, 3).
Vec3 GetVertex3DMirrored(int32_t i, const PolyNet* net) {
  const double sa = net->mirrorXY ? -1.0 : 1.0;
  const double sb = net->mirrorX ? -1.0 : 1.0;
  const Vec3 v = GetVertex3D(i, net);
  return {v.x * sa * sb, v.y * sa, v.z};
}

void TranslateVertices3D(PolyNet* net, const Vec3& v) {
  // Borrowed tables are left unmoved, since writing to them would change the data for their other
  // users.
  if (!net->ownsArrays) return;
  for (int32_t i = 0; i < net->vertexCount3D; ++i) {
    net->vertices3D[i][0] += v.x;
    net->vertices3D[i][1] += v.y;
    net->vertices3D[i][2] += v.z;
  }
}

int32_t MaxVertex3DIndex(const PolyNet* net) {
  int32_t best = -1;
  for (int32_t f = 0; f < net->faceCount; ++f)
    for (int32_t c = 0; c < net->faces[f].cornerCount3D; ++c)
      if (static_cast<int32_t>(net->faces[f].corners3D[c]) > best) best = static_cast<int32_t>(net->faces[f].corners3D[c]);
  return best;
}

// ---- Faces -------------------------------------------------------------------------

void InitFaceSpec(FaceSpec& spec) {
  // These defaults alone do not make a face: AddFace ignores a spec until corners and cornerCount
  // are set. Leaving allowDuplicate at 0 asks for the duplicate check and for relinking after the
  // face is added.
  spec.corners = nullptr;
  spec.cornerCount = 0;
  spec.cutEdgeA = spec.cutEdgeB = -1;
  spec.allowDuplicate = 0;
  spec.mode = 0;
  spec.group = -1;
  spec.key = 0xFFFFFFFFu;
  spec.sliver = spec.sliverCut = 0;
  spec.cellTag = -1;
  spec.point[0] = spec.point[1] = spec.point[2] = 0.0;
}

// Two faces are the same if their corners agree in the same cyclic order from some start. So 1 2 0
// duplicates 0 1 2, but 0 2 1 does not, because it is the same triangle turned the other way.
bool IsDuplicateFace(const PolyNet* net, const uint32_t* corners, int32_t count) {
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    if (face.cornerCount3D != count) continue;
    for (int32_t start = 0; start < count; ++start) {
      bool same = true;
      for (int32_t k = 0; k < count && same; ++k) same = face.corners3D[(start + k) % count] == corners[k];
      if (same) return true;
    }
  }
  return false;
}

// Appends one solid face. A refused face leaves the face table unchanged and sets errorCode,
// except for a null or empty spec, which is ignored silently. Success does not clear errorCode, so
// an earlier error remains visible.
void AddFace(PolyNet* net, FaceSpec* spec) {
  if (net == nullptr || spec == nullptr || spec->cornerCount < 1 || spec->corners == nullptr) return;
  const int32_t given = spec->cornerCount;
  int32_t count = given;
  if (!spec->allowDuplicate && IsDuplicateFace(net, spec->corners, count)) {
    net->errorCode = kNetErrorDuplicateFace;
    return;
  }
  // The last corner is compared with the first as well. A single corner is its own successor and
  // is always refused here, while two different corners pass.
  for (int32_t i = 0; i < count; ++i)
    if (spec->corners[i] == spec->corners[(i + 1) % count]) {
      net->errorCode = kNetErrorRepeatedCorner;
      return;
    }
  if (net->faceCount >= kNetMaxFaces) {
    net->errorCode = kNetErrorFacesFull;
    return;
  }
  count = count < 3 ? 3 : (count > kNetMaxCorners ? kNetMaxCorners : count);
  // The adjusted count is written back, so a caller that reuses its spec finds 3 where it had set
  // 2.
  spec->cornerCount = count;
  const int32_t f = net->faceCount;
  NetFace& face = net->faces[f];
  face.cornerCount3D = count;
  for (int32_t k = 0; k < count; ++k) {
    // A spec of two corners repeats its last one.
    face.corners3D[k] = spec->corners[k < given ? k : given - 1];
    face.solidNeighbour[k] = face.solidNeighbourCorner[k] = -1;
    face.edgeFlags[k] = 0;
  }
  // The cuts follow the loop because it resets the face's edge flags and links.
  CutEdge(net, f, spec->cutEdgeA);
  CutEdge(net, f, spec->cutEdgeB);
  face.piece = 0;
  face.group = static_cast<int16_t>(spec->group);
  face.excluded = 0;
  face.isPlaced = 0;
  face.extraVertex = -1;
  face.curveSlot = -1;
  face.faceKey = spec->key;
  for (int32_t i = 0; i < 3; ++i) face.facePoint[i] = spec->point[i];
  face.sliver = spec->sliver;
  face.sliverCut = spec->sliverCut;
  face.cellTag = spec->cellTag;
  net->faceCount += 1;
  // With allowDuplicate set, neither the geometry nor the links are updated here, which spares a
  // builder of many faces a full relink for each one.
  if (!spec->allowDuplicate) {
    ComputeFaceGeometry(net);
    LinkSolidFaces(net);
  }
  // Mode 1 expects one more index right behind the corners: for a triangle, corners[3]. It is kept
  // as the extra vertex only if it is not already a corner of the face; otherwise extraVertex
  // stays -1.
  if (spec->mode == 1) {
    const uint32_t extra = spec->corners[count];
    bool corner = false;
    for (int32_t k = 0; k < count; ++k) corner = corner || face.corners3D[k] == extra;
    if (!corner) face.extraVertex = static_cast<int32_t>(extra);
  }
}

// Convenience form of AddFace; note that cutEdgeB comes after group. The sliver marks, cell tag
// and point keep InitFaceSpec's defaults, and the count AddFace may change is that of the local
// spec.
void AddFaceArgs(PolyNet* net, const uint32_t* corners, int32_t count, int32_t cutEdgeA, uint8_t allowDuplicate,
                 int32_t mode, int32_t group, int32_t cutEdgeB, uint32_t key) {
  FaceSpec spec;
  InitFaceSpec(spec);
  spec.corners = corners;
  spec.cornerCount = count;
  spec.cutEdgeA = cutEdgeA;
  spec.allowDuplicate = allowDuplicate;
  spec.mode = mode;
  spec.group = group;
  spec.cutEdgeB = cutEdgeB;
  spec.key = key;
  AddFace(net, &spec);
}

// Appends a placed face, or with useIndex rewrites slot index and leaves placedCount alone.
// Returns the slot or -1; too few corners give -1 without an error code, a slot out of range sets
// one.
int32_t AddPlacedFace(PolyNet* net, const uint32_t* corners2D, int32_t count, bool useIndex, int32_t index) {
  // A face needs three corners from its caller.
  if (count < 3 || corners2D == nullptr) return -1;
  const int32_t p = useIndex ? index : net->placedCount;
  if (p < 0 || p >= kNetMaxFaces) {
    net->errorCode = kNetErrorPlacedFull;
    return -1;
  }
  if (count > kNetMaxCorners) count = kNetMaxCorners;
  // The slot is shared: its 2D fields describe placed face p and its 3D fields solid face p, which
  // need not be the same face. solidFace and cornerOffset connect the two numberings.
  NetFace& face = net->faces[p];
  face.cornerCount2D = count;
  for (int32_t k = 0; k < count; ++k) {
    face.corners2D[k] = corners2D[k];
    face.placedNeighbour[k] = face.placedNeighbourCorner[k] = -1;
  }
  face.piece = 0;
  if (!useIndex) net->placedCount += 1;
  LinkPlacedFace(net, p);
  PlacedFaceBounds(net, p);
  return p;
}

// The list stores each face as its corner indices plus one, ended by a zero. For 1 2 3 0 4 5 6 0
// and n = 1, one zero is skipped and the result is corners 3, 4, 5 with a count of 3. The list
// must hold at least n zeros, as the skip has no other end.
int32_t DecodeFaceCorners(int32_t n, const uint16_t* list, uint32_t out[kNetMaxCorners]) {
  for (int32_t k = 0; k < kNetMaxCorners; ++k) out[k] = 0xFFFFFFFFu;
  if (list == nullptr || n < 0) return 0;
  int32_t pos = 0;
  for (int32_t seen = 0; seen < n; ++pos)
    if (list[pos] == 0) ++seen;
  for (int32_t k = 0; k < kNetMaxCorners; ++k) {
    const int16_t entry = static_cast<int16_t>(list[pos + k]);
    if (entry == 0) return k;
    out[k] = static_cast<uint32_t>(entry - 1);
  }
  return kNetMaxCorners;
}

// count2D is only ever raised, to one more than the highest index seen: corners 3, 4, 5 lift it
// from 0 to 6. Start it at 0 and decode every face to get the vertex count. For n past the last
// face, out is left untouched.
int32_t DecodeFaceList(int32_t n, PolyNet* net, uint32_t out[kNetMaxCorners], int32_t& count2D) {
  if (n > net->faceCount - 1) return 0;
  const int32_t corners = DecodeFaceCorners(n, net->faceList2D, out);
  for (int32_t k = 0; k < corners; ++k)
    if (static_cast<int32_t>(out[k]) + 1 > count2D) count2D = static_cast<int32_t>(out[k]) + 1;
  return corners;
}

void PlacedCornerToFaceCorner(int32_t placedFace, int32_t corner, int32_t& face, int32_t& faceCorner,
                              const PolyNet* net) {
  face = faceCorner = -1;
  if (placedFace < 0 || placedFace >= kNetMaxFaces) return;
  const NetFace& p = net->faces[placedFace];
  if (p.cornerCount2D < 1) return;
  face = p.solidFace;
  // A placed face may start at another corner than its solid face. With 5 corners and an offset of
  // 3, placed corner 4 is solid corner (3 + 4) % 5 = 2; FaceCornerToPlacedCorner reverses this.
  faceCorner = (p.cornerOffset + corner) % p.cornerCount2D;
}

void FaceCornerToPlacedCorner(int32_t face, int32_t corner, int32_t& placedFace, int32_t& placedCorner,
                              const PolyNet* net) {
  // These values also stand when no placed face belongs to the solid face, so 0, 0 may mean "not
  // found". If several match, the last one wins.
  placedFace = placedCorner = 0;
  for (int32_t i = 0; i < net->placedCount; ++i) {
    const NetFace& p = net->faces[i];
    if (p.solidFace != face || p.cornerCount2D < 1) continue;
    placedFace = i;
    // Adding the count keeps the remainder from going negative: corner 2 with offset 3 of 5 gives
    // (2 - 3 + 5) % 5 = 4.
    placedCorner = (corner - p.cornerOffset + p.cornerCount2D) % p.cornerCount2D;
  }
}

void SetFaceTag(int32_t f, uint32_t value, PolyNet* net) {
  if (f >= 0 && f < kNetMaxFaces) net->faces[f].tag = value;
}

int32_t GetFaceTag(int32_t f, const PolyNet* net) {
  // A stored tag of 0xFFFFFFFF also reads as -1, like a face index out of range.
  return f >= 0 && f < kNetMaxFaces ? static_cast<int32_t>(net->faces[f].tag) : -1;
}

void FillFaceTags(uint32_t value, PolyNet* net) {
  // Covers every slot, including those beyond faceCount.
  for (NetFace& face : net->faces) face.tag = value;
}

// Stores min x, max x, min y, max y over the corners that are set. It must run again whenever the
// face's 2D vertices move, and a face with no set corner keeps its former box.
void PlacedFaceBounds(PolyNet* net, int32_t placedFace) {
  NetFace& face = net->faces[placedFace];
  bool first = true;
  for (int32_t k = 0; k < face.cornerCount2D; ++k) {
    const uint32_t v = face.corners2D[k];
    if (v == 0xFFFFFFFFu || net->vertices2D == nullptr) continue;
    const double x = net->vertices2D[v][0], y = net->vertices2D[v][1];
    if (first || x < face.placedBox[0]) face.placedBox[0] = x;
    if (first || x > face.placedBox[1]) face.placedBox[1] = x;
    if (first || y < face.placedBox[2]) face.placedBox[2] = y;
    if (first || y > face.placedBox[3]) face.placedBox[3] = y;
    first = false;
  }
}

// Rebuilds the used marks from the placed faces, which frees every 2D vertex that none of them
// reaches. nextFree2D ends on the highest used slot, so after vertices 0 to 5 the next search
// tests 5 and takes 6.
void MarkUsedNetVertices(PolyNet* net) {
  std::memset(net->used2D, 0, sizeof(net->used2D));
  net->nextFree2D = 0;
  for (int32_t p = 0; p < net->placedCount; ++p)
    for (int32_t k = 0; k < net->faces[p].cornerCount2D; ++k) {
      const uint32_t v = net->faces[p].corners2D[k];
      // Also passes over empty corners, whose 0xFFFFFFFF is above any valid index.
      if (v >= static_cast<uint32_t>(kNetMaxVertices)) continue;
      net->used2D[v] = 1;
      if (static_cast<int32_t>(v) > net->nextFree2D) net->nextFree2D = static_cast<int16_t>(v);
    }
}

// ---- Layers and groups --------------------------------------------------------------

int32_t FaceCluster(int32_t f, const PolyNet* net) {
  const int32_t group = net->faces[f].group;
  // The group is clamped into the table, so a face without a group, -1, reads the cluster of group
  // 0.
  return net->groupCluster[group < 0 ? 0 : (group >= kNetMaxGroups ? kNetMaxGroups - 1 : group)];
}

int32_t FaceGroupIndex(int32_t placedFace, const PolyNet* net) {
  if (net == nullptr) return 0;
  if (placedFace < 0) return -1;
  // An index past the end is treated as the last placed face; with no placed faces this gives -1
  // and the next line returns it.
  int32_t p = placedFace > net->placedCount - 1 ? net->placedCount - 1 : placedFace;
  if (p < 0) return -1;
  if (IsPairFirstShape(net->shapeId) || IsPairSecondShape(net->shapeId)) {
    const int32_t solid = net->faces[p].solidFace;
    if (solid < 0) return -1;
    int32_t group = net->faces[solid].group;
    group = group < 0 ? 0 : (group >= kNetMaxGroups ? kNetMaxGroups - 1 : group);
    return net->groupCluster[group];
  }
  if (net->tableFaceLayers != nullptr) return net->tableFaceLayers[p];
  return p;
}

int32_t FaceGroupCount(const PolyNet* net) {
  int32_t best = 0;
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const int32_t g = FaceGroupIndex(f, net);
    if (g > best) best = g;
  }
  // The highest group index plus one, so even a net without faces counts as one group.
  return best + 1;
}

bool TriangleGroupDiffers(const PolyNet* net, int32_t t, int32_t group) {
  // A group of -1 stands for all groups, so no triangle differs from it.
  return group != -1 && static_cast<int16_t>(net->triangles[t].group) != group;
}

// ---- Extents and the fit -------------------------------------------------------------

void PageVertexExtents(const PolyNet* net, float& minX, float& maxX, float& minY, float& maxY) {
  // Gives four zeros when no vertex is used. Otherwise vertexCount2D must lie above the highest
  // used slot, since the loop below stops there.
  const int32_t first = FirstUsedNetVertex(net);
  if (first < 0) {
    minX = maxX = minY = maxY = 0.0f;
    return;
  }
  minX = maxX = net->pageVertices[first].x;
  minY = maxY = net->pageVertices[first].y;
  for (int32_t v = first; v < net->vertexCount2D && v < kNetMaxVertices; ++v) {
    if (!net->used2D[v]) continue;
    const PageVertex& p = net->pageVertices[v];
    minX = std::fmin(minX, p.x);
    maxX = std::fmax(maxX, p.x);
    minY = std::fmin(minY, p.y);
    maxY = std::fmax(maxY, p.y);
  }
}

void FaceGroupExtents(const PolyNet* net, float& minX, float& maxX, float& minY, float& maxY, int32_t value,
                      int32_t mode) {
  // Mode 0 takes the triangles of one placed face, mode 1 those of one piece and mode 2 all of
  // them. If none is taken the four outputs are not written, so the caller must give them starting
  // values.
  bool first = true;
  for (int32_t t = 0; t < net->triangleCount; ++t) {
    const NetTriangle& tri = net->triangles[t];
    const bool taken = (mode == 0 && tri.placedFace == value) || (mode == 1 && tri.piece == value) || mode == 2;
    if (!taken) continue;
    for (uint32_t corner : tri.corners) {
      const PageVertex& p = net->pageVertices[corner];
      if (first) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        first = false;
      }
      minX = std::fmin(minX, p.x);
      maxX = std::fmax(maxX, p.x);
      minY = std::fmin(minY, p.y);
      maxY = std::fmax(maxY, p.y);
    }
  }
}

// Scales and moves the page vertices in place and records the scale, centres and resulting extents
// in the net. Only used vertices below vertexCount2D move, so both must be up to date before the
// call.
void FitNetToFrame(PolyNet* net, uint32_t fitMode) {
  net->pageNormX = net->pageNormY = 1.0f;
  if (fitMode == kFitNone) return;
  if (net->vertexCount2D < 1) {
    net->fitScale = 1.0f;
    return;
  }
  if (net->sectorMapped) {
    net->pageRect[0] = -1.0f;
    net->pageRect[1] = 1.0f;
    net->pageRect[2] = -1.0f;
    net->pageRect[3] = 1.0f;
  }
  net->pageCentre[0] = (net->pageRect[0] + net->pageRect[1]) * 0.5f;
  net->pageCentre[1] = (net->pageRect[2] + net->pageRect[3]) * 0.5f;
  float e[4];
  if (net->fixedExtents) {
    for (int32_t i = 0; i < 4; ++i) e[i] = net->fixedExtentsRect[i];
  } else {
    PageVertexExtents(net, e[0], e[1], e[2], e[3]);
  }
  net->netCentre[0] = (e[0] + e[1]) * 0.5f;
  net->netCentre[1] = (e[2] + e[3]) * 0.5f;
  const float pageWidth = net->pageRect[1] - net->pageRect[0];
  const float pageHeight = net->pageRect[3] - net->pageRect[2];
  float offsetX, offsetY;
  if (fitMode == kFitToPage) {
    // A net of no width (or no height) is fitted by its other side alone;
    // one of neither keeps its size.
    const float sx = e[1] - e[0] > 0.0f ? pageWidth / (e[1] - e[0]) : FLT_MAX;
    const float sy = e[3] - e[2] > 0.0f ? pageHeight / (e[3] - e[2]) : FLT_MAX;
    // The smaller scale wins, so that the other side fits as well. A net 2 wide and 1 high on a
    // page 1 by 1.4 has sx = 0.5 and sy = 1.4; at 0.5 it fills the width and is 0.5 high.
    if (sy > sx) {
      net->fitScale = sx;
      net->pageNormX = 1.0f / pageWidth;
    } else {
      net->fitScale = sy;
      net->pageNormY = 1.0f / pageHeight;
    }
    if (net->fitScale == FLT_MAX || !(net->fitScale > 0.0f)) {
      net->fitScale = 1.0f;
      net->pageNormX = net->pageNormY = 1.0f;
    }
    offsetX = net->netCentre[0];
    offsetY = net->netCentre[1];
  } else if (fitMode == kFitSingleFace) {
    // Here the scale and offset come ready-made from singleFaceOffset as x, y and scale; the
    // extents play no part in choosing them.
    net->fitScale = net->singleFaceOffset[2];
    net->netCentre[0] = net->netCentre[1] = 0.0f;
    offsetX = net->singleFaceOffset[0];
    offsetY = net->singleFaceOffset[1];
  } else {
    // For an unknown mode the page and net centres are already updated, but the vertices, the
    // scale and netExtents stay as they were.
    return;
  }
  const float s = net->fitScale;
  for (int32_t v = 0; v < net->vertexCount2D && v < kNetMaxVertices; ++v) {
    if (!net->used2D[v]) continue;
    PageVertex& p = net->pageVertices[v];
    // The offset is taken off before scaling, so in the page fit the net's centre lands exactly on
    // the page's centre whatever the scale.
    p.x = (p.x - offsetX) * s + net->pageCentre[0];
    p.y = (p.y - offsetY) * s + net->pageCentre[1];
  }
  // The extents go through the same mapping as the vertices. With fixedExtents this is the fixed
  // rectangle, which can differ from the box the vertices fill.
  net->netExtents[0] = (e[0] - offsetX) * s + net->pageCentre[0];
  net->netExtents[1] = (e[1] - offsetX) * s + net->pageCentre[0];
  net->netExtents[2] = (e[2] - offsetY) * s + net->pageCentre[1];
  net->netExtents[3] = (e[3] - offsetY) * s + net->pageCentre[1];
}
