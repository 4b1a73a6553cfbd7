// The builder of every procedural shape id.
#include "nets/dual_shapes.h"
#include "nets/geodesic.h"
#include "nets/point_set.h"
#include "nets/procedural_solids.h"

bool BuildProceduralSolid(PolyNet* net, int32_t shapeId, BufferProcs* bufferProcs, uint8_t fineDetail) {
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
  return false;
}
