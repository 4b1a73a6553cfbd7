/*
 * Resolves an output projection to its net descriptor and answers questions about that net. The
 * registry row supplies the descriptor, a sector layout that names a shape overrides it, and the
 * shape predicates work on the resolved id, where -1 stands for no net. The partner mapping is
 * separate and uses neither source.
 */
#include "projection/net_catalogue.h"

#include "projection/output_registry.h"
#include "projection/sector_layout.h"

void GetShapeDescriptor(int32_t projection, ShapeDescriptor* descriptor) {
  *descriptor = OutputRowOf(projection).net;
  // A sector layout that names a net shape decides the shape and its mode;
  // the row keeps its own layout angle.
  SectorLayout layout;
  SectorLayoutFor(projection, layout);
  // The braced value is complete before the assignment, so layoutAngle is still the one copied
  // from the row above.
  if (layout.netShape != -1)
    *descriptor = {layout.netShape, static_cast<uint32_t>(layout.netShapeParam), 0, descriptor->layoutAngle,
                   kShapeSourceDescriptor};
}

bool HasNetShape(int32_t projection) {
  ShapeDescriptor descriptor;
  GetShapeDescriptor(projection, &descriptor);
  return descriptor.shapeId != -1;
}

bool IsSectorLayoutNet(int32_t projection) {
  return (OutputRowOf(projection).flags & kOutputNetFromSectorLayout) != 0 || HasSectorNetShape(projection);
}

bool HasExportableNet(int32_t projection) {
  // Outline and sector layout nets are ruled out first, since they too can have a shape id that
  // HasNetShape would accept.
  if ((OutputRowOf(projection).flags & kOutputNetOutline) != 0 || IsSectorLayoutNet(projection)) return false;
  return HasNetShape(projection);
}

namespace {

int32_t ShapeOf(int32_t projection) {
  ShapeDescriptor descriptor;
  GetShapeDescriptor(projection, &descriptor);
  return descriptor.shapeId;
}

}  // namespace

bool IsSphericonProjection(int32_t projection) { return IsSphericonShape(ShapeOf(projection)); }
bool IsDualShapeProjection(int32_t projection) { return IsDualShape(ShapeOf(projection)); }
bool IsPointSetProjection(int32_t projection) { return IsPointSetShape(ShapeOf(projection)); }

int32_t PartnerProjection(int32_t projection) {
  switch (projection) {
    case kOutputYangTet: return kOutputYangTetPartner;
    case kOutputYangOct: return kOutputYangOctPartner;
    case kOutputTribox: return kOutputTriboxPartner;
    case kOutputSquareboxA: return kOutputSquareboxAPartner;
    case kOutputSquircleboxA: return kOutputSquircleboxAPartner;
    case kOutputYangCube: return kOutputYangCubePartner;
    case kOutputYangDodecahedron: return kOutputYangDodecahedronPartner;
    case kOutputYangIcosahedron: return kOutputYangIcosahedronPartner;
    case kOutputPentbox: return kOutputPentboxPartner;
    case kOutputSquirclecube: return kOutputSquirclecubePartner;
    case kOutputYangTetWide: return kOutputYangTetWidePartner;
    // An id without a case comes back unchanged, as kOutputSquareboxB does, so callers need not
    // test for a pair first.
    default: return projection;
  }
}
