// Azimuthal and polar output projections.
// Not built yet: every id answers outside.
#include "projection/output_handlers.h"

bool UnprojectAzimuthalOutput(int32_t, const OutputPoint&, const ProjectionView&, MappedPoint&, TileJob*,
                              HandlerOutput&) {
  return false;
}
