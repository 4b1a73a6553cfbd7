#include "render/render_prep.h"

#include "nets/curved_face_mappers.h"
#include "nets/poly_net.h"
#include "platform/crt_rand.h"
#include "projection/brick_model.h"
#include "projection/input_projections.h"
#include "projection/lazy_tables.h"
#include "projection/output_registry.h"
#include "projection/projection_view.h"
#include "projection/sphere/projection_lut.h"
#include "projection/sphere/rotation.h"
#include "render/tile_job.h"

namespace {

constexpr int32_t kBandRows = 8;

// The mirrors output's two offset tables, drawn anew when the spin integer
// changes: every coordinate ((rand() & 1023) - 512) / 80, in -6.4 .. 6.3875.
void PrepareMirrorTables(MirrorOffsets* mirrors, int32_t spinInteger) {
  if (mirrors->key == spinInteger) return;
  mirrors->key = spinInteger;
  for (int32_t i = 0; i < kMirrorOffsetCount; ++i) {
    double* a = mirrors->offsets[0][i];
    double* b = mirrors->offsets[1][i];
    a[1] = ((CrtRand() & 1023) - 512) / 80.0;
    a[0] = ((CrtRand() & 1023) - 512) / 80.0;
    b[1] = ((CrtRand() & 1023) - 512) / 80.0;
    b[0] = ((CrtRand() & 1023) - 512) / 80.0;
  }
}

}  // namespace

void PrepareProjectionTables(RenderTile* tile) {
  if (tile == nullptr || tile->views == nullptr || tile->settings == nullptr) return;
  ProjectionView* view = &tile->views[0];
  const RenderSettings& settings = *tile->settings;
  // A curved-face net loads the table of its shape's mapper by its id (a
  // probe point could fall off a curved face and load nothing, leaving the
  // workers to build the shared table under each other), the other tables
  // by their loaders below. A loader whose table is in place only samples,
  // so later tiles leave the tables that running workers read untouched.
  const PolyNet* net = view->pageNet;
  if (view->hasNet && net != nullptr && net->curvedFaces == 1) LoadLutTable(CurvedFaceLutOf(net->shapeId), view->lut);
  switch (OutputRowOf(view->outputId).table) {
    case kTableBrickModel:
      // Only the first tile of a job builds the model, while no worker
      // reads it; a model whose block could not be allocated stays without
      // cells for the whole job.
      if (tile->plan.tileIndex == 0 && view->brick != nullptr && view->brick->cells == nullptr)
        BuildBrickModel(view->brick, view, settings);
      break;
    case kTableEggArc:
      // The ellipsoid's arc table, or the egg's.
      if (view->curveTable != nullptr)
        EggParamForArc(0.0f, view->curveTable, view->curveParam, view->outputId == kOutputTunableEgg ? 1 : 0);
      break;
    case kTableRobinsonInverse:
      if (view->curveTable != nullptr) RobinsonInverse(0.0f, view->curveTable);
      break;
    case kTableMirrorOffsets:
      if (settings.view.mirrors != nullptr) PrepareMirrorTables(settings.view.mirrors, settings.spinInteger);
      break;
    case kTableLutQuincunx:
      LoadLut1({0.0, 0.0}, view->lut);
      break;
    case kTableLutCubeFace: {
      Vec3F unused;
      SquareToHemisphere({0.0, 0.0}, unused, view->lut);
      break;
    }
    case kTableLutWinkelTripel:
      LoadLut10({0.0, 0.0}, view->lut);
      break;
    case kTableLutEqualSquarea:
      LoadLut12({0.0, 0.0}, view->lut);
      break;
    case kTableNone:
      break;
  }
  // The Mollweide input's table.
  if (InputRowOf(view->inputId).table == kInputTableMollweide && view->mollweideTable != nullptr)
    MollweideTheta(0.0f, view->mollweideTable);
}

bool BuildBrickModel(BrickModel* model, ProjectionView* view, const RenderSettings& settings) {
  CreateBrickModel(model, settings.brickLayers, static_cast<uint8_t>(settings.brickPlates),
                   static_cast<uint8_t>(settings.brickDiffusion), static_cast<uint32_t>(settings.brickColorset));
  if (model == nullptr || model->cells == nullptr) return false;
  BuildRotationMatrix(view->longitude, view->latitude, view->spin, view->rotation);
  FillBrickModel(model, *view, view->rotation, settings.faceImages);
  return true;
}

void PrepareTileRow(RenderTile* tile, ProjectionView* view, int32_t y) {
  if (tile == nullptr || view == nullptr) return;
  FaceLookup& lookup = tile->mapping.outputLookup;
  // One sweep per band of 8 rows (division toward zero: row -1 is band 0).
  const int32_t band = y / kBandRows;
  if (band == lookup.sweepBand) return;
  // One output pixel in output units widens every triangle's box.
  const float margin = static_cast<float>(view->zoomDivisor) * view->invOutHeight * view->outAspect;
  const PolyNet* net = view->pageNet;
  if (view->hasNet && net != nullptr) {
    // The band's stretch of the page, from the pixel left of the tile to
    // the pixel right of it.
    const VRect& rect = tile->plan.tileRect;
    const TiledImage* frame = tile->settings->frameImage;
    float uA, vA, uB, vB, cu, cv;
    PixelCentreToViewPoint(static_cast<float>(rect.left - 1), static_cast<float>(band * kBandRows),
                           static_cast<float>(view->zoomDivisor), static_cast<float>(view->panX),
                           static_cast<float>(view->panY), frame, &uA, &vA, &cu, &cv);
    PixelCentreToViewPoint(static_cast<float>(rect.right + 1), static_cast<float>(band * kBandRows + 7),
                           static_cast<float>(view->zoomDivisor), static_cast<float>(view->panX),
                           static_cast<float>(view->panY), frame, &uB, &vB, &cu, &cv);
    const bool clip = net->sweepBoxFilter != 0 && view->outputId != kOutputTetraTile &&
                      view->outputId != kOutputFaceMap;
    BuildFaceSweep(net, vA * view->outAspect, vB * view->outAspect, net->selectedFace, margin, &lookup, uA, uB,
                   clip ? 1 : 0);
    lookup.sweepBand = band;
  }
  // The soccer input's model is looked up through its own sweep.
  if (InputRowOf(view->inputId).table == kInputTableSoccerNet && view->inputNet != nullptr)
    BuildFaceSweep(view->inputNet, 0.0f, 0.0f, -1, margin, &tile->mapping.inputLookup, 0.0f, 1.0f, 0);
}
