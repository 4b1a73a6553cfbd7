#include "export/export_renders.h"

#include <algorithm>

#include "export/export_layout.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/render_driver.h"
#include "projection/output_ids.h"
#include "render/imaging/blend_modes.h"
#include "render/imaging/image_copy.h"
#include "render/imaging/tiled_image.h"

namespace {

// What every export render saves before it changes anything.
struct SavedRender {
  HostState state;
  SettingsSnapshot snapshot;
  VRect area;
  TiledImage* target;
  int32_t passCount, currentPass;  // the preview's passes
};

// Saves the host state, the passes and the settings, and makes the whole
// image the render area.
void BeginExportRender(EngineState* engine, ParameterRecord* params, const TiledImage* image, SavedRender* saved) {
  SaveHostState(&saved->state, engine);
  saved->passCount = params->passCount;
  saved->currentPass = params->currentPass;
  saved->snapshot = {};
  SaveSettingsSnapshot(&saved->snapshot);
  VRect area;
  MakeVRect(&area, 0, 0, image->levelWidth[0], image->levelHeight[0]);
  SwapRenderArea(&saved->area, area);
  saved->target = engine->workspace->targetImage;
}



// One pass at zoom 1 into the image, then the area, the host state and the
// settings as they were.
void RunExportRender(EngineState* engine, ParameterRecord* params, TiledImage* image, SavedRender* saved) {
  ResetRenderArea(engine);
  params->outputMode = kOutputModeExport;
  engine->workspace->targetImage = image;
  RunRenderAndRestore(saved->area, &saved->state, &saved->snapshot);
  engine->workspace->targetImage = saved->target;
  // The render's one pass leaves the caller's passes as they were.
  params->passCount = saved->passCount;
  params->currentPass = saved->currentPass;
}

bool CanRender(const EngineState* engine, const TiledImage* image) {
  return engine != nullptr && engine->workspace != nullptr && image != nullptr && ImageHasTiles(image);
}

}  // namespace

CubeFaceView CubeFaceViewOf(int32_t face) {
  static const CubeFaceView kViews[kCubeFaceCount] = {
      {-90.0f, -90.0f, -90.0f},  // down
      {90.0f, 90.0f, -90.0f},    // up
      {0.0f, -90.0f, 0.0f},      // left
      {0.0f, 180.0f, 0.0f},      // back
      {0.0f, 90.0f, 0.0f},       // right
      {0.0f, 0.0f, 0.0f},        // front
  };
  return kViews[std::clamp(face, 1, kCubeFaceCount) - 1];
}

void RenderExportLayer(EngineState* engine, ParameterRecord* params, TiledImage* image, int32_t layerIndex,
                       const ExportLayout* layout) {
  switch (layout->kind) {
    case kExportKindCubeMap: RenderCubeFace(engine, params, image, layout->faceId); break;
    case kExportKindPolyhedronFaces: RenderPolyhedronFace(engine, params, image, layerIndex); break;
    case kExportKindFaceMap: RenderFaceMap(engine, params, image); break;
    default: RenderExportImage(engine, params, image); break;
  }
}

void RenderExportImage(EngineState* engine, ParameterRecord* params, TiledImage* image) {
  if (!CanRender(engine, image)) return;
  SavedRender saved;
  BeginExportRender(engine, params, image, &saved);
  // Blend modes that mix with the pixel underneath mix with the source.
  ImageCopyPixels(&engine->images[kSourceImage], image);
  RunExportRender(engine, params, image, &saved);
}

void RenderPolyhedronFace(EngineState* engine, ParameterRecord* params, TiledImage* image, int32_t layerIndex) {
  if (!CanRender(engine, image)) return;
  SavedRender saved;
  BeginExportRender(engine, params, image, &saved);
  PolyNet* net = &engine->workspace->outputNet;
  net->selectedFace = layerIndex - 1;
  params->glue = kBlendModeNormal;
  RunExportRender(engine, params, image, &saved);
  net->selectedFace = -1;
}

void RenderFaceMap(EngineState* engine, ParameterRecord* params, TiledImage* image) {
  if (!CanRender(engine, image)) return;
  SavedRender saved;
  BeginExportRender(engine, params, image, &saved);
  // The face map shows the net of the user's output, kept in the alternate
  // output slot, which the settings snapshot does not hold.
  const int32_t altOutput = params->altOutput;
  engine->workspace->outputNet.selectedFace = -1;
  params->glue = kBlendModeNormal;
  params->altOutput = params->output;
  params->output = kOutputFaceMap;
  RunExportRender(engine, params, image, &saved);
  params->altOutput = altOutput;
  engine->workspace->outputNet.selectedFace = -1;
}

void RenderCubeFace(EngineState* engine, ParameterRecord* params, TiledImage* image, int32_t face) {
  if (!CanRender(engine, image)) return;
  SavedRender saved;
  BeginExportRender(engine, params, image, &saved);
  const CubeFaceView view = CubeFaceViewOf(face);
  params->glue = kBlendModeNormal;
  params->output = kOutputRectilinear;
  params->latitude = view.latitude;
  params->longitude = view.longitude;
  params->spin = view.spin;
  // Any pixel the view leaves untouched shows the pattern.
  FillTestPattern(image);
  // A quarter turn across the square face.
  params->FOV = 90.0f;
  RunExportRender(engine, params, image, &saved);
}
