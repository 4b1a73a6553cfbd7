// The builder of every procedural shape id.
#include "nets/dual_shapes.h"
#include "nets/geodesic.h"
#include "nets/paired_shapes.h"
#include "nets/point_set.h"
#include "nets/procedural_solids.h"

namespace {

// How the unfolder turns the pieces of a paired shape.
uint32_t PairPieceOrientation(int32_t shapeId) {
  // The bounds are tested in rising order, so each one covers only the ids the earlier ones let
  // through: 173 passes 168 and 172, stops at 174 and gives 3. Ids below the pairs would also give
  // 3, so the caller checks for a pair first.
  if (shapeId <= 168) return 3;
  if (shapeId <= 172) return 4;
  if (shapeId <= 174) return 3;
  if (shapeId <= 176) return 1;
  if (shapeId == 177) return 7;
  if (shapeId == 178) return 1;
  if (shapeId <= 182) return 4;
  if (shapeId <= 186) return 1;
  return 0;
}

// Both members of a pair build one solid; the first is marked for the
// later stages.
bool BuildPairedSolid(PolyNet* net, int32_t shapeId, BufferProcs* bufferProcs) {
  // An id outside the pairs returns before anything is written to the net.
  if (!IsPairFirstShape(shapeId) && !IsPairSecondShape(shapeId)) return false;
  // Written for both members, so building a second member clears the mark a first one left in a
  // reused net.
  net->pairFirstMember = IsPairFirstShape(shapeId) ? 1 : 0;
  net->statusIsLayer = 1;
  net->statusAsHole = 1;
  ShapeBuildContext context = MakeShapeBuildContext(net, bufferProcs);
  BuildPairShape(context, shapeId);
  net->pieceOrientation = PairPieceOrientation(shapeId);
  return true;
}

// Fixed ids are tried first, then one family after another; the first that claims the id builds
// it. True means that a builder ran, not that it met no error. Only the rinds receive fineDetail.
bool BuildSolid(PolyNet* net, int32_t shapeId, BufferProcs* bufferProcs, uint8_t fineDetail) {
  int32_t frequency = 0, base = 0;
  SphericonArgs sphericon = {};
  switch (shapeId) {
    case 25: case 48: BuildRind(net, bufferProcs, 2, fineDetail); return true;
    case 26: case 49: BuildRind(net, bufferProcs, 3, fineDetail); return true;
    case 27: case 50: BuildRind(net, bufferProcs, 4, fineDetail); return true;
    case 73: BuildTattoo(net, bufferProcs, 3); return true;
    case 74: case 154: BuildTattoo(net, bufferProcs, 5); return true;
    case 76: BuildThirtysphere(net, bufferProcs); return true;
    case 77: BuildRhombicHexecontahedron(net, bufferProcs, 8); return true;
    case 78: BuildRhombicHexecontahedron(net, bufferProcs, 9); return true;
    case 79: BuildSurface79(net, bufferProcs); return true;
    case 80: BuildDevtet(net, bufferProcs); return true;
    case 81: BuildConictet(net, bufferProcs); return true;
    default: break;
  }
  // The test also fills in the arguments for the builder, as the sphericon test below does.
  if (GeodesicArgsOf(shapeId, frequency, base)) {
    BuildGeodesic(net, bufferProcs, frequency, base);
    return true;
  }
  if (SphericonArgsOf(shapeId, sphericon)) {
    BuildSphericon(net, bufferProcs, sphericon.n, sphericon.k, sphericon.plus, sphericon.hVariant);
    return true;
  }
  if (IsDualShape(shapeId)) {
    BuildDualShapeById(net, bufferProcs, shapeId);
    return true;
  }
  if (IsPointSetShape(shapeId)) {
    BuildPointSetSolid(net, bufferProcs, shapeId);
    return true;
  }
  // The pairs come last, so their false means that no builder knows the id.
  return BuildPairedSolid(net, shapeId, bufferProcs);
}

}  // namespace

bool BuildProceduralSolid(PolyNet* net, int32_t shapeId, BufferProcs* bufferProcs, uint8_t fineDetail) {
  if (!BuildSolid(net, shapeId, bufferProcs, fineDetail)) return false;
  // Runs after the build for every family alike, and is skipped when no builder took the id.
  CollectClusterDiscs(net);
  return true;
}
