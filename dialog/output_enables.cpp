/*
 * Works out from the output projection which optional controls of the dialog can be used, and
 * carries the answer into the dialog's flags and onto the screen. ComputeOutputEnables holds the
 * rules and touches no dialog. UpdateOutputEnables stores all of its answers first and shows them
 * afterwards, because ApplyControlEnable reads the stored flag back. DisableBlendFor32Bit follows
 * the same order for the glue controls alone.
 */
#include "dialog/output_enables.h"

#include <initializer_list>

#include "frame/filter_record.h"
#include "projection/net_catalogue.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"

namespace {

bool Among(int32_t id, std::initializer_list<int32_t> ids) {
  for (int32_t i : ids)
    if (i == id) return true;
  return false;
}

// The outputs whose field of view the dialog offers.
bool TakesFieldOfView(int32_t output) {
  return Among(output, {kOutputRectilinear, kOutputHyperbolic, kOutputStereographic, kOutputWetch,
                        kOutputGoresMulti, kOutputSwoop, kOutputOculus, kOutputTriptych, kOutputTetraptych,
                        kOutputAnnulus, kOutputShiftLens, kOutputUmbrella, kOutputTetraTile, kOutputHyperdouble,
                        kOutputHypertriple, kOutputMercatorCross, kOutputMercatorStar, kOutputTunableEllipsoid,
                        kOutputTunableEgg, kOutputSemistereo, kOutputSquoculus, kOutputUnFish, kOutputStereoTwice,
                        kOutputStereoThrice, kOutputPanini, kOutputAboveAndBelow, kOutputUpAndDown,
                        kOutputLogarithmic});
}

// Rinds, swept curves and the paired nets: neither field of view nor tabs.
bool TakesNeither(int32_t output) {
  // A range test on the numeric ids: an output numbered between these two constants is caught
  // without being listed below.
  if (output >= kOutputYangTetPartner && output <= kOutputYangTetWidePartner) return true;
  return Among(output, {kOutputRind1, kOutputRind2, kOutputRind3, kOutputDevtet, kOutputConictet, kOutputYangTet,
                        kOutputYangOct, kOutputTribox, kOutputSquareboxA, kOutputSquareboxB, kOutputSquircleboxA,
                        kOutputSquircleboxB, kOutputYangCube, kOutputYangDodecahedron, kOutputYangIcosahedron,
                        kOutputPentbox, kOutputSquirclecube, kOutputYangTetWide, kOutputYangCubePartner,
                        kOutputYangDodecahedronPartner, kOutputYangIcosahedronPartner,
                        kOutputSquirclecubePartner});
}

}  // namespace

OutputEnables ComputeOutputEnables(int32_t output, bool thirtyTwoBitImage) {
  // Later rules override earlier ones.
  bool fov = TakesFieldOfView(output);
  // Only a starting value; the rules below can clear or set it again.
  bool tabs = HasExportableNet(output);
  if (TakesNeither(output)) {
    fov = tabs = false;
  } else if (output >= kOutputGeodesic4I2 && output <= kOutputGeodesic20I5) {
    // Reached only when TakesNeither has said no. This is again a range of ids, so it depends on
    // their numeric order.
    fov = false;
    tabs = true;
  }
  // Comes after the geodesic rule and so wins over it where both match.
  if (IsSphericonProjection(output) || IsPointSetProjection(output) || IsDualShapeProjection(output))
    fov = tabs = false;
  if (output == kOutputFoldingSphere) {
    fov = true;
    tabs = false;
  } else if (output == kOutputDiscSphereA || output == kOutputDiscSphere2) {
    // Gives both back even if a rule above has cleared them, which is why this chain follows the
    // group tests.
    fov = tabs = true;
  } else if (Among(output, {kOutputTwoCylinders, kOutputThreeCylinders, kOutputHorizontalCross,
                            kOutputVerticalCross, kOutputUnity6Frames})) {
    fov = tabs = false;
  }
  if (IsSectorLayoutNet(output)) fov = tabs = false;
  // The last word on the field of view: a views layout gets it even when the sector rule has just
  // cleared it, while tabs stay as they are.
  if (IsViewsLayout(output)) fov = true;
  OutputEnables enables;
  enables.fieldOfView = fov;
  enables.tabs = tabs;
  enables.glue = !thirtyTwoBitImage;
  // Asked afresh instead of copied from tabs, since the rules above may clear tabs for an output
  // whose net can still be exported.
  enables.faceExport = HasExportableNet(output);
  enables.faces = HasNetShape(output);
  return enables;
}

void ApplyControlEnable(MainDialog* dialog, int32_t id) {
  const int32_t kind = GetControlKind(id);
  // The zoom buttons are matched by id, whatever kind they have.
  const bool window = IsPushButtonKind(kind) || IsCheckBoxKind(kind) || id == kIdZoomIn || id == kIdZoomOut;
  if (!window) {
    RedrawControl(dialog, id);
    return;
  }
  if (dialog->backend != nullptr) dialog->backend->enable(dialog->backend->context, id, ControlEnabled(dialog, id));
}

void UpdateOutputEnables(MainDialog* dialog, int32_t output) {
  const OutputEnables e = ComputeOutputEnables(output, Is32BitImage());
  for (int32_t id : {kIdTabsLabel, kIdTabs, kIdTabsEdit}) SetControlEnabled(dialog, id, e.tabs);
  for (int32_t id : {kIdFovLabel, kIdFov, kIdFovEdit}) SetControlEnabled(dialog, id, e.fieldOfView);
  for (int32_t id : {kIdGlueList, kIdGlueLabel, kIdNextGlue}) SetControlEnabled(dialog, id, e.glue);
  SetControlEnabled(dialog, kIdExportFaces, e.faceExport);
  for (int32_t id : {kIdFaces, kIdFacesLabel}) SetControlEnabled(dialog, id, e.faces);
  // The glue controls are absent here: their flags are stored above, and DisableBlendFor32Bit is
  // what shows them.
  for (int32_t id : {kIdTabs, kIdFov, kIdTabsEdit, kIdFovEdit, kIdExportFaces, kIdFaces}) ApplyControlEnable(dialog, id);
  for (int32_t id : {kIdTabsLabel, kIdFovLabel, kIdFacesLabel, kIdTabsEdit, kIdFovEdit}) RedrawControl(dialog, id);
}

void DisableBlendFor32Bit(MainDialog* dialog) {
  // For other depths the flags stay untouched; this function never enables anything.
  if (!Is32BitImage()) return;
  for (int32_t id : {kIdGlueList, kIdGlueLabel, kIdNextGlue}) {
    SetControlEnabled(dialog, id, false);
    ApplyControlEnable(dialog, id);
  }
}
