/*
 * Runs one render from start to finish around the tiled job. Render imports the source if that is
 * still to be done, saves the host state and settings, sets the area and host request for the
 * mode, and calls PrepareAndRender before putting everything back. RunRenderAndRestore shares that
 * core for callers that did the saving and setup themselves. SettingsOfRender is the bridge to the
 * renderer: it gathers gParams, the engine and the workspace into one structure, largely as
 * pointers into the engine, so the engine must outlive the job.
 */
#include "frame/render_driver.h"

#include "frame/engine_state.h"
#include "frame/output_compositing.h"
#include "frame/plugin_state.h"
#include "frame/source_import.h"
#include "render/imaging/tiled_image.h"
#include "render/render_settings.h"
#include "render/source_prep.h"
#include "render/tile_job.h"

namespace {

// The output image: the filter rectangle, or in export renders the export
// image (the caller's target, else the Workspace's internal image).
void OutputSize(const EngineState* engine, float* width, float* height) {
  const VRect& r = engine->imageRect;
  *width = static_cast<float>(r.right - r.left);
  *height = static_cast<float>(r.bottom - r.top);
  // An export without a workspace keeps the filter rectangle's size stored above.
  if (gParams->outputMode == kOutputModeExport && engine->workspace != nullptr) {
    const TiledImage* target = engine->workspace->targetImage != nullptr ? engine->workspace->targetImage
                                                                           : &engine->workspace->internalImage;
    *width = static_cast<float>(target->levelWidth[0]);
    *height = static_cast<float>(target->levelHeight[0]);
  }
}

// The settings of a render and the engine's images, nets and tables, as the
// projection engine and the renderer read them.
RenderSettings SettingsOfRender(EngineState* engine) {
  const ParameterRecord* p = gParams;
  Workspace* ws = engine->workspace;
  // Zeroed first, so the face layout values below stay 0 when there is no workspace.
  RenderSettings s = {};
  ViewSettings& v = s.view;
  v.outputId = p->output;
  v.inputId = p->input;
  v.altOutputId = p->altOutput;
  v.flip = p->flip;
  v.anamorphosis = p->anamorphosis;
  v.viewDefaults = p->viewDefaults;
  v.faces = p->faces;
  v.edges = p->edges;
  v.indicatrix = p->indicatrix;
  v.grid2 = p->grid2;
  v.forceTransparency = p->forceTransparency;
  v.transparentGaps = p->transparentGaps;
  v.fov = p->FOV;
  v.latitude = p->latitude;
  v.longitude = p->longitude;
  v.spin = p->spin;
  v.tabs = p->tabs;
  v.tabColour[0] = p->tabRed;
  v.tabColour[1] = p->tabGreen;
  v.tabColour[2] = p->tabBlue;
  v.backdropColour[0] = p->backdropRed;
  v.backdropColour[1] = p->backdropGreen;
  v.backdropColour[2] = p->backdropBlue;
  for (int32_t c = 0; c < 3; ++c) v.lineColour[c] = p->lineColour[c];
  v.outputMode = p->outputMode;
  v.zoomDivisor = p->zoomDivisor;
  v.panX = p->panX;
  v.panY = p->panY;
  v.hostWritesTransparency = HasEditableTransparency();
  // In the preview too this is the full rectangle's size; the zoom divisor and pan travel beside
  // it as separate fields.
  OutputSize(engine, &v.outWidth, &v.outHeight);
  v.inWidth = static_cast<float>(engine->imageRect.right - engine->imageRect.left);
  v.inHeight = static_cast<float>(engine->imageRect.bottom - engine->imageRect.top);
  // These are addresses of the engine's own images, not copies of pixels, so what the source
  // preparation writes there is what the render reads.
  v.source = &engine->images[kSourceImage];
  v.lut = &engine->images[kLutImage];
  v.curveTable = ws != nullptr ? ws->curveTable : nullptr;
  v.mollweideTable = ws != nullptr ? ws->mollweideTable : nullptr;
  v.mirrors = ws != nullptr ? &ws->mirrors : nullptr;
  v.pageNet = ws != nullptr ? &ws->outputNet : nullptr;
  v.inputNet = engine->polyModel;
  v.brick = ws != nullptr ? &ws->brickModel : nullptr;
  v.netContext = engine;
  v.cellRowBuffer = engine->cellRowBuffer;
  if (ws != nullptr) {
    v.faceLayoutCentreX = ws->faceLayoutCentreX;
    v.faceLayoutCentreY = ws->faceLayoutCentreY;
    v.faceLayoutAngle = ws->faceLayoutAngle;
    v.faceLayoutScale = ws->faceLayoutScale;
  }
  v.bufferProcs = HostBufferProcs();
  s.previewQuality = p->previewQuality;
  s.sharpen = p->sharpen;
  s.dehalo = p->dehalo;
  s.spinInteger = p->spinInteger;
  s.brickLayers = p->brickLayers;
  s.brickPlates = p->brickPlates;
  s.brickDiffusion = p->brickDiffusion;
  s.brickColorset = p->brickColorset;
  s.frameImage = OutputFrameImage();
  s.faceImages = &engine->images[kFirstFaceImage];
  // The slot is the address of the engine's field, whereas v.inputNet above holds the pointer as
  // it stood when the settings were gathered. Code that must see or make a change to the field has
  // to go through the slot.
  s.inputNetSlot = &engine->polyModel;
  s.inputNetHandle = &engine->polyModelHandle;
  s.handOverTile = CompositeTile;
  s.prepareTileColours = PrepareTileColours;
  s.colourRule = CurrentTileColourRule();
  return s;
}

// The source preparation and the job; a job that could not run its tiles
// is an error of the render, not a success.
void PrepareAndRender(EngineState* engine) {
  // Must come before SettingsOfRender, which copies the buffer's pointer into the settings.
  EnsureCellRowBuffer(engine);
  RenderSettings settings = SettingsOfRender(engine);
  const bool prepared = PrepareSource(settings);
  engine->importRow = 0;
  engine->sourcePrepared = 1;
  if (!prepared) {
    // A code already set, by the host or by a deeper step, says more than the general one, so the
    // memory codes are stored only while the result is still 0. The same holds for the job below.
    if (HostResult() == 0) SetHostResult(kResultNoSourceMemory);
  } else if (!StartFullRender(settings) && HostResult() == 0) {
    SetHostResult(kResultNoEngineMemory);
  }
  // Reached after success and failure alike, so a failed preparation does not leave the current
  // pass or the caches behind.
  ClearCurrentPass();
  ReleaseCaches(engine);
}

}  // namespace

bool EnsureSourceImage(EngineState* engine) {
  // Later renders of the same start leave here without touching the image. The flag is not set in
  // this function, so it has to be raised by the import.
  if (gParams->sourceImported) return true;
  const int32_t width = engine->imageRect.right - engine->imageRect.left;
  const int32_t height = engine->imageRect.bottom - engine->imageRect.top;
  TiledImage* source = &engine->images[kSourceImage];
  if (!ImageCreate(source, width, height, SourcePixelType(), kWrapClamp, false)) {
    gStatusCode = kStatusSourceImageFailed;
    SetHostResult(kResultNoSourceMemory);
    return false;
  }
  // The row counter must be back at 0 before the import starts. The import's own success or
  // failure is returned as it is, with no further code stored here.
  engine->importRow = 0;
  engine->sourcePrepared = 1;
  return ImportSourceImage(engine);
}

void Render(int32_t mode) {
  EngineState* engine = gEngine;
  if (engine == nullptr || gParams == nullptr) return;
  // The source is imported at the run's first render.
  gParams->outputMode = mode;
  // Nothing has been saved or swapped yet, so a failed import can return directly; only outputMode
  // has changed.
  if (!EnsureSourceImage(engine)) return;
  // Set again so that the render runs in the requested mode whatever the import left there. It
  // also precedes the snapshot, so the restored settings carry this mode and the caller finds it
  // in place afterwards.
  gParams->outputMode = mode;
  // What the render changes is put back afterwards.
  HostState state;
  SaveHostState(&state, engine);
  SettingsSnapshot snapshot = {};
  SaveSettingsSnapshot(&snapshot);
  // The area and the host request.
  VRect saved;
  if (mode == kOutputModeFinal) {
    // The final render works on the host's whole filter rectangle; the preview branch uses
    // previewArea and the current zoom divisor, which must have been set up before the call.
    SwapRenderArea(&saved, GetFilterRect());
    RequestFullArea(engine);
    if (engine->workspace != nullptr) engine->workspace->targetImage = nullptr;
    ResetRenderArea(engine);  // in the final render this restarts the host's progress too
  } else {
    SwapRenderArea(&saved, engine->previewArea);
    RequestHostRects(engine, gParams->zoomDivisor);
  }
  PrepareAndRender(engine);
  // The same three restores, in the same order, end RunRenderAndRestore; a change to one sequence
  // belongs in the other as well.
  RestoreRenderArea(saved);
  RestoreHostState(&state, engine);
  RestoreSettingsSnapshot(&snapshot);
}

void RenderToHost() { Render(kOutputModeFinal); }
void RunFinalRender() { RenderToHost(); }
void RenderPreview() { Render(kOutputModePreview); }

// Takes the area by value and the two saved states by pointer, as the caller filled them before
// changing anything. gEngine must be set, since it is used without a test.
void RunRenderAndRestore(VRect savedArea, HostState* savedState, SettingsSnapshot* snapshot) {
  EngineState* engine = gEngine;
  PrepareAndRender(engine);
  RestoreRenderArea(savedArea);
  RestoreHostState(savedState, engine);
  RestoreSettingsSnapshot(snapshot);
}
