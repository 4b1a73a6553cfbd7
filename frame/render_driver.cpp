#include "frame/render_driver.h"

#include "frame/engine_state.h"
#include "frame/plugin_main.h"
#include "render/render_prep.h"
#include "render/source_import.h"
#include "render/source_prep.h"
#include "render/tile_job.h"
#include "render/tiled_image.h"

namespace {

// The source preparation and the job; a job that could not run its tiles
// is an error of the render, not a success.
void PrepareAndRender(EngineState* engine) {
  if (!PrepareSource(engine)) {
    if (HostResult() == 0) SetHostResult(kResultNoSourceMemory);
  } else if (!StartFullRender() && HostResult() == 0) {
    SetHostResult(kResultNoEngineMemory);
  }
  ClearCurrentPass();
  ReleaseCaches(engine);
}

}  // namespace

bool EnsureSourceImage(EngineState* engine) {
  if (gParams->sourceImported) return true;
  const int32_t width = engine->imageRect.right - engine->imageRect.left;
  const int32_t height = engine->imageRect.bottom - engine->imageRect.top;
  TiledImage* source = &engine->images[kSourceImage];
  if (!ImageCreate(source, width, height, SourcePixelType(engine), kWrapClamp, false)) {
    gStatusCode = kStatusSourceImageFailed;
    SetHostResult(kResultNoSourceMemory);
    return false;
  }
  engine->importRow = 0;
  engine->sourcePrepared = 1;
  return ImportSourceImage(engine);
}

void Render(int32_t mode) {
  EngineState* engine = gEngine;
  if (engine == nullptr || gParams == nullptr) return;
  // Step 1.
  gParams->outputMode = mode;
  if (!EnsureSourceImage(engine)) return;
  gParams->outputMode = mode;
  // Step 2.
  HostState state;
  SaveHostState(&state, engine);
  SettingsSnapshot snapshot = {};
  SaveSettingsSnapshot(&snapshot, engine);
  // Steps 3-4: the area and the host request.
  VRect saved;
  if (mode == kOutputModeFinal) {
    SwapRenderArea(&saved, GetFilterRect());
    RequestFullArea(engine);
    if (engine->workspace != nullptr) engine->workspace->targetImage = nullptr;
    ResetRenderArea(engine);  // in the final render this restarts the host's progress too
  } else {
    SwapRenderArea(&saved, engine->previewArea);
    RequestHostRects(engine, gParams->zoomDivisor);
  }
  // Steps 5-6.
  PrepareAndRender(engine);
  RestoreRenderArea(saved);
  RestoreHostState(&state, engine);
  RestoreSettingsSnapshot(&snapshot, engine);
}

void RenderToHost() { Render(kOutputModeFinal); }
void RunFinalRender() { RenderToHost(); }
void RenderPreview() { Render(kOutputModePreview); }

void RunRenderAndRestore(VRect savedArea, HostState* savedState, SettingsSnapshot* snapshot) {
  EngineState* engine = gEngine;
  PrepareAndRender(engine);
  RestoreRenderArea(savedArea);
  RestoreHostState(savedState, engine);
  RestoreSettingsSnapshot(snapshot, engine);
}

JobResult RunJob(int32_t kind, int16_t tilingMode, const JobSpec& spec) { return RunTiledJob(kind, spec, tilingMode); }
