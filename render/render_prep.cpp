#include "render/render_prep.h"

#include "export/brick_sphere.h"
#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/plugin_main.h"
#include "nets/poly_net.h"
#include "platform/crt_rand.h"
#include "projection/input_projections.h"
#include "projection/lazy_tables.h"
#include "projection/output_registry.h"
#include "projection/projection_view.h"
#include "projection/rotation.h"
#include "render/tile_job.h"
#include "render/tile_scheduler.h"

namespace {

constexpr int32_t kBandRows = 8;

// The mirrors output's two offset tables, drawn anew when the spin integer
// changes: every coordinate ((rand() & 1023) - 512) / 80, in -6.4 .. 6.3875.
void PrepareMirrorTables(Workspace* workspace) {
  if (workspace->mirrorOffsetsKey == gParams->spinInteger) return;
  workspace->mirrorOffsetsKey = gParams->spinInteger;
  for (int32_t i = 0; i < kMirrorOffsetCount; ++i) {
    double* a = workspace->mirrorOffsets[0][i];
    double* b = workspace->mirrorOffsets[1][i];
    a[1] = ((CrtRand() & 1023) - 512) / 80.0;
    a[0] = ((CrtRand() & 1023) - 512) / 80.0;
    b[1] = ((CrtRand() & 1023) - 512) / 80.0;
    b[0] = ((CrtRand() & 1023) - 512) / 80.0;
  }
}

}  // namespace

bool StartFullRender() {
  InstallRenderTileHooks();
  JobSpec spec;
  InitJobSpec(&spec);
  return RunTiledJob(kJobRender, spec, 0) != kJobFailed;
}

void PrepareProjectionTables(TileJob* job) {
  if (job == nullptr || job->views == nullptr) return;
  ProjectionView* view = &job->views[0];
  EngineState* engine = job->engine;
  Workspace* workspace = engine != nullptr ? engine->workspace : nullptr;
  // Step 1: a net's shape loads its face-mapping table by mapping one point;
  // the nets' shapes bring their tables once they exist.
  // Step 2: the tables of the output projection. The ProjectionLut loaders
  // of the conformal squares are called here once they exist.
  switch (OutputRowOf(view->outputId).table) {
    case kTableBrickModel:
      if (workspace != nullptr && workspace->brickModel.cells == nullptr) {
        CreateBrickModel(&workspace->brickModel, engine, gParams->brickLayers,
                         static_cast<uint8_t>(gParams->brickPlates), static_cast<uint8_t>(gParams->brickDiffusion),
                         static_cast<uint32_t>(gParams->brickColorset));
        BuildRotationMatrix(view->longitude, view->latitude, view->spin, view->rotation);
        FillBrickModel(&workspace->brickModel, engine, &view->rotation);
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
      if (workspace != nullptr) PrepareMirrorTables(workspace);
      break;
    case kTableNone:
      break;
  }
  // Step 3: the Mollweide input's table.
  if (InputRowOf(view->inputId).table == kInputTableMollweide && view->mollweideTable != nullptr)
    MollweideTheta(0.0f, view->mollweideTable);
}

void PrepareTileRow(EngineState* engine, ProjectionView* view, int32_t y) {
  TileJob* job = view->job;
  if (job == nullptr) return;
  // Step 1: one sweep per band of 8 rows (division toward zero: row -1 is
  // band 0).
  const int32_t band = y / kBandRows;
  if (band == job->mapping.outputLookup.preparedBandKey) return;
  // Steps 2-3: the output net's sweep over the band is built here once the
  // nets' sweeps exist; until then a net view keeps its lookup as it is.
  if (view->hasNet) job->mapping.outputLookup.preparedBandKey = band;
  // Step 4: the soccer input's sweep, likewise.
}

void PixelCentreToViewPoint(float x, float y, float step, float panX, float panY, const TiledImage* frameImage,
                            float* u, float* v, float* cu, float* cv, const ProjectionView* view) {
  PixelToViewPoint(static_cast<float>(x + 0.5), static_cast<float>(y + 0.5), step, panX, panY, frameImage, u, v, cu,
                   cv, view);
}

void PixelCentreToUnit(int32_t x, int32_t y, float* u, float* v, float width, float height) {
  *u = static_cast<float>(2 * x + 1) / (2.0f * width);
  *v = static_cast<float>(2 * y + 1) / (2.0f * height);
}

void GetSourceRectSize(EngineState* engine, float* width, float* height, float* aspect) {
  const VRect& r = engine->imageRect;
  *width = static_cast<float>(r.right - r.left);
  *height = static_cast<float>(r.bottom - r.top);
  *aspect = *height / *width;
}

void GetOutputSize(EngineState* engine, float* width, float* height, float* aspect) {
  GetSourceRectSize(engine, width, height, aspect);
  if (gParams->outputMode == kOutputModeExport && engine->workspace != nullptr) {
    const TiledImage* target = engine->workspace->targetImage != nullptr ? engine->workspace->targetImage
                                                                           : &engine->workspace->internalImage;
    *width = static_cast<float>(target->levelWidth[0]);
    *height = static_cast<float>(target->levelHeight[0]);
    *aspect = *height / *width;
  }
}
