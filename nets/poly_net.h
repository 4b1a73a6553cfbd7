#pragma once
// Polyhedron nets: the record of one net (a solid, its unfolding into flat
// placed faces, their page layout and the triangles that cover the page),
// the primitives that builders and the pipeline change it through, and the
// services the projection engine and the renderer call: EnsureNet and
// BuildNet build a net on the host's thread, FindNetTriangle looks a page
// point up on the render workers, which only read the net.
//
// Conventions: corner k of a face is followed by corner (k + 1) mod n and
// edge k runs from corner k to corner k + 1; a link names the face across an
// edge and that face's corner on the edge's start vertex. Indices are -1 for
// "none". Placed faces are wound counter-clockwise in the numbers of their
// 2D coordinates (x right, y down the page: clockwise as seen on the page).

#include <cstdint>

#include "host/plugin_api.h"
#include "nets/geom_list.h"
#include "nets/net_geometry.h"

struct TiledImage;

constexpr int32_t kNetMaxVertices = 6010;
constexpr int32_t kNetMaxFaces = 3010;
constexpr int32_t kNetMaxCorners = 10;
constexpr int32_t kNetMaxPieces = 24;
constexpr int32_t kNetMaxGroups = 200;
constexpr int32_t kNetMaxDiscs = 99;
constexpr int32_t kNetCornerListSize = 20;
constexpr int32_t kNetAnchorCount = 121;
// The anchor table's first slot of the 2D vertices where a builder's anchor
// vertices (slots 1 on) landed.
constexpr int32_t kNetAnchorLanded = 21;
// The key projection of a net that holds no valid build.
constexpr int32_t kNetKeyInvalid = -9999;

// Net modes: how a build finishes the net.
constexpr uint32_t kNetModeOutline = 0;     // outline and curved nets: used vertices, table directions
constexpr uint32_t kNetModeWhole = 1;       // the whole net with its tabs
constexpr uint32_t kNetModeLinksOnly = 2;   // placed links only, no tabs
constexpr uint32_t kNetModeOneFace = 3;     // one selected face with its tabs
constexpr uint32_t kNetModeTiled = 5;       // the repeating tile
constexpr uint32_t kNetModeSolid = 6;       // the solid without tabs

// Fit modes of FitNetToFrame.
constexpr uint32_t kFitToPage = 0;
constexpr uint32_t kFitNone = 1;
constexpr uint32_t kFitSingleFace = 2;

// Error codes of a build (the last failure; nothing reads it to decide).
enum NetError : int32_t {
  kNetErrorNone = 0,
  kNetErrorPlacedFull = 1,
  kNetErrorFacesFull = 2,
  kNetErrorRepeatedCorner = 3,
  kNetErrorNoTabVertices = 4,
  kNetErrorVertices3DFull = 5,
  kNetErrorVertices2DFull = 6,
  kNetErrorTrianglesFull = 7,
  kNetErrorDuplicateFace = 8,
  kNetErrorPiecesFull = 9,
  kNetErrorVertexIndex = 10,
  kNetErrorGroupRange = 11,
  kNetErrorDiscsFull = 12,
  // An unfolding or layout walk ran to its bound without finishing.
  kNetErrorWalkBound = 13,
};

// Edge flag bits of a 3D edge.
constexpr uint32_t kEdgeCut = 1;
constexpr uint32_t kEdgeCurveStart = 2;
constexpr uint32_t kEdgeCurveEnd = 4;
constexpr uint32_t kEdgeJoinLast = 8;
constexpr uint32_t kEdgeJoinSpare = 16;
constexpr uint32_t kEdgeCurveMiddle = 32;

// What an output projection asks of the net builder (the shape catalogue's
// row of the output).
struct ShapeDescriptor {
  int32_t shapeId = -1;  // -1: the projection shows no net
  uint32_t netMode = 0;
  uint32_t param = 0;         // the fit mode; 0 in every descriptor
  float layoutAngle = 0.0f;   // radians: the net is turned by it on the page
  uint32_t source = 0;        // which of mode, fit and angle the caller may override
};

// Descriptor sources.
constexpr uint32_t kShapeSourceCaller = 0;      // the caller's mode, fit mode and angle
constexpr uint32_t kShapeSourceDescriptor = 1;  // the descriptor's
constexpr uint32_t kShapeSourceAngle = 2;       // the caller's mode and fit; the descriptor's angle unless one face

// A page vertex: its place on the page and the sphere direction it shows
// ((1, 1, 1) for tab vertices).
struct PageVertex {
  float x, y;
  float direction[3];
};

struct NetTriangle {
  uint32_t corners[3];  // PageVertex indices
  int16_t placedFace;   // -1 for tab and corner triangles
  uint16_t subTriangle;
  uint16_t group;
  uint16_t piece;
  uint8_t extra;  // a tab or corner triangle: its points are not mapped to the sphere
  int16_t cellTag;
  uint8_t outerEdge[3];  // edge k is a tabbed boundary edge of its face
  uint8_t exported;
  uint8_t curved;
  uint8_t sliver;
  float reciprocalDeterminant;
  float minX, maxX, minY, maxY;
  double cornerDirections[3][3];
};

// One face record: the 3D face f and the placed face f, which need not show
// the same solid face (solidFace and placedFace link the two roles).
struct NetFace {
  float outwardSign;
  uint32_t corners2D[kNetMaxCorners];
  uint32_t corners3D[kNetMaxCorners];
  float cornerAngles2D[kNetMaxCorners];
  float cornerAngles3D[kNetMaxCorners];
  float edgeHeadings2D[kNetMaxCorners];
  double placedBox[4];  // x min, x max, y min, y max
  int32_t cornerCount2D;
  int32_t cornerCount3D;
  uint8_t tabSide[kNetMaxCorners];
  uint8_t loopMark[kNetMaxCorners];
  int32_t generation;
  int16_t piece;
  int16_t group;
  int32_t placedNeighbour[kNetMaxCorners];
  int32_t placedNeighbourCorner[kNetMaxCorners];
  int32_t solidNeighbour[kNetMaxCorners];
  int32_t solidNeighbourCorner[kNetMaxCorners];
  uint32_t edgeFlags[kNetMaxCorners];
  uint32_t tag;
  uint8_t preferredStart;
  int32_t extraVertex;
  int32_t curveSlot;  // curved three-corner face: the 2D vertex of its patch's fourth corner
  uint32_t faceKey;
  double facePoint[3];
  int32_t solidFace;     // the 3D face this placed face shows
  int32_t cornerOffset;  // the 3D corner at placed corner 0
  int32_t placedFace;    // the placed face that shows this 3D face
  double curveControls[6];
  double normal[3];
  double centroidDirection[3];
  float centroidDirectionF[3];
  GeomPlane facePlane;
  uint8_t sliver;
  uint8_t sliverPlaced;
  uint8_t excluded;
  uint8_t isPlaced;
  uint8_t sliverCut;
  int16_t cellTagPlaced;
  int16_t cellTag;
};

// A disc of the paired-shape builder on the solid: its centre vertex and
// rim, the group it belongs to; the net-vertex overlay draws its contour.
struct NetDisc {
  uint8_t used;
  int32_t centreVertex;
  double centrePoint[3];  // the mirrored centre vertex, filled by BuildNet
  int32_t group;
  int32_t faceNumber;  // base face + 1
  double radius;
  int32_t rimVertex[3];
  GeomPlane rimPlane;  // through the mirrored rim vertices, filled by BuildNet
};

// The arguments of the last build.
struct NetBuildKey {
  int32_t projection;  // kNetKeyInvalid: no valid build
  float aspect;
  float tabSize;
  uint32_t fitMode;
  float angle;
  uint32_t mode;
  uint8_t fineDetail;
};

struct PolyNet {
  int32_t errorCode;
  // The four tables: owned (AllocNetArrays) or pointing at a built-in net's
  // constant data, which nothing writes.
  double (*vertices2D)[2];
  double (*vertices3D)[3];
  uint16_t* faceList2D;
  uint16_t* faceList3D;
  const int16_t* tableVertexMap;   // built-in nets: the 3D vertex of each 2D vertex
  const int16_t* tableFaceLayers;  // built-in nets: the export layer of each placed face
  uint8_t bindMismatch;
  uint8_t altTabSides;
  uint8_t procedural;
  PageVertex pageVertices[kNetMaxVertices];
  uint16_t useCount2D[kNetMaxVertices];
  uint16_t useCount3D[kNetMaxVertices];
  int16_t vertex3DOf2D[kNetMaxVertices];
  int16_t pieceOf2D[kNetMaxVertices];
  uint8_t used2D[kNetMaxVertices];
  int16_t nextFree2D;
  NetTriangle triangles[kNetMaxVertices];
  NetFace faces[kNetMaxFaces];
  int32_t pieceCount;
  int32_t pairFirstMember;
  double pieceAngles[kNetMaxPieces + 1];
  int32_t pieceFaceCounts[kNetMaxPieces + 1];
  uint8_t groupStarted[kNetMaxGroups];
  uint16_t groupCluster[kNetMaxGroups];
  // The paired shapes' clustering: vertices recorded per group, the central
  // corners of each base face (entry f + 1), and the base faces (f + 1) a
  // group's corners touch; 65535 an empty slot.
  uint16_t groupCornerLists[kNetMaxGroups][kNetCornerListSize];
  uint16_t pieceCornerLists[kNetMaxPieces + 1][kNetCornerListSize];
  uint16_t clusterPieces[kNetMaxGroups][2];
  uint8_t statusIsPiece;
  uint8_t statusIsLayer;
  uint8_t statusAsHole;
  float pageRect[4];  // x min, x max, y min, y max: 0, 1, 0, aspect
  float tabSize;      // tab height over edge length; 0 no tabs
  float tabSizeAtBuild;
  float fitScale;
  float pageNormX, pageNormY;
  int32_t vertexCount2D;
  int32_t triangleCount;
  int32_t faceCount;
  int32_t selectedFace;  // -1 the whole net
  int32_t selectedFaceAtBuild;
  int32_t placedCount;
  int32_t vertexCount3D;
  uint16_t mapVariant;  // 1 unit directions; 2 equirectangular u and v
  float netExtents[4];
  float netCentre[2];
  float pageCentre[2];
  int32_t shapeId;
  uint32_t curvedFaces;
  uint32_t uvSurface;
  uint8_t mirrorXY;
  uint8_t mirrorX;
  uint8_t wideTabInset;
  uint8_t depthFirstGrow;
  uint8_t skipOverlapTest;
  uint8_t exportFlip;
  uint8_t relinkPieces;
  uint32_t cutMode;
  int32_t facesPerPiece;
  uint8_t tableUnfolded;
  uint8_t ownsArrays;
  uint8_t sweepBoxFilter;
  uint8_t sectorMapped;
  uint8_t preferStartMarks;
  double pageScale;
  int64_t arrayHandles[4];
  double referenceDirection[3];
  int32_t referenceFace;  // -1: the face with the most corners
  float singleFaceOffset[3];  // x, y and scale of the one-face fit
  uint8_t fixedExtents;
  uint32_t cornerTriangles;  // 0 default, 1 never, 2 in every mode
  uint32_t pieceOrientation;
  float fixedExtentsRect[4];
  int32_t vertex3DByNetVertex[kNetMaxVertices];
  int32_t anchors[kNetAnchorCount];  // [0] the companion projection, -1 none; see kNetAnchorLanded
  int32_t nextCornerTable[kNetMaxCorners][22];
  NetDisc discRecords[kNetMaxDiscs];
  int32_t groupDisc[kNetMaxGroups];        // the disc record of each group, -1 none
  int32_t clusterDiscs[kNetMaxGroups][2];  // two disc records of each cluster, -1 none
  int32_t discCount;                       // disc records in use
  void* netContext;           // the caller's, handed to the lookups unchanged
  TiledImage* curvedLut;      // the projection lookup image the curved-face mappers sample
  NetBuildKey buildKey;
};

// What AddFace takes.
struct FaceSpec {
  const uint32_t* corners;  // mode 1 also reads the entry after the last corner
  int32_t cornerCount;
  int32_t cutEdgeA;
  uint8_t allowDuplicate;
  int32_t mode;
  int32_t group;
  int32_t cutEdgeB;
  uint32_t key;
  uint8_t sliver;
  uint8_t sliverCut;
  int16_t cellTag;
  double point[3];
};

// The unfolder's view of one 2D vertex.
struct NetVertexRecord {
  double x, y;
  int32_t vertex3D;
  int32_t piece;
  int32_t index;
  int32_t cornerPosition;
  uint8_t used;
};

// One face flattened into the plane.
struct FaceDraft {
  NetVertexRecord corners[kNetMaxCorners];
  int32_t cornerCount;
  uint32_t vertices2D[kNetMaxCorners];
  int32_t solidFace;
  double tilt;
  float bounds[4];
};

// ---- Record lifecycle -----------------------------------------------------
void InitNet(PolyNet* net);
// Frees owned tables, then allocates the four tables; false when one of
// them could not be had (the net then owns none).
bool AllocNetArrays(PolyNet* net, BufferProcs* bufferProcs, int32_t maxVertices, int32_t maxFaces);
void FreeNetArrays(PolyNet* net, BufferProcs* bufferProcs);
void ResetNet(PolyNet* net);
void ClearTriangles(PolyNet* net);
void ClearPlacedLinks(PolyNet* net, int32_t n);
void ClearSolidLinks(PolyNet* net, int32_t n);
void ClearNetCounts(PolyNet* net);
void ResetNetOptions(PolyNet* net, BufferProcs* bufferProcs);
void SetNetParams(PolyNet* net, float aspect, float tabSize);

// ---- 2D net vertices ------------------------------------------------------
int32_t FindOrAddNetVertex(PolyNet* net, const NetVertexRecord& record);
void GetNetVertex(int32_t i, PolyNet* net, double& x, double& y);
void GetNetVertexRecord(int32_t i, NetVertexRecord& record, const PolyNet* net);
void SetNetVertexRecord(int32_t i, const NetVertexRecord& record, PolyNet* net);
int32_t FirstUsedNetVertex(const PolyNet* net);
int32_t MaxUsedNetVertex(const PolyNet* net);
Vec2 GetPageVertexXY(int32_t i, const PolyNet* net);
int32_t MaxNetVertexIndex(const PolyNet* net);

// ---- 3D vertices ------------------------------------------------------------
int32_t FindVertex3D(const PolyNet* net, const Vec3& point, double tolerance);
int32_t FindOrAddVertex3D(PolyNet* net, const Vec3& point, double tolerance, int32_t& added);
int32_t AddVertex3D(PolyNet* net, const Vec3& point);
Vec3 GetVertex3D(int32_t i, const PolyNet* net);
// The vertex as a direction: (x sa sb, y sa, z) with sa = -1 under mirrorXY
// and sb = -1 under mirrorX.
Vec3 GetVertex3DMirrored(int32_t i, const PolyNet* net);
void TranslateVertices3D(PolyNet* net, const Vec3& v);
int32_t MaxVertex3DIndex(const PolyNet* net);

// ---- Faces ------------------------------------------------------------------
void InitFaceSpec(FaceSpec& spec);
void AddFace(PolyNet* net, FaceSpec* spec);
void AddFaceArgs(PolyNet* net, const uint32_t* corners, int32_t count, int32_t cutEdgeA, uint8_t allowDuplicate,
                 int32_t mode, int32_t group, int32_t cutEdgeB, uint32_t key);
bool IsDuplicateFace(const PolyNet* net, const uint32_t* corners, int32_t count);
int32_t AddPlacedFace(PolyNet* net, const uint32_t* corners2D, int32_t count, bool useIndex, int32_t index);
// Corners of face n of the built-in 2D list (count2D grows to the largest
// vertex number seen); DecodeFaceCorners does the same on any list.
int32_t DecodeFaceList(int32_t n, PolyNet* net, uint32_t out[kNetMaxCorners], int32_t& count2D);
int32_t DecodeFaceCorners(int32_t n, const uint16_t* list, uint32_t out[kNetMaxCorners]);
void PlacedCornerToFaceCorner(int32_t placedFace, int32_t corner, int32_t& face, int32_t& faceCorner,
                              const PolyNet* net);
void FaceCornerToPlacedCorner(int32_t face, int32_t corner, int32_t& placedFace, int32_t& placedCorner,
                              const PolyNet* net);
void SetFaceTag(int32_t f, uint32_t value, PolyNet* net);
int32_t GetFaceTag(int32_t f, const PolyNet* net);
void FillFaceTags(uint32_t value, PolyNet* net);
void PlacedFaceBounds(PolyNet* net, int32_t placedFace);
void MarkUsedNetVertices(PolyNet* net);

// ---- Layers and groups --------------------------------------------------------
int32_t FaceCluster(int32_t f, const PolyNet* net);
int32_t FaceGroupIndex(int32_t placedFace, const PolyNet* net);
int32_t FaceGroupCount(const PolyNet* net);
bool TriangleGroupDiffers(const PolyNet* net, int32_t t, int32_t group);

// ---- Face geometry and edge adjacency -------------------------------------------
inline int32_t NextPlacedCorner(const PolyNet* net, int32_t p, int32_t k) {
  return net->nextCornerTable[net->faces[p].cornerCount2D - 1][k + 1];
}
inline int32_t NextCorner3D(const PolyNet* net, int32_t f, int32_t k) {
  return net->nextCornerTable[net->faces[f].cornerCount3D - 1][k + 1];
}
inline int32_t PrevCorner3D(const PolyNet* net, int32_t f, int32_t k) {
  const int32_t n = net->faces[f].cornerCount3D;
  return net->nextCornerTable[n - 1][k + n - 1];
}
bool EdgeNeighbour(int32_t f, int32_t k, int32_t& g, int32_t& e, const PolyNet* net);
void ComputeFaceGeometry(PolyNet* net);
void ComputePlacedCornerAngles(PolyNet* net);
float DraftOrientation(const FaceDraft& draft);
void ProjectFaceToPlane(const PolyNet* net, int32_t face, FaceDraft& draft, int32_t piece);
void LinkPlacedFaces(PolyNet* net, int32_t n);
void LinkPlacedFace(PolyNet* net, int32_t p);
void LinkPlacedFaceRange(PolyNet* net, int32_t first, int32_t n);
void ClearEdgeBits(PolyNet* net, int32_t f, int32_t k, uint32_t mask);
void SetEdgeBits(PolyNet* net, int32_t f, int32_t k, uint32_t mask);
void ClearJoinBits(PolyNet* net, int32_t f, int32_t k);
void CutEdge(PolyNet* net, int32_t f, int32_t k);
void MarkEdgeSide(PolyNet* net, int32_t f, int32_t k, bool start, bool end, bool middle);

// ---- Solid links -------------------------------------------------------------
// Links every 3D edge to the face that runs along it the other way, counts
// the faces on every vertex and chooses the cut edges.
void LinkSolidFaces(PolyNet* net);
double EdgeLength3D(const PolyNet* net, int32_t f, int32_t k);
Vec3 FaceCentroid3D(int32_t f, const PolyNet* net);
// Cuts edges by the net's cut mode (0 and 6: none).
void ChooseCutEdges(PolyNet* net);
// Mode 8: faces tagged by their first three-valent corner, the tags paired
// greedily, a pair's faces one group, cuts between the pairs.
void CutByFacePairs(PolyNet* net);
// Mode 9: each face takes the group of the last of its corners among the
// first twelve five-valent vertices (j-th: group j + 1).
void GroupAroundDegree5(PolyNet* net);
// Cuts along every segment of the curve list (refA and refB name the 3D
// vertices by their keys) and marks the curve's start, middle and end.
void MarkEdgesFromLists(const GeomNode* pointList, const GeomNode* curveList, PolyNet* net);
void MarkEdgesFromList(const GeomNode* segment, PolyNet* net);
// 1.0 for face -1, 0.0 for a face without corners.
double LongestEdge3D(const PolyNet* net, int32_t f);
// The dot product of the normals of the face and of its neighbour across
// edge k, each through its corners 0, 1 and 2.
double EdgeFoldCosine(const PolyNet* net, int32_t f, int32_t k);
// The edge bit on either side; false for face or edge -1 or an edge
// without neighbour.
bool EdgeJoinLast(const PolyNet* net, int32_t f, int32_t k);
bool EdgeHasCurveStart(const PolyNet* net, int32_t f, int32_t k);
bool EdgeHasCurveMiddle(const PolyNet* net, int32_t f, int32_t k);
// Neither the join-last bit nor its spare bit on either side.
bool EdgeJoinNormal(const PolyNet* net, int32_t f, int32_t k);
// The face's edges with a curve start or end on either side; 0 for face -1.
int32_t CountMarkedEdges(const PolyNet* net, int32_t f);
// Clears the cut bit on both sides; false for face or edge -1.
bool UncutEdge(PolyNet* net, int32_t f, int32_t k);

// ---- Unfolding into pieces -----------------------------------------------------
// Lays every reachable 3D face flat, piece after piece (1..24), each grown
// from its lowest eligible face across uncut edges without overlapping
// itself, then arranges the pieces in a row.
void UnfoldPieces(PolyNet* net);
bool UnfoldPiece(PolyNet* net, int32_t piece);
// The faces this call placed directly (not those of nested growth).
uint8_t GrowPiece(PolyNet* net, int32_t placedFace, int32_t generation, int32_t piece);
bool FaceAllowedInPiece(const PolyNet* net, int32_t face, int32_t piece);
int32_t FirstUnplacedFace(const PolyNet* net, int32_t piece);
int32_t FirstMarkedUnplacedFace(const PolyNet* net, int32_t piece);
void EdgeGrowOrder(const PolyNet* net, int32_t placedFace, uint32_t order[kNetMaxCorners]);
// Moves draft corner m onto the start of placed edge e and its corner m - 1
// along the edge (mirrored when the move left it clockwise).
void PlaceDraftOnEdge(FaceDraft& draft, int32_t m, int32_t placedFace, int32_t e, const PolyNet* net);
void PlaceFaceOnEdge(FaceDraft& draft, int32_t m, int32_t placedFace, int32_t e, const PolyNet* net);
bool PieceOverlaps(FaceDraft& draft, const PolyNet* net, int32_t skipFace, int32_t draftCorner);
bool FaceOverlapsDraft(const FaceDraft& draft, int32_t placedFace, const PolyNet* net, int32_t skipFace,
                       int32_t skipEdge);
bool PointInDraft(double x, double y, const FaceDraft& draft);
bool PointOnDraftEdgeLine(double x, double y, const FaceDraft& draft);
void DraftBounds(FaceDraft& draft);
void LoadPlacedFaceDraft(FaceDraft& draft, int32_t placedFace, const PolyNet* net);
int32_t PlaceFace(PolyNet* net, FaceDraft& draft);
void MarkGroupStarted(PolyNet* net, int32_t face);
bool GroupAlreadyStarted(const PolyNet* net, int32_t face, int32_t neighbour);
int32_t SolidVertexOf(const PolyNet* net, int32_t vertex2D);
int32_t PieceVertexOf(const PolyNet* net, int32_t vertex3D, int32_t piece);
void TriangleCornerToFaceCorner(const PolyNet* net, int32_t t, int32_t k, int32_t& placedFace, int32_t& corner);
void SetFarVertices(PolyNet* net);

// ---- Join edges and the arrangement of pieces ------------------------------------
void ChoosePieceJoinEdge(PolyNet* net, int32_t piece);
bool JoinAtDoubleMarkedFace(PolyNet* net, int32_t piece);
bool JoinAtSmallestNeighbour(PolyNet* net, int32_t piece);
bool JoinAtLeafFace(PolyNet* net, int32_t piece);
bool JoinAtMarkedEdge(PolyNet* net, int32_t piece, uint32_t bit);
// Each piece moved to the origin (turned first for the shapes that turn
// their pieces), then all in one row, centred across.
void ArrangePieces(PolyNet* net);
void SetPieceAngles(PolyNet* net, int32_t first, int32_t last);
void RotatePieces(PolyNet* net);
// Outputs unchanged when the piece has no used vertex.
void PieceBounds(const PolyNet* net, float& minX, float& maxX, float& minY, float& maxY, int32_t piece);
// Piece moved, turned and scaled so that q1 lands on p1 and q2 on p2.
void MovePieceOntoEdge(PolyNet* net, int32_t p1, int32_t p2, int32_t q1, int32_t q2, int32_t piece);
void StartRowUnderPiece(int32_t a, int32_t b, PolyNet* net);
void StartRowUnderPieces(int32_t a, int32_t c, int32_t b, PolyNet* net);
void JoinAtHalfEdge(PolyNet* net, int32_t i, int32_t j, int32_t pieceA, int32_t pieceB);
void JoinAtEdgeMidpoint(PolyNet* net, int32_t i, int32_t j, int32_t pieceA, int32_t pieceB);
int32_t CountPlacedLinks(const PolyNet* net, int32_t placedFace);

// ---- Piece orientation by convex hull and calipers ---------------------------------
struct CaliperResult {
  GeomNode* widthNodes[2];
  GeomNode* diameterNodes[2];
  double bestWidth;  // 99999999999999.0 before any
  double largestDistance;
  double spare;
  double widthDirection[2];
  double diameterDirection[2];
  int32_t widthSide;
  double widthAngle;  // radians the calipers had turned at the best width
};
// Turn angles: theta(v) = -atan2(v.x, v.y) taken into 0 .. 2 pi.
double TurnAngle(double x, double y);
// The list of the piece's used 2D vertices, last slot first.
void PiecePointList(const PolyNet* net, int32_t piece, GeomNode* list);
void ConvexHullOfList(GeomNode* list);
void DropNonLeftTurns(GeomNode* first, GeomNode* stop);
void DropCollinearHullVertices(GeomNode* list);
// False when the sweep found no end within its bound.
bool RotatingCalipers(GeomNode* list, CaliperResult& result);
void EvaluateCalipers(GeomNode* a, GeomNode* b, CaliperResult& result, int32_t side, double angle);
void HullCentroid(double& x, double& y, const GeomNode* list);
GeomNode* FarthestHullVertex(const PolyNet* net, const GeomNode* list, double cx, double cy);
GeomNode* PolarmostHullVertex(const PolyNet* net, const GeomNode* list, uint8_t& upper);
double Cross2(const double a[3], const double b[3], const double c[3]);
bool PieceMinWidthAngle(PolyNet* net, int32_t piece, CaliperResult& result);
double PieceHullAngle(PolyNet* net, int32_t piece);

// ---- Binding built-in nets ---------------------------------------------------
bool BindTableNet(PolyNet* net);
bool AnglesNearlyEqual(float a, float b);
bool CornersCongruent(int32_t q, int32_t a, int32_t s, int32_t b, const PolyNet* net);

// ---- Tabs and triangles --------------------------------------------------------
void ClearEdgeMarks(PolyNet* net);
bool MarkBoundaryLoop(PolyNet* net, uint16_t loop, uint8_t setPiece);
bool FindOpenEdge(const PolyNet* net, int32_t& face, int32_t& edge);
bool FindOpenEdgeOfPiece(const PolyNet* net, int32_t& face, int32_t& edge, int32_t piece);
// False when the walk meets no open edge within as many turns as there are
// placed faces.
bool NextOpenEdge(const PolyNet* net, int32_t& face, int32_t& edge);
void BalanceTabSide(PolyNet* net, int32_t q, int32_t e);
void AddTriangle(int32_t t, PolyNet* net, int32_t q, int32_t a, int32_t b, int32_t c, uint16_t sub);
void AddTabs(PolyNet* net);
void AddTabEdge(PolyNet* net, int32_t t, int32_t i);
void TriangulateFace(int32_t face, PolyNet* net);
void AddTriangle3(PolyNet* net, float x0, float y0, float x1, float y1, float x2, float y2, int16_t face,
                  int16_t group);
void AddCornerTriangles(PolyNet* net);
void PrepareTriangle(int32_t t, PolyNet* net);
void CurvedTriangleControls(PolyNet* net);
void BilinearInverseCoefficients(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, double& A,
                                 double& B, double& K);
void SetTriangleCorners3D(PolyNet* net);
Vec3 TriangleCornerDirection(int32_t t, int32_t k, const PolyNet* net);

// ---- Extents and the fit --------------------------------------------------------
void PageVertexExtents(const PolyNet* net, float& minX, float& maxX, float& minY, float& maxY);
// Mode 0 the triangles of one placed face, 1 of one piece, 2 all; the
// outputs are written only when some triangle is taken.
void FaceGroupExtents(const PolyNet* net, float& minX, float& maxX, float& minY, float& maxY, int32_t value,
                      int32_t mode);
void FitNetToFrame(PolyNet* net, uint32_t fitMode);

// ---- Shapes and builds ---------------------------------------------------------
bool IsSphericonShape(int32_t shape);
bool IsDualShape(int32_t shape);
bool IsPointSetBaseShape(int32_t shape);
bool IsPointSetShape(int32_t shape);
bool IsPairFirstShape(int32_t shape);
bool IsPairSecondShape(int32_t shape);
bool IsProceduralShape(int32_t shape);
int32_t DualShapeBase(int32_t shape);
uint32_t PatchVariantMask(int32_t shape);
bool HasSeveralPieces(const PolyNet* net);
// The net shape of a companion projection, whose tabs a net borrows: the
// outline dodecahedron of projection 9; -1 for any other projection.
int32_t CompanionNetShape(int32_t projection);
void BuildShape(PolyNet* net, int32_t shapeId, BufferProcs* bufferProcs, uint8_t fineDetail);
// After a procedural builder: the unfolding, the join pass when the shape
// asks for it, and the 2D vertex count.
void FinishProceduralShape(PolyNet* net);
// Builds the net of shapeId; the number of triangles; 0 and no change for
// shape -1.
int32_t BuildNet(PolyNet* net, int32_t shapeId, uint32_t mode, uint32_t fitMode, double angle,
                 BufferProcs* bufferProcs, uint8_t fineDetail);
// Builds the net the projection's descriptor asks for, unless the net
// already holds that build. The projection id only keys the build.
void EnsureNet(int32_t projection, const ShapeDescriptor& descriptor, PolyNet* net, float aspect, float tabSize,
               uint32_t fitMode, float angle, uint32_t mode, BufferProcs* bufferProcs, uint8_t fineDetail);

// A net as its build left it before the layout angle, kept so that builds
// of the same shape at other angles skip the angle-independent steps. The
// caller owns the block `shape` points to (null: no caching); the net built
// from it shares the tables the shape owns, which only the net frees.
struct NetShapeCache {
  PolyNet* shape = nullptr;
  bool valid = false;
  int32_t shapeId = -1;
  uint32_t mode = 0;
  uint8_t fineDetail = 0;
  float aspect = 0.0f;
  float tabSize = 0.0f;
};
// EnsureNet through the cache: a build of the cached shape, mode, detail,
// aspect and tab size starts from the cached net and redoes only the steps
// from the layout angle on; any other build fills the cache.
void EnsureNetAtAngle(NetShapeCache* cache, int32_t projection, const ShapeDescriptor& descriptor, PolyNet* net,
                      float aspect, float tabSize, uint32_t fitMode, float angle, uint32_t mode,
                      BufferProcs* bufferProcs, uint8_t fineDetail);

// ---- Page lookup ------------------------------------------------------------
// The lookup state of one net in one render tile job: a sweep list of the
// triangles near the tile's current band of rows, sorted by x, a cursor and
// the last two triangles hit. Each tile job owns its lookups.
struct FaceLookup {
  int32_t outputProjection;  // 64: the page is one tile of an endless tiling
  float tileScale;           // repeats of the tile across the page
  int32_t squashMode;        // 3: directions relative to the net's reference direction
  int32_t lastTriangle;      // -1 none
  int32_t previousTriangle;  // -1 none
  uint8_t hit;    // a face triangle, or with onTab an extra triangle, was found
  uint8_t onTab;  // the point lies on an extra triangle and on no face: the net's page
  int32_t tabFace;
  int32_t faceCode;    // face number reported by a curved-face mapper
  int32_t hitCellTag;  // the hit triangle's cell tag, -1 none
  // Words of the sector mappings, reset by the per-point mapping (to 0 and
  // -1) before each point.
  int32_t scratchA, scratchB;
  int32_t sector;
  int32_t quadrant;
  double direction[3];  // the direction found, before squash and normalisation
  float listMinX, listMaxX;
  int32_t sweepBand;  // the band of eight rows the sweep was built for, -9999999 none
  int32_t tabTriangle;
  int32_t tabTriangleFace;
  GeomNode sweep;
  GeomNode* cursor;
};

// Rebuilds the sweep list: the triangles of the group (-1 all) whose box,
// widened by margin, reaches into the page box (all of them without the
// filter).
void BuildFaceSweep(const PolyNet* net, float yTop, float yBottom, int32_t group, float margin, FaceLookup* lookup,
                    float xLeft, float xRight, uint8_t filterByBox);
// The triangle under the page point (x, y) and the direction it shows; the
// outside flag is left set when no face lies under it. Reads the net only.
void FindNetTriangle(float outDirection[3], const PolyNet* net, void* context, float x, float y, uint8_t* outside,
                     FaceLookup* lookup);
bool TryNetTriangle(int32_t t, const PolyNet* net, float x, float y, uint8_t* outside, FaceLookup* lookup,
                    float outDirection[3], void* context);
bool TriangleBoxContains(float x, float y, int32_t t, const PolyNet* net);
GeomNode* SeekSweepEntry(GeomNode* from, float x);
void RememberTriangle(FaceLookup* lookup, int32_t t);
bool PointInTriangle(int32_t t, float x, float y, float& w0, float& w1, float& w2, const PolyNet* net);
void MapNetPointToSphere(const PolyNet* net, float w0, float w1, float w2, int32_t t, float x, float y, void* context,
                         float outDirection[3], uint8_t* outside, FaceLookup* lookup);
void TriangleWeightsToDirection(int32_t t, float w0, float w1, float w2, float outDirection[3], const PolyNet* net);
Vec3 BlendCornerDirections(int32_t t, double w0, double w1, double w2, const PolyNet* net);
void TriangleToDirection(int32_t t, float x, float y, float outDirection[3], uint8_t* outside, const PolyNet* net);
// One parameter of an inverse bilinear patch; false (and no number) when the
// point lies off the patch's real solutions.
bool SolveBilinearParameter(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Vec2& point, double A,
                            double B, double K, double& result);
// Frees the sweep entries of a tile job's two lookups (either may be null).
void FreeFaceSweeps(FaceLookup* outputLookup, FaceLookup* inputLookup);
