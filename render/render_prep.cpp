#include "render/render_prep.h"

#include "platform/crt_rand.h"
#include "projection/brick_model.h"
#include "projection/input_projections.h"
#include "projection/lazy_tables.h"
#include "projection/output_registry.h"
#include "projection/projection_view.h"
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
  // A net's shape loads its face-mapping table by mapping one point here
  // once the nets' shapes bring their tables; the ProjectionLut loaders of
  // the conformal squares are called here once they exist.
  switch (OutputRowOf(view->outputId).table) {
    case kTableBrickModel:
      // Only the first tile of a job builds the model, while no worker
      // reads it; a model whose block could not be allocated stays without
      // cells for the whole job.
      if (tile->plan.tileIndex == 0 && view->brick != nullptr && view->brick->cells == nullptr) {
        CreateBrickModel(view->brick, settings.brickLayers, static_cast<uint8_t>(settings.brickPlates),
                         static_cast<uint8_t>(settings.brickDiffusion), static_cast<uint32_t>(settings.brickColorset));
        BuildRotationMatrix(view->longitude, view->latitude, view->spin, view->rotation);
        FillBrickModel(view->brick, *view, view->rotation, settings.faceImages);
      }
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
    case kTableNone:
      break;
  }
  // The Mollweide input's table.
  if (InputRowOf(view->inputId).table == kInputTableMollweide && view->mollweideTable != nullptr)
    MollweideTheta(0.0f, view->mollweideTable);
}

void PrepareTileRow(RenderTile* tile, ProjectionView* view, int32_t y) {
  if (tile == nullptr) return;
  // One sweep per band of 8 rows (division toward zero: row -1 is band 0).
  const int32_t band = y / kBandRows;
  if (band == tile->mapping.outputLookup.preparedBandKey) return;
  // The output net's sweep over the band, and the soccer input's, are built
  // here once the nets' sweeps exist; until then a net view keeps its lookup
  // as it is.
  if (view->hasNet) tile->mapping.outputLookup.preparedBandKey = band;
}
