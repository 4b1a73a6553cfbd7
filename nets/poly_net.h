// Polyhedron nets: the solid behind a net-type output projection, unfolded
// onto the output page and triangulated. This is the record and the services
// the frame, the projection engine and the renderer call; until the net
// builders land no output projection has a net, so every lookup answers
// "outside".
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

constexpr int32_t kNetMaxVertices = 6010;
constexpr int32_t kNetMaxFaces = 3010;
constexpr int32_t kNetMaxMarkers = 100;
constexpr int32_t kNetMarkerSlots = 200;
constexpr int32_t kNetMaxPieces = 24;
constexpr int32_t kNetMaxGroups = 200;
// The build cache key of a net that was never built.
constexpr int32_t kNetKeyInvalid = -9999;

// A node of the nets' intrusive circular doubly linked lists; a list head is
// a sentinel node.
struct GeomNode {
  GeomNode* next;
  GeomNode* prev;
  uint8_t sentinel;
  int32_t count;
  double point[3];
  double range[2];
  double key;
  int32_t intKey;
};

// A page vertex: its place on the output page and the sphere direction it shows.
struct PageVertex {
  float x, y;
  float direction[3];
};

struct NetTriangle {
  int32_t vertex[3];  // PageVertex indices
  int16_t face;  // the placed face
  int16_t half;  // 1 or 2 for the quincunx shapes
  int16_t code;  // -1 none
  uint8_t tabOrHole;
  uint8_t hidden;
};

struct NetMarker {
  double position[3];
  uint32_t ownerGroup;
  double radius;
  double planeNormal[3];
  double planeOffset;
};

// What an output projection asks of the net builder.
struct ShapeDescriptor {
  uint32_t shapeId;  // 0xFFFFFFFF (-1): the projection has no net
  uint16_t netMode;
  uint32_t param;
  float layoutAngle;  // radians
  uint32_t source;  // which of mode, param and angle the caller may override
};

// The arguments a net was last built for.
struct NetCacheKey {
  int32_t projectionId;  // kNetKeyInvalid: never built
  float pageAspect;
  float tabSize;
  uint32_t param;
  float angle;
  uint32_t mode;
  uint8_t flag;
  uint8_t flag2;
  int32_t selectedFace;
};

struct PolyNet {
  NetCacheKey cacheKey;
  int32_t selectedFace;  // -1 none
  int32_t placedFaceCount;
  float placedFaceNormal[kNetMaxFaces][3];
  uint16_t facePiece[kNetMaxFaces];
  uint16_t faceGroup[kNetMaxFaces];
  int16_t faceGroupId[kNetMaxFaces];
  uint32_t faceParent[kNetMaxFaces];
  int16_t faceMarkerSlot[kNetMaxFaces];
  uint32_t faceSolid[kNetMaxFaces];  // the 3D face behind a placed face
  int32_t shapeId;
  int32_t curvedFaceMode;
  uint8_t codeIsPiece;
  uint8_t codeIsGroup;
  uint8_t codeIsLayer;
  uint8_t holeCodes;
  uint8_t sectorNet;
  void* context;  // the engine, handed through to the lookups
  float pageLeft, pageRight, pageTop, pageBottom;
  float pageCentreX;
  float pageFitScale;
  float uScale, vScale;
  float pageYMin, pageYMax;
  int32_t anchorVertex[6];
  int32_t markedVertexCount;
  NetMarker markers[kNetMaxMarkers];
  int16_t markerSlots[kNetMarkerSlots];
  uint32_t markerPairs[kNetMaxMarkers][2];
  float faceExportOffsetX, faceExportOffsetY, faceExportScale;
  float pageAspect;
  float tabSize;
  int32_t errorCode;
  // The four arrays the net allocates for itself, and whether it owns them.
  double (*vertices2D)[2];
  double (*vertices3D)[3];
  PageVertex* pageVertices;
  NetTriangle* triangles;
  uint8_t ownsVertices;
  uint8_t ownsFaces;
  int64_t arrayHandles[4];
  int32_t vertexCount;
  int32_t pageVertexCount;
  int32_t triangleCount;
  int16_t faceToLayer[kNetMaxFaces];
  uint8_t hasFaceToLayer;
  int32_t lookupTries, lookupHits, lookupMisses;
};

// A lookup record of a render tile job (one for the output net, one for the
// input net).
struct FaceLookup {
  int32_t projectionId;
  float scale;
  int32_t hemisphereMode;
  int32_t lastTriangle[2];  // -1 none
  uint8_t hit;
  uint8_t page;
  int32_t resultTriangle;
  int32_t triangleCode;  // -1 none
  int32_t curvedFaceCode;
  int32_t scratchA, scratchB;  // reset to 0 and -1 before each point
  int32_t sector;
  int32_t quadrant;
  double hitPoint[3];
  float sweepXMin, sweepXMax;
  float period;
  int32_t preparedBandKey;  // -9999999 none
  GeomNode sweepHead;
};

void InitNet(PolyNet* net);
void SetNetParams(PolyNet* net, float pageAspect, float tabSize);
void GetShapeDescriptor(int32_t outputProjectionId, ShapeDescriptor* descriptor);
bool HasNetShape(int32_t outputId);
bool IsSphericonProjection(int32_t outputId);
int32_t BuildNet(PolyNet* net, uint32_t shapeId, uint16_t netMode, uint32_t param, double layoutAngle,
                 uint8_t flagA, BufferProcs* bufferProcs, uint8_t flagB);
void EnsureNet(int32_t projectionId, PolyNet* net, float pageAspect, float tabSize, uint32_t param, float angle,
               uint32_t mode, uint8_t flag, BufferProcs* bufferProcs, uint8_t flag2);
void FreeNetArrays(PolyNet* net, BufferProcs* bufferProcs);
void FindNetTriangle(float direction[3], PolyNet* net, void* context, float x, float y, uint8_t* outside,
                     FaceLookup* lookup);
void RayCastFaces(const double direction[3], PolyNet* net, uint8_t* outside, FaceLookup* lookup);
int32_t FaceGroupIndex(int32_t face, PolyNet* net);
void InitGeomList(GeomNode* node);
