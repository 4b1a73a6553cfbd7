#include "frame/engine_state.h"

#include <algorithm>
#include <cstring>

#include "frame/dialog_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "frame/preview_area.h"
#include "frame/script_params.h"
#include "frame/temp_settings.h"
#include "platform/memory.h"
#include "projection/output_registry.h"

void ClearEngineBuffers(EngineState* engine) {
  // The pointers of the last run may be stale: forget them, free nothing.
  engine->cellRowBuffer = nullptr;
  engine->cellRowBufferHandle = -1;
  engine->workspace = nullptr;
  engine->workspaceHandle = -1;
  engine->polyModel = nullptr;
  engine->polyModelHandle = -1;
  engine->previewBuffer = nullptr;
  ImageInit(&engine->settingsThumbnail, engine, HostBufferProcs());
  for (TiledImage& image : engine->images) ImageInit(&image, engine, HostBufferProcs());
}

void ComputeImageGeometry(EngineState* engine) {
  SetHostBufferSpace(0);
  engine->imageRect = GetFilterRect();
  SetRenderArea(engine, engine->imageRect, 1);
  SizeRowCells(engine);
}

void SizeRowCells(EngineState* engine) {
  const int32_t side = std::max(engine->areaWidth, engine->areaHeight);
  engine->rowCells = std::max({2 * (side + 4), 3 * engine->areaWidth + 2184, 4});
}

void SetBufferSizes(EngineState* engine) {
  engine->cellRowBufferSize = engine->rowCells * static_cast<int32_t>(sizeof(MappedPoint));
  SetHostBufferSpace(0);
}

void ResetSessionFlags(EngineState* engine) {
  ClearDialogRunState();
  engine->exportLayersDone = 0;
  SeedRandom();
}

// A fresh Workspace holds no pointers of its own yet, so that a teardown at
// any later point frees only what was really allocated.
static void InitWorkspace(EngineState* engine, Workspace* workspace) {
  std::memset(workspace, 0, sizeof(Workspace));
  InitNet(&workspace->outputNet);
  ImageInit(&workspace->internalImage, engine, HostBufferProcs());
  workspace->brickModel.blockHandle = -1;
  workspace->dotIndex = -1;
  // No spin integer takes this key, so the first render of the mirrors
  // draws its tables also at the default spin 0.
  workspace->mirrors.key = INT32_MIN;
}

bool AllocEngineBuffers(EngineState* engine) {
  ClearEngineBuffers(engine);
  engine->cellRowBuffer = static_cast<MappedPoint*>(
      AllocBlock(engine->cellRowBufferSize, &engine->cellRowBufferHandle, HostBufferProcs()));
  engine->workspace = static_cast<Workspace*>(
      AllocBlock(static_cast<int32_t>(sizeof(Workspace)), &engine->workspaceHandle, HostBufferProcs()));
  if (engine->workspace != nullptr) InitWorkspace(engine, engine->workspace);
  if (engine->cellRowBuffer != nullptr && engine->workspace != nullptr) {
    engine->workspace->dotPreviewImage =
        ImageNew(engine, kDotPreviewSide, kDotPreviewSide, kPixelRGBA8, kWrapClamp, false, HostBufferProcs());
    return true;
  }
  EngineTeardown(engine);
  FailEngineAlloc();
  return false;
}

void EngineStartup(EngineState* engine) {
  ParameterRecord* params = gParams;
  Workspace* workspace = engine->workspace;
  // The images, and the settings thumbnail at its size.
  for (TiledImage& image : engine->images) ImageInit(&image, engine, HostBufferProcs());
  ImageInit(&engine->settingsThumbnail, engine, HostBufferProcs());
  ImageCreate(&engine->settingsThumbnail, kThumbnailSide, kThumbnailSide, kPixelRGBA8, kWrapClamp, false);
  // The dialog's drag state and a placeholder preview control.
  engine->dragRightButton = 0;
  engine->dragControlKey = 0;
  MakeVRect(&engine->previewControlRect, 0, 0, 1, 1);
  // Without a descriptor, the settings of the last final render.
  if (!ScriptingAvailable(engine)) LoadCachedSettings();
  // The export dialogs' defaults on the first run.
  if (engine->firstRun) {
    engine->firstRun = 0;
    params->exportFacesChoice = 0;
    params->psdSizeMode = 1;
    params->psdWidth = params->psdHeight = 100;
  }
  // Folders, thumbnail size, memory dots and source cleared.
  params->settingsFolder[0] = '\0';
  params->exportFolder[0] = '\0';
  params->presetFolder[0] = '\0';
  engine->thumbWidth = engine->thumbHeight = 0;
  std::fill(gMemDotInUse, gMemDotInUse + kMemDotCount, 0u);
  params->sourceImported = 0;
  // Lazy tables and the output net unbuilt, no brick model, no undo state.
  workspace->curveTable[0] = kLazyTableUnbuilt;
  workspace->mollweideTable[0] = kLazyTableUnbuilt;
  InitNet(&workspace->outputNet);
  std::memset(&workspace->brickModel, 0, sizeof(BrickModel));
  workspace->brickModel.blockHandle = -1;
  engine->netShapeOption = 0;
  workspace->outputNet.buildKey.projection = kNetKeyInvalid;
  workspace->undoSlots[0].valid = workspace->undoSlots[1].valid = 0;
  engine->undoSlot = 0;
  // No memory dot selected, the dialog closed.
  if (engine->workspace != nullptr) engine->workspace->dotIndex = -1;
  engine->dialogOpen = 0;
  // Which memory dots hold settings.
  LoadMemDotMap();
  // The projection look-up image.
  ImageCreate(&engine->images[kLutImage], kLutImageSide, kLutImageSide, kPixelRGBAF, kWrapClamp, false);
  // The default export kind.
  params->exportKind = 3;
}

void EnsureCellRowBuffer(EngineState* engine) {
  const VRect area = GetRenderArea();
  engine->rowCells = (area.right - area.left) + 4;
  const int64_t need = static_cast<int64_t>(engine->rowCells) * static_cast<int64_t>(sizeof(MappedPoint));
  if (need <= engine->cellRowBufferSize) return;
  FreeBlock(&engine->cellRowBuffer, &engine->cellRowBufferHandle, HostBufferProcs());
  engine->cellRowBufferSize = need <= INT32_MAX ? static_cast<int32_t>(need) : 0;
  if (engine->cellRowBufferSize > 0)
    engine->cellRowBuffer = static_cast<MappedPoint*>(
        AllocBlock(engine->cellRowBufferSize, &engine->cellRowBufferHandle, HostBufferProcs()));
  if (engine->cellRowBuffer == nullptr) {
    // No buffer of any size now: the next render asks again.
    engine->cellRowBufferSize = 0;
    gStatusCode = kStatusRowBufferFailed;
    SetHostResult(kResultUserCancel);
  }
}

void ReleaseCaches(EngineState* engine) {
  Workspace* workspace = engine->workspace;
  if (workspace != nullptr) {
    if (OutputRowOf(gParams->output).table == kTableBrickModel) FreeBrickModel(&workspace->brickModel);
    FreeNetArrays(&workspace->outputNet, HostBufferProcs());
  }
  FreeNetArrays(engine->polyModel, HostBufferProcs());
  FreeBlock(&engine->polyModel, &engine->polyModelHandle, HostBufferProcs());
}

void FinishFilter(EngineState* engine) {
  SaveMemDotMap();
  EngineTeardown(engine);
}

void EngineTeardown(EngineState* engine) {
  BufferProcs* procs = HostBufferProcs();
  Workspace* workspace = engine->workspace;
  // The output net's arrays and the dot preview image.
  if (workspace != nullptr) {
    FreeNetArrays(&workspace->outputNet, procs);
    ImageDestroy(&workspace->dotPreviewImage);
    ImageDestroy(&workspace->dotTileImage);
    // What renders and exports left in the Workspace's own images and models.
    FreeBrickModel(&workspace->brickModel);
    ImageRelease(&workspace->internalImage);
  }
  // The dialog's image lists.
  DestroyImageLists();
  // The cell row buffer, the thumbnail, the Workspace.
  FreeBlock(&engine->cellRowBuffer, &engine->cellRowBufferHandle, procs);
  ImageRelease(&engine->settingsThumbnail);
  FreeBlock(&engine->workspace, &engine->workspaceHandle, procs);
  // The nine images.
  for (TiledImage& image : engine->images) ImageRelease(&image);
  // The polyhedron model of a render that did not finish, and the buffer of
  // the last preview.
  FreeNetArrays(engine->polyModel, procs);
  FreeBlock(&engine->polyModel, &engine->polyModelHandle, procs);
  FreePreviewBuffer(engine);
}

void FailEngineAlloc() {
  gStatusCode = kStatusEngineBuffersFailed;
  SetHostResult(kResultNoEngineMemory);
  ClearHostRects();
}
