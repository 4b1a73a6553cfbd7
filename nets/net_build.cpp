// The net build pipeline: EnsureNet keeps the last build of a net behind
// its key; BuildNet empties the net, has the shape built, finishes it by the
// net mode, lays out the page vertices, triangulates, adds the tabs, fits
// the net into the page and prepares its triangles for the lookup. Only the
// host's thread builds, before the render workers that read the net start.
#include <cmath>

#include "nets/geodesic.h"
#include "nets/poly_net.h"
#include "platform/memory.h"

namespace {

constexpr int32_t kMaxOutlineLoops = kNetMaxFaces * kNetMaxCorners;

bool KeyMatches(const PolyNet* net, int32_t projection, float aspect, float tabSize, uint32_t fitMode, float angle,
                uint32_t mode, uint8_t fineDetail) {
  const NetBuildKey& k = net->buildKey;
  return k.projection == projection && k.aspect == aspect && k.tabSize == tabSize && k.fitMode == fitMode &&
         k.angle == angle && k.mode == mode && k.fineDetail == fineDetail &&
         net->selectedFace == net->selectedFaceAtBuild && net->tabSize == net->tabSizeAtBuild;
}

// Links, face geometry, the binding and the tab marks.
void FinishByMode(PolyNet* net, uint32_t mode) {
  const bool bound = mode == kNetModeWhole || mode == kNetModeOneFace || mode == kNetModeSolid;
  if (bound) {
    MarkUsedNetVertices(net);
    LinkPlacedFaces(net, net->placedCount);
    ComputeFaceGeometry(net);
    LinkSolidFaces(net);
    ComputePlacedCornerAngles(net);
    BindTableNet(net);
  } else if (mode == kNetModeOutline) {
    MarkUsedNetVertices(net);
  } else if (mode == kNetModeLinksOnly) {
    LinkPlacedFaces(net, net->placedCount);
  }
  if (net->anchors[0] != -1 || (mode != kNetModeWhole && mode != kNetModeOneFace)) return;
  if (net->tabSize > 0.0f) {
    ClearEdgeMarks(net);
    for (int32_t loop = 1; loop <= kMaxOutlineLoops; ++loop)
      if (!MarkBoundaryLoop(net, static_cast<uint16_t>(loop), net->procedural == 0 ? 1 : 0)) break;
  }
  for (int32_t f = 0; f < net->placedCount; ++f)
    for (int32_t e = 0; e < net->faces[f].cornerCount2D; ++e) {
      const bool open = net->faces[f].placedNeighbour[e] == -1;
      if (mode == kNetModeOneFace || (net->pieceCount > 1 && open)) BalanceTabSide(net, f, e);
    }
}

// Every placed corner's page position, turned by the layout angle, and the
// direction of its 3D vertex.
void LayOutPageVertices(PolyNet* net, uint32_t mode, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int32_t p = 0; p < net->placedCount; ++p) {
    const NetFace& face = net->faces[p];
    for (int32_t k = 0; k < face.cornerCount2D; ++k) {
      const int32_t v = static_cast<int32_t>(face.corners2D[k]);
      if (v < 0 || v >= kNetMaxVertices) continue;
      double x = 0.0, y = 0.0;
      GetNetVertex(v, net, x, y);
      PageVertex& page = net->pageVertices[v];
      page.x = static_cast<float>(x * c - y * s);
      page.y = static_cast<float>(x * s + y * c);
      int32_t vertex = -1;
      if (net->tableVertexMap != nullptr) {
        vertex = net->tableVertexMap[v];
      } else if (mode != kNetModeOutline) {
        int32_t f, fc;
        PlacedCornerToFaceCorner(p, k, f, fc, net);
        if (f >= 0) vertex = static_cast<int32_t>(net->faces[f].corners3D[fc]);
      }
      if (vertex < 0) continue;
      const Vec3 d = GetVertex3DMirrored(vertex, net);
      page.direction[0] = static_cast<float>(d.x);
      page.direction[1] = static_cast<float>(d.y);
      page.direction[2] = static_cast<float>(d.z);
    }
  }
}

void SetReference(PolyNet* net, uint32_t mode) {
  if (net->referenceFace == -1) {
    int32_t best = 0;
    for (int32_t f = 0; f < net->faceCount; ++f)
      if (net->faces[f].cornerCount3D > net->faces[best].cornerCount3D) best = f;
    net->referenceFace = best;
  }
  if (mode == kNetModeOutline || mode == kNetModeTiled) {
    net->referenceDirection[0] = net->referenceDirection[1] = 0.0;
    net->referenceDirection[2] = -1.0;
    return;
  }
  const Vec3 r = FaceCentroid3D(net->referenceFace, net);
  net->referenceDirection[0] = r.x;
  net->referenceDirection[1] = r.y;
  net->referenceDirection[2] = r.z;
  for (int32_t f = 0; f < net->faceCount; ++f) {
    Vec3 d = FaceCentroid3D(f, net);
    Normalize3d(d);
    NetFace& face = net->faces[f];
    face.centroidDirection[0] = d.x;
    face.centroidDirection[1] = d.y;
    face.centroidDirection[2] = d.z;
    for (int32_t i = 0; i < 3; ++i) face.centroidDirectionF[i] = static_cast<float>(face.centroidDirection[i]);
  }
}

// The 3D vertex of every 2D vertex in use: as recorded, else that of the
// first bound placed face with a corner on it.
void MapNetVerticesToSolid(PolyNet* net) {
  for (int32_t i = 0; i < kNetMaxVertices; ++i) {
    int32_t& out = net->vertex3DByNetVertex[i];
    out = -1;
    if (!net->used2D[i]) continue;
    if (net->vertex3DOf2D[i] != -1) {
      out = net->vertex3DOf2D[i];
      continue;
    }
    for (int32_t p = 0; p < net->placedCount && out == -1; ++p) {
      const NetFace& face = net->faces[p];
      for (int32_t k = 0; k < face.cornerCount2D && out == -1; ++k) {
        if (static_cast<int32_t>(face.corners2D[k]) != i) continue;
        int32_t f, fc;
        PlacedCornerToFaceCorner(p, k, f, fc, net);
        if (f >= 0) out = static_cast<int32_t>(net->faces[f].corners3D[fc]);
      }
    }
  }
}

// Each disc's centre and rim plane on the mirrored solid, as the page
// vertices show it.
void PlaceDiscRecords(PolyNet* net) {
  const int32_t count = net->discCount < kNetMaxDiscs ? net->discCount : kNetMaxDiscs;
  for (int32_t i = 0; i < count; ++i) {
    NetDisc& disc = net->discRecords[i];
    const auto known = [net](int32_t v) { return v >= 0 && v < net->vertexCount3D; };
    if (net->vertices3D == nullptr || !known(disc.centreVertex) || !known(disc.rimVertex[0]) ||
        !known(disc.rimVertex[1]) || !known(disc.rimVertex[2]))
      continue;
    const Vec3 centre = GetVertex3DMirrored(disc.centreVertex, net);
    disc.centrePoint[0] = centre.x;
    disc.centrePoint[1] = centre.y;
    disc.centrePoint[2] = centre.z;
    const Vec3 a = GetVertex3DMirrored(disc.rimVertex[0], net);
    const Vec3 b = GetVertex3DMirrored(disc.rimVertex[1], net);
    const Vec3 c = GetVertex3DMirrored(disc.rimVertex[2], net);
    PlaneFrom3Points(a, b, c, disc.rimPlane);
  }
}

// The tab triangles of the companion projection's net, built unfitted in a
// net of its own with this build's mode, angle and detail (none when there
// is no memory for it).
void AddCompanionTabs(PolyNet* net, uint32_t mode, double angle, BufferProcs* bufferProcs, uint8_t fineDetail) {
  const int32_t shape = CompanionNetShape(net->anchors[0]);
  if (shape == -1) return;
  int64_t handle = -1;
  auto* companion = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &handle, bufferProcs));
  if (companion == nullptr) return;
  InitNet(companion);
  SetNetParams(companion, net->pageRect[3], net->tabSize);
  BuildNet(companion, shape, mode, kFitNone, angle, bufferProcs, fineDetail);
  CopyCompanionTriangles(companion, net);
  FreeNetArrays(companion, bufferProcs);
  FreeBlock(&companion, &handle, bufferProcs);
}

// The build up to the layout angle: the shape, its links and binding.
void BuildNetShape(PolyNet* net, int32_t shapeId, uint32_t mode, BufferProcs* bufferProcs, uint8_t fineDetail) {
  net->pieceCount = 0;
  ResetNet(net);
  BuildShape(net, shapeId, bufferProcs, fineDetail);
  FinishByMode(net, mode);
}

// The rest of the build, at the layout angle: the page, triangles, tabs,
// the fit and the lookup's preparation. It writes only the net's own
// fields, never the tables the shape owns, so it can run again on a copy
// of the net as BuildNetShape left it.
void LayOutNet(PolyNet* net, uint32_t mode, uint32_t fitMode, double angle, BufferProcs* bufferProcs,
               uint8_t fineDetail) {
  LayOutPageVertices(net, mode, angle);
  PlaceDiscRecords(net);
  net->triangleCount = 0;
  for (int32_t p = 0; p < net->placedCount; ++p) TriangulateFace(p, net);
  // A net with a companion takes its tabs from the companion's net.
  if (mode == kNetModeWhole || mode == kNetModeOneFace) {
    if (net->anchors[0] == -1) {
      AddTabs(net);
    } else {
      AddCompanionTabs(net, mode, angle, bufferProcs, fineDetail);
    }
  }
  if ((mode == kNetModeOutline || net->cornerTriangles == 2) && net->cornerTriangles != 1) AddCornerTriangles(net);
  FitNetToFrame(net, fitMode);
  net->tabSizeAtBuild = net->tabSize;
  net->selectedFaceAtBuild = net->selectedFace;
  SetReference(net, mode);
  MapNetVerticesToSolid(net);
  for (int32_t t = 0; t < net->triangleCount; ++t) PrepareTriangle(t, net);
  CurvedTriangleControls(net);
  SetTriangleCorners3D(net);
}

// The mode, fit and angle a build takes: the descriptor's where it names
// them, the caller's otherwise.
void ResolveBuild(const ShapeDescriptor& descriptor, uint32_t& mode, uint32_t& fitMode, float& angle) {
  if (descriptor.source == kShapeSourceDescriptor) {
    mode = descriptor.netMode;
    fitMode = descriptor.param;
    angle = descriptor.layoutAngle;
  } else if (descriptor.source == kShapeSourceAngle && mode != kNetModeOneFace) {
    angle = descriptor.layoutAngle;
  }
}

}  // namespace

int32_t BuildNet(PolyNet* net, int32_t shapeId, uint32_t mode, uint32_t fitMode, double angle,
                 BufferProcs* bufferProcs, uint8_t fineDetail) {
  if (shapeId == -1) return 0;
  BuildNetShape(net, shapeId, mode, bufferProcs, fineDetail);
  LayOutNet(net, mode, fitMode, angle, bufferProcs, fineDetail);
  return net->triangleCount;
}

void EnsureNet(int32_t projection, const ShapeDescriptor& descriptor, PolyNet* net, float aspect, float tabSize,
               uint32_t fitMode, float angle, uint32_t mode, BufferProcs* bufferProcs, uint8_t fineDetail) {
  EnsureNetAtAngle(nullptr, projection, descriptor, net, aspect, tabSize, fitMode, angle, mode, bufferProcs,
                   fineDetail);
}

void EnsureNetAtAngle(NetShapeCache* cache, int32_t projection, const ShapeDescriptor& descriptor, PolyNet* net,
                      float aspect, float tabSize, uint32_t fitMode, float angle, uint32_t mode,
                      BufferProcs* bufferProcs, uint8_t fineDetail) {
  if (net == nullptr) return;
  // A procedural net whose tables were freed after a render is built again.
  const bool built = !(net->procedural && !net->ownsArrays);
  if (built && KeyMatches(net, projection, aspect, tabSize, fitMode, angle, mode, fineDetail)) return;
  uint32_t buildMode = mode, buildFit = fitMode;
  float buildAngle = angle;
  ResolveBuild(descriptor, buildMode, buildFit, buildAngle);
  net->referenceDirection[0] = net->referenceDirection[1] = net->referenceDirection[2] = 0.0;
  SetNetParams(net, aspect, tabSize);
  if (descriptor.shapeId == -1) {
    // No shape: nothing is built, as BuildNet leaves such a net.
  } else if (cache != nullptr && cache->shape != nullptr && cache->valid && cache->shapeId == descriptor.shapeId &&
             cache->mode == buildMode && cache->fineDetail == fineDetail && cache->aspect == aspect &&
             cache->tabSize == tabSize) {
    const int32_t selected = net->selectedFace;
    *net = *cache->shape;
    net->selectedFace = selected;
    LayOutNet(net, buildMode, buildFit, buildAngle, bufferProcs, fineDetail);
  } else {
    BuildNetShape(net, descriptor.shapeId, buildMode, bufferProcs, fineDetail);
    if (cache != nullptr && cache->shape != nullptr) {
      *cache->shape = *net;
      cache->valid = true;
      cache->shapeId = descriptor.shapeId;
      cache->mode = buildMode;
      cache->fineDetail = fineDetail;
      cache->aspect = aspect;
      cache->tabSize = tabSize;
    }
    LayOutNet(net, buildMode, buildFit, buildAngle, bufferProcs, fineDetail);
  }
  net->buildKey = {projection, aspect, tabSize, fitMode, angle, mode, fineDetail};
  net->selectedFaceAtBuild = net->selectedFace;
  net->tabSizeAtBuild = net->tabSize;
}
