// The shapes the net builder knows: the predicates over shape ids, the
// built-in nets with their options and constant tables, and BuildShape,
// which fills an emptied net with one shape.
#include <cstring>

#include "nets/poly_net.h"
#include "nets/procedural_solids.h"

namespace {

#include "nets/builtin_nets.inc"

// The tables of a built-in net with curved faces.
struct CurvedNetTables {
  int32_t shape;
  int32_t faceCount;
  const double (*vertices2D)[2];
  const double (*vertices3D)[3];
  int32_t vertexCount3D;
  const uint16_t* faceList2D;
  const uint16_t* faceList3D;
  const int16_t* vertexMap;
};

#include "nets/curved_nets.inc"

// Options of a built-in net, set over the defaults of ResetNetOptions.
enum BuiltinOption : uint32_t {
  // Written to the net as 0 or 1 by ApplyBuiltinOptions. No row combines it with kOptMirrorX or
  // kOptExportFlip.
  kOptMirrorXY = 1u << 0,
  kOptMirrorX = 1u << 1,
  kOptExportFlip = 1u << 2,
  kOptAltTabSides = 1u << 3,
  kOptWideTabInset = 1u << 4,
  kOptCurvedFaces = 1u << 5,
  kOptNoCornerTriangles = 1u << 6,
  kOptSectorMapped = 1u << 7,
  // A row with this option must also fill fixedExtents, as rows 52 to 56 and 70 do; left out, the
  // rectangle would be four zeros.
  kOptFixedExtents = 1u << 8,
  kOptUvMap = 1u << 9,         // mapVariant 2
  kOptHalfPage = 1u << 10,     // pageScale 0.5
  kOptCompanion9 = 1u << 11,   // the tabs come from the net of projection 9
  kOptReferenceFace4 = 1u << 12,
};

// The pair of options shared by rows 30 to 66 and 70 to 72. Rows 67 to 69 take kOptCurvedFaces
// alone and row 29 takes kOptNoCornerTriangles alone, so the two bits stay separate.
constexpr uint32_t kCurvedOutline = kOptCurvedFaces | kOptNoCornerTriangles;

// One row of the catalogue. The member order is the initialiser order of kBuiltinNets, so a new
// member belongs at the end; members a row leaves out keep the defaults below, and null tables
// tell WithTables to look in kCurvedNets.
struct BuiltinNet {
  int32_t shape = -1;
  int32_t faceCount = 0;
  uint32_t options = 0;
  // The tables; null for a net whose data this tree does not hold yet.
  const double (*vertices2D)[2] = nullptr;
  const double (*vertices3D)[3] = nullptr;
  int32_t vertexCount3D = 0;
  const uint16_t* faceList2D = nullptr;
  const uint16_t* faceList3D = nullptr;
  const int16_t* vertexMap = nullptr;
  // Two low-high pairs, copied to the net only under kOptFixedExtents. Row 70, for example, spans
  // -1.732051 to 1.732051 and then -3 to 1.
  float fixedExtents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const int16_t* faceLayers = nullptr;
};

// Each id appears once, and none is also a procedural id. Rows may share tables: 18 and 75 use the
// same cube vertices with different 2D face lists, and 16 and 24 the same solid vertices. A row
// that names its own tables but has no 3D face list gives a vertex map instead, as 10 and 28 do.
constexpr BuiltinNet kBuiltinNets[] = {
    {0, 24, kOptExportFlip, kDeltoidalIcositetrahedron2D, kDeltoidalIcositetrahedron3D, 26,
     kDeltoidalIcositetrahedronFaces2D, kDeltoidalIcositetrahedronFaces3D},
    {1, 26, kOptMirrorXY, kRhombicuboctahedron2D, kRhombicuboctahedron3D, 24, kRhombicuboctahedronFaces2D,
     kRhombicuboctahedronFaces3D},
    {2, 32, kOptMirrorXY, kTruncatedIcosahedron2D, kTruncatedIcosahedron3D, 60, kTruncatedIcosahedronFaces2D,
     kTruncatedIcosahedronFaces3D},
    {3, 32, kOptExportFlip, kIcosidodecahedron2D, kIcosidodecahedron3D, 30, kIcosidodecahedronFaces2D,
     kIcosidodecahedronFaces3D},
    {4, 38, kOptExportFlip, kSnubCube2D, kSnubCube3D, 24, kSnubCubeFaces2D, kSnubCubeFaces3D},
    {5, 60, kOptExportFlip, kDeltoidalHexecontahedron2D, kDeltoidalHexecontahedron3D, 62,
     kDeltoidalHexecontahedronFaces2D, kDeltoidalHexecontahedronFaces3D},
    {6, 62, kOptExportFlip, kRhombicosidodecahedron2D, kRhombicosidodecahedron3D, 60,
     kRhombicosidodecahedronFaces2D, kRhombicosidodecahedronFaces3D},
    {7, 14, kOptMirrorXY, kCuboctahedron2D, kCuboctahedron3D, 12, kCuboctahedronFaces2D, kCuboctahedronFaces3D},
    {8, 30, kOptExportFlip, kRhombicTriacontahedron2D, kRhombicTriacontahedron3D, 32,
     kRhombicTriacontahedronFaces2D, kRhombicTriacontahedronFaces3D},
    {9, 12, kOptExportFlip, kDodecahedron2D, kDodecahedron3D, 20, kDodecahedronFaces2D, kDodecahedronFaces3D},
    {10, 33, kOptMirrorX, kBalloon2D, kBalloon3D, 27, kBalloonFaces2D, nullptr, kBalloonVertexMap},
    {11, 13, kOptMirrorX | kOptUvMap, kPaperlock2D, kPaperlock3D, 17, kPaperlockFaces2D, nullptr,
     kPaperlockVertexMap},
    {12, 24, kOptMirrorXY, kPentagonalIcositetrahedron2D, kPentagonalIcositetrahedron3D, 38,
     kPentagonalIcositetrahedronFaces2D, kPentagonalIcositetrahedronFaces3D},
    {13, 60, kOptMirrorXY | kOptWideTabInset, kSpikeball2D, kSpikeball3D, 92, kSpikeballFaces2D, kSpikeballFaces3D},
    {15, 4, 0, kTetraPieces2D, kTetraPieces3D, 4, kTetraPiecesFaces2D, nullptr, kTetraPiecesVertexMap},
    {16, 4, kOptMirrorXY, kTetrahedron2D, kTetrahedron3D, 5, kTetrahedronFaces2D, kTetrahedronFaces3D},
    {17, 20, 0, kIcomap2D, kIcosahedron3D, 12, kIcomapFaces2D, kIcosahedronFaces3D},
    {18, 6, kOptMirrorXY | kOptReferenceFace4, kCube2D, kCube3D, 8, kCubeFaces2D, kCubeFaces3D},
    {19, 8, kOptMirrorXY, kOctahedron2D, kOctahedron3D, 6, kOctahedronFaces2D, kOctahedronFaces3D},
    {20, 72, kOptMirrorXY, kDodo2D, kDodo3D, 110, kDodoFaces2D, kDodoFaces3D},
    {21, 132, kOptMirrorXY | kOptAltTabSides, kGreatIcosidodecahedron2D, kGreatIcosidodecahedron3D, 170,
     kGreatIcosidodecahedronFaces2D, kGreatIcosidodecahedronFaces3D},
    {23, 20, kOptExportFlip, kIcosahedron2D, kIcosahedron3D, 12, kIcosahedronFaces2D, kIcosahedronFaces3D},
    {24, 8, kOptMirrorXY, kTetraTile2D, kTetrahedron3D, 5, kTetraTileFaces2D, nullptr, kTetraTileVertexMap},
    {28, 8, 0, kSquare2D, kSquare3D, 9, kSquareFaces2D, nullptr, kSquareVertexMap},
    {29, 3, kOptNoCornerTriangles, kBox2D, kBox3D, 8, kBoxFaces2D, nullptr, kBoxVertexMap},
    {30, 20, kCurvedOutline},
    {31, 10, kCurvedOutline},
    {32, 12, kCurvedOutline},
    {33, 6, kCurvedOutline},
    {34, 4, kCurvedOutline},
    {35, 12, kCurvedOutline},
    {36, 24, kCurvedOutline},
    {37, 12, kCurvedOutline},
    {38, 24, kOptMirrorX | kCurvedOutline},
    {39, 24, kOptMirrorX | kCurvedOutline},
    {40, 20, kCurvedOutline},
    {41, 24, kCurvedOutline},
    {42, 36, kCurvedOutline},
    {43, 48, kOptMirrorX | kCurvedOutline},
    {46, 48, kOptMirrorX | kCurvedOutline},
    {47, 24, kOptMirrorX | kCurvedOutline | kOptHalfPage},
    {51, 24, kOptMirrorX | kCurvedOutline | kOptSectorMapped | kOptHalfPage},
    {52, 6, kOptMirrorX | kCurvedOutline | kOptFixedExtents, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {-0.5943878f, 0.5943878f, -0.684105f, 0.5028794f}},
    {53, 12, kOptMirrorX | kCurvedOutline | kOptFixedExtents, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {-1.688241f, 0.6889176f, -0.597432f, 0.597432f}},
    {54, 24, kOptMirrorX | kCurvedOutline | kOptFixedExtents, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {-1.464807f, 1.464807f, -1.687953f, 1.006703f}},
    {55, 48, kOptMirrorX | kCurvedOutline | kOptFixedExtents, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {-1.717542f, 3.155323f, -0.6654683f, 1.712015f}},
    {56, 48, kOptMirrorX | kCurvedOutline | kOptFixedExtents, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {-1.951145f, 3.677683f, -0.7920594f, 1.943672f}},
    {57, 24, kOptMirrorX | kCurvedOutline | kOptHalfPage},
    {58, 16, kOptMirrorX | kCurvedOutline},
    {59, 8, kCurvedOutline},
    {60, 96, kOptMirrorX | kCurvedOutline},
    {61, 48, kOptMirrorX | kCurvedOutline | kOptSectorMapped},
    {62, 22, kOptMirrorX | kCurvedOutline},
    {63, 22, kOptMirrorX | kCurvedOutline | kOptSectorMapped},
    {64, 96, kOptMirrorX | kCurvedOutline | kOptSectorMapped},
    {65, 24, kCurvedOutline | kOptSectorMapped},
    {66, 48, kOptMirrorX | kCurvedOutline | kOptSectorMapped},
    {67, 20, kOptCurvedFaces | kOptSectorMapped},
    {68, 20, kOptCurvedFaces | kOptSectorMapped},
    {69, 8, kOptMirrorXY | kOptCurvedFaces | kOptSectorMapped},
    {70, 36, kCurvedOutline | kOptSectorMapped | kOptFixedExtents, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {-1.732051f, 1.732051f, -3.0f, 1.0f}},
    {71, 36, kCurvedOutline},
    {72, 120, kOptExportFlip | kCurvedOutline | kOptCompanion9, kConformalDodecahedron2D, kConformalDodecahedron3D, 62,
     kConformalDodecahedronFaces2D, kConformalDodecahedronFaces3D, kConformalDodecahedronVertexMap, {},
     kConformalDodecahedronLayers},
    {75, 6, kOptMirrorXY | kOptReferenceFace4, kCube2D, kCube3D, 8, kVerticalCrossFaces2D, kCubeFaces3D},
    {83, 6, kOptMirrorXY, kPillow2D, kPillow3D, 5, kPillowFaces2D, kPillowFaces3D},
};

// A linear search by id, since the ids have gaps (14 and 22, for example) and cannot serve as
// array indices. Null means the shape has no row.
const BuiltinNet* BuiltinNetOf(int32_t shape) {
  for (const BuiltinNet& row : kBuiltinNets)
    if (row.shape == shape) return &row;
  return nullptr;
}

// Tests vertices2D alone, so a row or curved entry that sets this pointer must bring the other
// tables it needs along with it.
bool HasBuiltinData(const BuiltinNet* row) { return row != nullptr && row->vertices2D != nullptr; }

// Both ends belong to the range: InRange(106, 106, 153) and InRange(153, 106, 153) are true.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The shapes whose pages are mapped through their output's sector layout.
bool IsSectorMappedShape(int32_t shape) {
  // Covers procedural ids (48 to 50 and 154) as well as built-in ones, which is why BuildShape
  // asks by id and not through a table row.
  switch (shape) {
    case 48: case 49: case 50: case 51: case 61: case 63: case 64: case 65: case 66: case 67: case 68: case 69:
    case 70: case 154:
      return true;
    default:
      return false;
  }
}

// Must run after ResetNetOptions. The two mirror fields are written either way, but the other
// options are only switched on, so a bit missing from the row leaves whatever the reset put there.
void ApplyBuiltinOptions(PolyNet* net, const BuiltinNet& row) {
  const uint32_t o = row.options;
  net->mirrorXY = (o & kOptMirrorXY) != 0 ? 1 : 0;
  net->mirrorX = (o & kOptMirrorX) != 0 ? 1 : 0;
  if (o & kOptExportFlip) net->exportFlip = 1;
  if (o & kOptAltTabSides) net->altTabSides = 1;
  if (o & kOptWideTabInset) net->wideTabInset = 1;
  if (o & kOptCurvedFaces) net->curvedFaces = 1;
  if (o & kOptNoCornerTriangles) net->cornerTriangles = 1;
  if (o & kOptUvMap) net->mapVariant = 2;
  if (o & kOptHalfPage) net->pageScale = 0.5;
  if (o & kOptCompanion9) net->anchors[0] = 9;
  if (o & kOptReferenceFace4) net->referenceFace = 4;
  if (o & kOptFixedExtents) {
    net->fixedExtents = 1;
    for (int32_t i = 0; i < 4; ++i) net->fixedExtentsRect[i] = row.fixedExtents[i];
  }
}

// Null when the shape has no curved tables; WithTables then hands back the row unchanged.
const CurvedNetTables* CurvedNetOf(int32_t shape) {
  for (const CurvedNetTables& tables : kCurvedNets)
    if (tables.shape == shape) return &tables;
  return nullptr;
}

// The row with its tables: a curved net's from its own table list.
BuiltinNet WithTables(const BuiltinNet& row) {
  const CurvedNetTables* curved = CurvedNetOf(row.shape);
  // A row's own tables win over a curved entry, so row 72, which is curved but names its tables
  // itself, is returned as it is.
  if (row.vertices2D != nullptr || curved == nullptr) return row;
  BuiltinNet filled = row;
  // The face count follows the curved tables and replaces the one in the row, so that the count
  // and the lists that are decoded belong together. Options, extents and layers stay those of the
  // row.
  filled.faceCount = curved->faceCount;
  filled.vertices2D = curved->vertices2D;
  filled.vertices3D = curved->vertices3D;
  filled.vertexCount3D = curved->vertexCount3D;
  filled.faceList2D = curved->faceList2D;
  filled.faceList3D = curved->faceList3D;
  filled.vertexMap = curved->vertexMap;
  return filled;
}

// Points the net at the built-in tables and decodes the placed faces.
void PlaceBuiltinNet(PolyNet* net, const BuiltinNet& row) {
  // The tables are shared constant data: nothing writes through these
  // pointers, as every writer of vertices and lists works on owned tables.
  net->vertices2D = const_cast<double(*)[2]>(row.vertices2D);
  net->vertices3D = const_cast<double(*)[3]>(row.vertices3D);
  net->faceList2D = const_cast<uint16_t*>(row.faceList2D);
  net->faceList3D = const_cast<uint16_t*>(row.faceList3D);
  net->tableVertexMap = row.vertexMap;
  net->tableFaceLayers = row.faceLayers;
  net->vertexCount3D = row.vertexCount3D;
  // The loop below indexes net->faces with this count, so it is held to kNetMaxFaces; faces beyond
  // that are dropped.
  net->faceCount = row.faceCount < kNetMaxFaces ? row.faceCount : kNetMaxFaces;
  // Starts at 0 because the face decoding below raises it as it goes. The table pointers must
  // already be in the net by then, as DecodeFaceList is given no list of its own.
  net->vertexCount2D = 0;
  for (int32_t f = 0; f < net->faceCount; ++f) {
    NetFace& face = net->faces[f];
    face.cornerCount2D = DecodeFaceList(f, net, face.corners2D, net->vertexCount2D);
    face.cornerCount3D = DecodeFaceCorners(f, net->faceList3D, face.corners3D);
  }
  // The 2D tables already hold the finished layout, so every face counts as placed and no
  // unfolding is needed.
  net->placedCount = net->faceCount;
  std::memset(net->used2D, 0, sizeof(net->used2D));
  // Vertex indices start at 0, so -1 cannot be mistaken for a real 3D vertex.
  for (int16_t& v : net->vertex3DOf2D) v = -1;
  // Has to come before the marking loop, which would otherwise run past kNetMaxVertices.
  // Afterwards the vertices from 0 up to the count are marked used without gaps.
  if (net->vertexCount2D > kNetMaxVertices) net->vertexCount2D = kNetMaxVertices;
  for (int32_t v = 0; v < net->vertexCount2D; ++v) net->used2D[v] = 1;
}

}  // namespace

bool IsSphericonShape(int32_t shape) { return InRange(shape, 106, 153); }
// Both ranges map onto point set base shapes through DualShapeBase: 211 to 230 onto 191 to 210,
// and 264 to 296 onto 231 to 263.
bool IsDualShape(int32_t shape) { return InRange(shape, 211, 230) || InRange(shape, 264, 296); }
bool IsPointSetBaseShape(int32_t shape) { return InRange(shape, 191, 210) || InRange(shape, 231, 263); }
// Adds 155 to 164 to the base shapes; those ten have no dual in DualShapeBase.
bool IsPointSetShape(int32_t shape) { return InRange(shape, 155, 164) || IsPointSetBaseShape(shape); }

// Together with IsPairSecondShape this splits 165 to 190, each id falling in exactly one of the
// two. Odd ids are first up to 181, but from 183 on the ids go in twos (183 and 184 first, 185 and
// 186 second), so parity cannot replace the list.
bool IsPairFirstShape(int32_t shape) {
  switch (shape) {
    case 165: case 167: case 169: case 171: case 173: case 175: case 177: case 179: case 181: case 183: case 184:
    case 187: case 188:
      return true;
    default:
      return false;
  }
}

bool IsPairSecondShape(int32_t shape) {
  switch (shape) {
    case 166: case 168: case 170: case 172: case 174: case 176: case 178: case 180: case 182: case 185: case 186:
    case 189: case 190:
      return true;
    default:
      return false;
  }
}

// From 84 upward the ranges join without a gap as far as 296; below that they skip the ids held by
// kBuiltinNets, such as 75 and 83.
bool IsProceduralShape(int32_t shape) {
  return InRange(shape, 25, 27) || InRange(shape, 48, 50) || shape == 73 || shape == 74 || InRange(shape, 76, 82) ||
         InRange(shape, 84, 153) || shape == 154 || IsPairFirstShape(shape) || IsPairSecondShape(shape) ||
         IsPointSetShape(shape) || IsDualShape(shape);
}

// Gives 193 for 213 and 231 for 264. An id that is not a dual comes back unchanged, so applying it
// twice does no harm.
int32_t DualShapeBase(int32_t shape) {
  if (InRange(shape, 211, 230)) return shape - 20;
  if (InRange(shape, 264, 296)) return shape - 33;
  return shape;
}

// A dual shares the mask of its base: 193 and 213 both read entry 2, which is 2756. Shapes outside
// 191 to 230 get 0, including the base shapes from 231 and their duals.
uint32_t PatchVariantMask(int32_t shape) {
  static constexpr uint32_t kMasks[20] = {560,  1514, 2756, 3841, 3,    3938, 454, 3552, 2756, 3938,
                                          1312, 548,  817,  976,  1315, 3664, 3795, 3978, 4074, 48};
  if (InRange(shape, 191, 210)) return kMasks[shape - 191];
  if (InRange(shape, 211, 230)) return kMasks[shape - 211];
  return 0;
}

// Returns -1 when there is no companion; no row of kBuiltinNets has that id.
int32_t CompanionNetShape(int32_t projection) { return projection == 9 ? 9 : -1; }

// Needs the relinkPieces option as well as the count: a net of three pieces without it answers
// false.
bool HasSeveralPieces(const PolyNet* net) { return net->pieceCount >= 2 && net->relinkPieces; }

// Sets the options first, then the geometry: a built-in shape gets its tables placed, a procedural
// one is built as a solid and then unfolded by FinishProceduralShape. An id that is neither, and
// not 22, takes none of the three branches.
void BuildShape(PolyNet* net, int32_t shapeId, BufferProcs* bufferProcs, uint8_t fineDetail) {
  net->shapeId = shapeId;
  const BuiltinNet* row = BuiltinNetOf(shapeId);
  if (row != nullptr) {
    ResetNetOptions(net, bufferProcs);
    ApplyBuiltinOptions(net, *row);
    net->tableUnfolded = 1;
    // The vertex and list pointers that PlaceBuiltinNet sets lead to shared constant tables, so
    // the net must not count as their owner.
    net->ownsArrays = 0;
  } else if (shapeId == 22) {
    // The custom net holds no data: an empty net without stale options,
    // complete as it stands, so it is not built again for every render.
    ResetNetOptions(net, bufferProcs);
    net->mirrorXY = 1;
    net->mirrorX = 0;
    return;
  } else if (IsProceduralShape(shapeId)) {
    ResetNetOptions(net, bufferProcs);
    net->mirrorXY = 1;
    net->mirrorX = 0;
    net->procedural = 1;
    net->tableUnfolded = 0;
    // The value is 0 for 76, 77, 78 and 84 to 105 and 1 for the other procedural shapes: 105 gives
    // 0, 106 gives 1.
    net->skipOverlapTest = (shapeId == 76 || shapeId == 77 || shapeId == 78 || InRange(shapeId, 84, 105)) ? 0 : 1;
    if (shapeId == 73 || shapeId == 74 || shapeId == 79 || shapeId == 154) {
      net->uvSurface = 1;
      net->statusIsPiece = 1;
      net->pieceOrientation = 1;
      // Undoes the mirrorXY default set above, so 79 is the one procedural shape that starts with
      // both mirror fields at 0.
      if (shapeId == 79) net->mirrorXY = 0;
    }
    // The solid, unfolded into pieces below.
    BuildProceduralSolid(net, shapeId, bufferProcs, fineDetail);
  }
  if (IsSectorMappedShape(shapeId)) {
    net->sectorMapped = 1;
    net->sweepBoxFilter = 0;
  }
  // Shapes whose data or builder this tree does not hold yet stay empty.
  if (row != nullptr) {
    // A local copy is enough: the net takes the table pointers out of it, never the address of the
    // copy itself.
    const BuiltinNet tables = WithTables(*row);
    if (HasBuiltinData(&tables)) PlaceBuiltinNet(net, tables);
  }
  // A builder that produced no faces leaves nothing to unfold, so the net stays empty.
  if (net->procedural && net->faceCount > 0) FinishProceduralShape(net);
}

// Expects the solid's faces in the net and tableUnfolded at 0. The first unfolding yields the
// piece counts on which the joining depends. With facesPerPiece at 3, pieces of one to three faces
// get a join edge, while a piece of four is left alone.
void FinishProceduralShape(PolyNet* net) {
  UnfoldPieces(net);
  // Small pieces are joined to a neighbour across one of their outline
  // edges, and the solid is unfolded again.
  if (net->pieceCount > 1 && net->relinkPieces) {
    ComputeFaceGeometry(net);
    for (int32_t p = 0; p <= kNetMaxPieces; ++p)
      if (net->pieceFaceCounts[p] > 0 && net->pieceFaceCounts[p] <= net->facesPerPiece) ChoosePieceJoinEdge(net, p);
    // Back to the value BuildShape gave it before the first unfolding, so the second run does not
    // take the net as already laid out.
    net->tableUnfolded = 0;
    UnfoldPieces(net);
  }
  // Turns the highest used index into a count, 41 into 42. It comes last because the second
  // unfolding may use other vertices than the first.
  net->vertexCount2D = MaxUsedNetVertex(net) + 1;
}
