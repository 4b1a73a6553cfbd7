#include "frame/entry/plugin_main.h"

#include <algorithm>
#include <cstring>

#include "dialog/boxes.h"
#include "dialog/main_dialog.h"
#include "dialog/progress.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/render_driver.h"
#include "frame/script_params.h"
#include "frame/temp_settings.h"
#include "frame/undo.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "render/imaging/tile_scheduler.h"

static HostHandle DataHandle() { return reinterpret_cast<HostHandle>(*gDataSlot); }

static bool HandleProcsOffered() {
  const HandleProcs* procs = gFilterRecord->handleProcs;
  return procs != nullptr && procs->newProc != nullptr && procs->lockProc != nullptr &&
         procs->unlockProc != nullptr;
}

// A handle the host hands back must hold the whole record; one from an older
// or foreign build is grown when the host can, else it is not used.
static bool HandleHolds(HostHandle handle, int32_t size) {
  const HandleProcs* procs = gFilterRecord->handleProcs;
  if (procs->getSizeProc == nullptr) return true;
  if (procs->getSizeProc(handle) >= size) return true;
  return procs->setSizeProc != nullptr && procs->setSizeProc(handle, size) == 0 &&
         procs->getSizeProc(handle) >= size;
}

void LockHandles() {
  gParams = nullptr;
  gEngine = nullptr;
  // Both handles must exist.
  if (gFilterRecord->parameters == nullptr || *gDataSlot == 0) {
    SetHostResult(kResultBadParameters);
    return;
  }
  // Lock both, moved high, once each is known to hold its record.
  if (HandleProcsOffered() && HandleHolds(gFilterRecord->parameters, sizeof(ParameterRecord)) &&
      HandleHolds(DataHandle(), sizeof(EngineState))) {
    LockHandleProc lock = gFilterRecord->handleProcs->lockProc;
    gParams = reinterpret_cast<ParameterRecord*>(lock(gFilterRecord->parameters, 1));
    gEngine = reinterpret_cast<EngineState*>(lock(DataHandle(), 1));
  }
  // A record that did not lock is not used at all.
  if (gParams == nullptr || gEngine == nullptr) {
    gParams = nullptr;
    gEngine = nullptr;
    SetHostResult(kResultOutOfMemory);
    gStatusCode = kStatusLockFailed;
  }
}

void InitEngineHeader() {
  MakeVRect(&gEngine->previewArea, 0, 0, 0, 0);
  gEngine->showDialog = 1;
  gEngine->previewBuffer = nullptr;
  gEngine->previewWidth = 0;
  gEngine->previewHeight = 0;
  gEngine->previewPlaneSize = 0;
}

// Creates whichever of the two handles is missing and locks both. A record
// in a new handle starts zero-filled, with the first-run flag set and no
// last PSD path, whichever selector created it.
static void CreateHandles() {
  if (!HandleProcsOffered()) {
    SetHostResult(kResultOutOfMemory);
    gStatusCode = gFilterRecord->parameters == nullptr ? kStatusNoParametersHandle : kStatusNoDataHandle;
    return;
  }
  NewHandleProc newHandle = gFilterRecord->handleProcs->newProc;
  bool newParams = false;
  bool newEngine = false;
  // The parameters handle.
  if (gFilterRecord->parameters == nullptr) {
    HostHandle handle = newHandle(static_cast<int32_t>(sizeof(ParameterRecord)));
    if (handle == nullptr) {
      SetHostResult(kResultOutOfMemory);
      gStatusCode = kStatusNoParametersHandle;
    } else {
      gFilterRecord->parameters = handle;
      newParams = true;
    }
  }
  // The data handle.
  if (*gDataSlot == 0) {
    HostHandle handle = newHandle(static_cast<int32_t>(sizeof(EngineState)));
    if (handle == nullptr) {
      SetHostResult(kResultOutOfMemory);
      gStatusCode = kStatusNoDataHandle;
    } else {
      *gDataSlot = reinterpret_cast<intptr_t>(handle);
      newEngine = true;
    }
  }
  // Lock, and set up what was created.
  if (HostResult() != 0) return;
  LockHandles();
  if (gParams == nullptr || gEngine == nullptr) return;
  if (newParams) {
    std::memset(gParams, 0, sizeof(ParameterRecord));
    gParams->lastPsdPath.path[0] = '\0';
  }
  if (newEngine) {
    std::memset(gEngine, 0, sizeof(EngineState));
    gEngine->firstRun = 1;
  }
  gParams->reservedByte = 0;
  InitEngineHeader();
}

void DoParameters() {
  CreateHandles();
  if (gEngine != nullptr) {
    gEngine->showDialog = 1;
    gEngine->firstRun = 1;
  }
}

void DoPrepare() {
  // Lock what exists, create what is missing.
  if (gFilterRecord->parameters != nullptr && *gDataSlot != 0)
    LockHandles();
  else
    CreateHandles();
  // No buffer space of the host's; at most a 256 x 256 band of every plane
  // (and the mask) twice.
  SetHostBufferSpace(0);
  const VRect filter = GetFilterRect();
  const int64_t planes = gFilterRecord->planes + (HostHaveMask() ? 1 : 0);
  const int64_t bound = planes * std::min<int64_t>(256, filter.bottom - filter.top) *
                        std::min<int64_t>(256, filter.right - filter.left) * 2;
  if (bound < gFilterRecord->maxSpace) gFilterRecord->maxSpace = static_cast<int32_t>(std::max<int64_t>(bound, 0));
  // Settings to their defaults, the engine's sizes for this image.
  if (gParams == nullptr || gEngine == nullptr) return;
  ResetForPrepare();
  ComputeImageGeometry(gEngine);
  SetBufferSizes(gEngine);
  ResetSessionFlags(gEngine);
}

// The frame's host routines, as the tile scheduler calls them.
static int32_t SchedulerOutputMode() { return gParams->outputMode; }
static void SchedulerSetStatusCode(uint16_t code) { gStatusCode = code; }
static void SchedulerTileRects(VRect tileRect) { SetHostRects(tileRect); }

void InstallSchedulerHost() {
  SchedulerHost host = {};
  host.outputMode = SchedulerOutputMode;
  host.abortRequested = HostAbortRequested;
  host.hostResult = HostResult;
  host.setHostResult = SetHostResult;
  host.setStatusCode = SchedulerSetStatusCode;
  host.reportProgress = ReportProgress;
  host.passCount = PassCount;
  host.currentPass = CurrentPass;
  host.nowSeconds = NowSeconds;
  host.showProgressFraction = ShowProgressFraction;
  host.renderArea = GetRenderArea;
  host.setHostRects = SchedulerTileRects;
  host.advanceHostState = AdvanceHostState;
  SetSchedulerHost(&host);
}

void DoStart() {
  // Lock the records and hand the scheduler its host routines.
  LockHandles();
  if (gParams == nullptr || gEngine == nullptr) return;
  InstallSchedulerHost();
  // Live preview needs the host's advance-state call and pixel display.
  gParams->livePreview = HasAdvanceState() && HostDisplayPixels() != nullptr;
  // The engine's buffers, then its start-up.
  if (!AllocEngineBuffers(gEngine)) return;
  EngineStartup(gEngine);
  // The refusals (both boxes may show). Deep multichannel images
  // are multichannel too.
  if (!HasAdvanceState()) {
    RefuseHostTooOld();
    SetHostResult(kResultRefused);
    gStatusCode = kStatusNoAdvanceState;
  }
  if (BaseImageMode(gFilterRecord->imageMode) == kImageModeMultichannel) {
    RefuseMultichannel();
    SetHostResult(kResultRefused);
    gStatusCode = kStatusMultichannel;
  }
  // A refused start finishes at once.
  if (HostResult() != 0) {
    FinishFilter(gEngine);
    ClearHostRects();
    return;
  }
  // The settings of a scripted run, then the dialog.
  ReadScriptParams(gEngine);
  bool ok = true;
  if (gEngine->showDialog) {
    SaveUndo(gEngine, true);
    ok = RunMainDialog(gEngine, gParams);
  }
  gEngine->showDialog = 0;
  // The final render, or a cancel. A final render that failed or was
  // aborted ends the run here: the host sends no finish after a failed start.
  if (HostResult() == 0 && ok) {
    RunFinalRender();
    SaveCachedSettings();
    if (HostResult() != 0) FinishFilter(gEngine);
  } else {
    SetHostResult(kResultUserCancel);
    FinishFilter(gEngine);
  }
}

void DoContinue() {
  ClearHostRects();
  gStatusCode = kStatusContinueRan;
}

void DoFinish() {
  LockHandles();
  if (gParams == nullptr || gEngine == nullptr) return;
  WriteScriptParams();
  FinishFilter(gEngine);
}

static void UnlockHandles() {
  if (!HandleProcsOffered()) return;
  UnlockHandleProc unlock = gFilterRecord->handleProcs->unlockProc;
  if (*gDataSlot != 0) unlock(DataHandle());
  if (gFilterRecord->parameters != nullptr) unlock(gFilterRecord->parameters);
}

void PluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result) {
  // The one debug line.
  WriteDebugLine(">>> PluginMain 64bit\n");
  // The call's values. A host that passes no result slot still gets
  // a well-defined run; one without a record or data slot gets nothing done.
  int16_t localResult = 0;
  gResult = result != nullptr ? result : &localResult;
  gDataSlot = data;
  gParams = nullptr;
  gEngine = nullptr;
  gModuleInstance = LookUpModuleInstance();
  if (selector == kSelectorAbout) {
    gFilterRecord = nullptr;
    gAboutRecord = static_cast<AboutRecord*>(record);
    gBasicSuite = gAboutRecord != nullptr ? gAboutRecord->sSPBasic : nullptr;
    ShowAboutBox();
  } else {
    gAboutRecord = nullptr;
    gFilterRecord = static_cast<FilterRecord*>(record);
    gBasicSuite = gFilterRecord != nullptr ? gFilterRecord->sSPBasic : nullptr;
    if (gFilterRecord == nullptr || data == nullptr) {
      if (selector >= kSelectorParameters && selector <= kSelectorFinish) SetHostResult(kResultBadParameters);
    } else {
      // The selector's handler.
      switch (selector) {
        case kSelectorParameters:
          DoParameters();
          break;
        case kSelectorPrepare:
          DoPrepare();
          break;
        case kSelectorStart:
          DoStart();
          break;
        case kSelectorContinue:
          DoContinue();
          break;
        case kSelectorFinish:
          DoFinish();
          break;
        default:
          break;
      }
      // The handles go back unlocked.
      UnlockHandles();
    }
  }
  // The record pointers are valid only inside the call.
  gParams = nullptr;
  gEngine = nullptr;
  gResult = nullptr;
  gFilterRecord = nullptr;
  gAboutRecord = nullptr;
}
