// Stand-in of the polyhedron nets until the net builders land: the record
// is kept and reset as its users expect, no output projection has a net,
// and every lookup reports that the point lies off the net.
#include "nets/poly_net.h"

#include <cstring>

#include "platform/memory.h"

void InitNet(PolyNet* net) {
  if (net == nullptr) return;
  std::memset(net, 0, sizeof(PolyNet));
  net->cacheKey.projectionId = kNetKeyInvalid;
  net->selectedFace = -1;
  net->shapeId = -1;
  for (int64_t& handle : net->arrayHandles) handle = -1;
}

void SetNetParams(PolyNet* net, float pageAspect, float tabSize) {
  if (net == nullptr) return;
  net->pageAspect = pageAspect;
  net->tabSize = tabSize;
  net->pageLeft = 0.0f;
  net->pageRight = 1.0f;
  net->pageTop = 0.0f;
  net->pageBottom = pageAspect;
  net->pageCentreX = 0.5f;
  for (int32_t& anchor : net->anchorVertex) anchor = -1;
  net->errorCode = 0;
  net->cacheKey.projectionId = kNetKeyInvalid;
}

void GetShapeDescriptor(int32_t, ShapeDescriptor* descriptor) {
  descriptor->shapeId = 0xFFFFFFFFu;
  descriptor->netMode = 0;
  descriptor->param = 0;
  descriptor->layoutAngle = 0.0f;
  descriptor->source = 0;
}

bool HasNetShape(int32_t outputId) {
  ShapeDescriptor descriptor;
  GetShapeDescriptor(outputId, &descriptor);
  return descriptor.shapeId != 0xFFFFFFFFu;
}

bool IsSphericonProjection(int32_t outputId) {
  ShapeDescriptor descriptor;
  GetShapeDescriptor(outputId, &descriptor);
  return descriptor.shapeId != 0xFFFFFFFFu && descriptor.shapeId >= 106 && descriptor.shapeId <= 153;
}

int32_t BuildNet(PolyNet* net, uint32_t shapeId, uint16_t, uint32_t, double,
                 uint8_t, BufferProcs*, uint8_t) {
  if (net != nullptr) net->shapeId = static_cast<int32_t>(shapeId);
  return -1;
}

void EnsureNet(int32_t projectionId, PolyNet* net, float pageAspect, float tabSize, uint32_t param, float angle,
               uint32_t mode, uint8_t flag, BufferProcs* bufferProcs, uint8_t flag2) {
  if (net == nullptr) return;
  net->lookupTries = net->lookupHits = net->lookupMisses = 0;
  NetCacheKey key = {projectionId, pageAspect, tabSize, param, angle, mode, flag, flag2, net->selectedFace};
  const NetCacheKey& old = net->cacheKey;
  if (old.projectionId == key.projectionId && old.pageAspect == key.pageAspect && old.tabSize == key.tabSize &&
      old.param == key.param && old.angle == key.angle && old.mode == key.mode && old.flag == key.flag &&
      old.flag2 == key.flag2 && old.selectedFace == key.selectedFace)
    return;
  ShapeDescriptor descriptor;
  GetShapeDescriptor(projectionId, &descriptor);
  SetNetParams(net, pageAspect, tabSize);
  if (descriptor.shapeId != 0xFFFFFFFFu)
    BuildNet(net, descriptor.shapeId, descriptor.netMode, descriptor.param, descriptor.layoutAngle, flag,
             bufferProcs, flag2);
  net->cacheKey = key;
}

void FreeNetArrays(PolyNet* net, BufferProcs* bufferProcs) {
  if (net == nullptr) return;
  if (net->ownsVertices) {
    FreeBlock(&net->vertices2D, &net->arrayHandles[0], bufferProcs);
    FreeBlock(&net->vertices3D, &net->arrayHandles[1], bufferProcs);
    net->ownsVertices = 0;
  }
  if (net->ownsFaces) {
    FreeBlock(&net->pageVertices, &net->arrayHandles[2], bufferProcs);
    FreeBlock(&net->triangles, &net->arrayHandles[3], bufferProcs);
    net->ownsFaces = 0;
  }
}

static void ResetLookup(FaceLookup* lookup) {
  lookup->hit = 0;
  lookup->page = 0;
  lookup->hitPoint[0] = 1.0;
  lookup->hitPoint[1] = 0.0;
  lookup->hitPoint[2] = 0.0;
}

void FindNetTriangle(float[3], PolyNet*, void*, float, float, uint8_t* outside,
                     FaceLookup* lookup) {
  // Render workers call this at once on the shared page net, so nothing of
  // the net is written here.
  *outside = 1;
  if (lookup != nullptr) ResetLookup(lookup);
}

void RayCastFaces(const double[3], PolyNet*, uint8_t* outside, FaceLookup* lookup) {
  *outside = 1;
  if (lookup != nullptr) ResetLookup(lookup);
}

int32_t FaceGroupIndex(int32_t face, PolyNet* net) {
  if (net == nullptr) return 0;
  if (face < 0) return -1;
  if (face > net->placedFaceCount - 1) face = net->placedFaceCount - 1;
  if (face < 0) face = 0;
  return net->hasFaceToLayer ? net->faceToLayer[face] : face;
}

void InitGeomList(GeomNode* node) {
  std::memset(node, 0, sizeof(GeomNode));
  node->next = node;
  node->prev = node;
  node->sentinel = 1;
  node->intKey = -1;
}
