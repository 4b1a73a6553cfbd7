/*
 * Runs a modal settings dialog and turns its backend's messages into changes of the settings
 * record. RunMainDialog picks a headless player or a window, and both go through InitMainDialog
 * before any message function. Commands, the typing timer and mouse releases can end in
 * RefreshAfterChange, which copies the controls into the settings before it renders, so code that
 * changes the settings directly must bring the controls up to date first. A press records the
 * captured control in the settings record, and the moves and the release act on that. Once
 * EndMainDialog has set ended, later commands, timer ticks and mouse messages are dropped.
 */
#include "dialog/main_dialog.h"

#include <algorithm>

#include "dialog/boxes.h"
#include "dialog/command_handlers.h"
#include "dialog/dialog_driver.h"
#include "dialog/dialog_script.h"
#include "dialog/memory_dots.h"
#include "dialog/output_enables.h"
#include "dialog/platform_windows.h"
#include "dialog/preview_view.h"
#include "dialog/progress.h"
#include "dialog/self_drawn.h"
#include "dialog/settings_exchange.h"
#include "dialog/tooltips.h"
#include "export/export_driver.h"
#include "frame/dialog_state.h"
#include "frame/file_io.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "frame/preview_area.h"

namespace {

// Both outlive a single dialog: RunMainDialog reads them once at its start, so a player set during
// a run takes effect with the next one. The context is handed back as it came, and whoever set it
// keeps it valid until then.
DialogPlayer gPlayer = nullptr;
void* gPlayerContext = nullptr;

// The press point's column kept as -999, so that the first move after a
// press always counts as a movement.
constexpr int32_t kNoLastColumn = -999;
constexpr int32_t kNoCapture = -1;

DialogBackend* Backend(MainDialog* dialog) { return dialog->backend; }

// The first painting of the window: its background, then what painting
// draws.
void PaintNow(MainDialog* dialog) {
  DialogBackend* backend = Backend(dialog);
  // Without a backend there is nothing to draw on. Otherwise the canvas has to go back through
  // endDrawing, because the window backend lends it from a small pool.
  if (backend == nullptr) return;
  DialogCanvas* canvas = backend->beginDrawing(backend->context);
  PaintDialogBackground(canvas, true);
  PaintMainDialog(dialog, canvas);
  backend->endDrawing(backend->context, canvas);
}

// The preview's size and first render when the host can show a preview.
void SetUpLivePreview(MainDialog* dialog) {
  EngineState* e = dialog->engine;
  ParameterRecord* p = dialog->params;
  const DialogRect control = GetPreviewRect();
  MakeVRect(&e->previewArea, 0, 0, control.right - control.left, control.bottom - control.top);
  const VRect filter = GetFilterRect();
  InsetClampRect(&e->previewControlRect, filter, e->previewArea);
  // The fit is computed on a copy, so that whatever ComputeFitZoom writes there leaves
  // previewControlRect as it was.
  VRect fitted = e->previewControlRect;
  int32_t fit = 1;
  ComputeFitZoom(e, filter, &fitted, &fit);
  e->fitZoom = fit;
  SetupPreviewArea(e, fit);
  p->zoomDivisor = fit;
  e->maxZoom = fit;
  p->panX = p->panY = 0;
  // The area is set up a second time with the same divisor, now that the pan is back at 0 and
  // zoomDivisor and maxZoom hold the fit. Since zoomDivisor then equals fitZoom, a press on the
  // preview does not start a pan until the zoom changes.
  SetupPreviewArea(e, p->zoomDivisor);
  SetDialogCursor(dialog, kCursorBusy);
  // An earlier host call failed: no live preview, and the failure is not
  // this dialog's result.
  if (HostResult() != 0) {
    p->livePreview = 0;
    SetHostResult(0);
  } else {
    RebuildPreview(e);
  }
  SetDialogCursor(dialog, kCursorArrow);
  e->maxZoom = p->zoomDivisor;
}

// A memory dot that shows its pressed look loses it at the release; then no
// render follows.
void ReleasePressedLook(MainDialog* dialog, int32_t captured, bool* refresh) {
  const int32_t dot = DotIndexOfControl(captured);
  if (dot < 0 || (GetStoredValue(dialog, captured) & kDotPressedBit) == 0) return;
  // Only the pressed bit is cleared; the other bits of the stored value stay.
  SetStoredValue(dialog, captured, GetStoredValue(dialog, captured) & ~kDotPressedBit);
  *refresh = false;
}

}  // namespace

void SetDialogPlayer(DialogPlayer player, void* context) {
  gPlayer = player;
  gPlayerContext = context;
}

bool RunMainDialog(EngineState* engine, ParameterRecord* params) {
  engine->dialogOpen = 1;
  DialogPlayer player = gPlayer;
  void* context = gPlayerContext;
  // A player set through SetDialogPlayer goes before the host's script, and the script goes before
  // the window.
  if (player == nullptr && HostOffersDialogScript()) {
    player = PlayDialogScript;
    context = nullptr;
  }
  bool ok = true;
  if (player != nullptr) {
    // The session starts zeroed because CloseHeadlessSession also runs after an open that failed.
    // The result is read before that call, while the session's dialog still exists.
    HeadlessSession session = {};
    if (OpenHeadlessSession(&session, engine, params)) {
      InitMainDialog(session.dialog);
      PumpMessages(session.dialog);
      player(session.dialog, context);
      if (!session.dialog->ended) PressButton(session.dialog, kIdOk);
      ok = session.dialog->ended && session.dialog->endId == kIdOk;
    } else {
      // No memory for the dialog's records: as a cancel.
      SetHostResult(kResultUserCancel);
      ok = false;
    }
    CloseHeadlessSession(&session);
  } else {
    // Exports from the window run in its progress window.
    InstallExportProgressWindow();
    const bool shown = RunDialogInWindow(engine, params, &ok);
    SetExportProgressWindow(nullptr);
    // No window to show it in: as if OK was pressed at once.
    if (!shown) ok = true;
  }
  // Both ways of running the dialog meet here, so these marks are cleared even when no dialog
  // could be opened.
  engine->dialogOpen = 0;
  gDialogRunState.fileDialogGuard = 0;
  gDialogRunState.mainWindow = nullptr;
  return ok;
}

// Expects engine, params and backend to be in the record already. The order matters: the cancel
// snapshot is taken before the controls can round or limit a value, the lists have their items
// before a selection is made, and the preview exists before AutoStoreDot, whose thumbnail is made
// from it.
void InitMainDialog(MainDialog* dialog) {
  ParameterRecord* p = dialog->params;
  dialog->ended = false;
  dialog->endId = 0;
  dialog->hoveredZone = -1;
  dialog->cursor = kCursorArrow;
  dialog->fileStatus = kFileOk;
  dialog->fileFailure[0] = '\0';
  ResetDialogCaches(dialog);
  p->outputMode = kOutputModePreview;
  p->capturedControl = kNoCapture;
  SaveSettingsSnapshot(&dialog->cancelSnapshot);
  LoadControlDescriptors(dialog);
  FillLists(dialog);
  LoadSliderRanges(dialog);
  // The record then holds exactly what the controls show.
  ParamsToControls(dialog);
  ControlsToParams(dialog);
  // ResetDots empties the states, and RefreshAllDots below marks the kept dots as filled. Both
  // come before AutoStoreDot, whose newly current dot they would otherwise overwrite.
  ResetDots(dialog);
  DisableBlendFor32Bit(dialog);
  if (p->livePreview) SetUpLivePreview(dialog);
  RefreshAllDots(dialog);
  UpdateZoomState(dialog);
  AutoStoreDot(dialog);
  PaintNow(dialog);
}

void PaintMainDialog(MainDialog* dialog, DialogCanvas* canvas) {
  if (dialog->params->livePreview) DrawPreview(dialog, canvas, true);
  DrawAllControls(dialog, canvas);
}

void RefreshAfterChange(MainDialog* dialog) {
  // The controls win over the settings here: a setting changed without its control falls back to
  // what the control shows.
  ControlsToParams(dialog);
  RebuildPreview(dialog->engine);
  DrawPreviewNow(dialog, true);
}

void OnEditChange(MainDialog* dialog, int32_t id) {
  if (GetControlKind(id) != kKindSliderEdit) return;
  const ControlDescriptor d = GetControlDescriptor(id);
  // The number is limited first and then cut to a whole one: with a range of 0 to 100, 250.7
  // becomes 100 and 12.9 becomes 12.
  const double typed = std::clamp(GetItemDouble(dialog, id), static_cast<double>(d.minimum),
                                  static_cast<double>(d.maximum));
  SetStoredValue(dialog, d.mainId, TruncateToInt(typed));
  DialogBackend* backend = Backend(dialog);
  // Starting the timer again under the same id restarts it, so the commit waits for a pause in the
  // typing.
  if (backend != nullptr) backend->setTimer(backend->context, kTypingTimerId, kTypingTimerMilliseconds);
}

void DialogCommand(MainDialog* dialog, int32_t id, int32_t code) {
  if (dialog->ended) return;
  const int32_t kind = GetControlKind(id);
  // A check box renders at once; its snapshot follows the render.
  if (IsCheckBoxKind(kind)) {
    KillTypingTimer(dialog);
    RefreshAfterChange(dialog);
  }
  if (IsListKind(kind) && code == kCodeSelectionChanged) {
    GetControlValue(dialog, id);
    CommitChange(dialog, id);
    // This commit and render cover pending typing too; a timer left running would make DialogTimer
    // commit and render once more.
    KillTypingTimer(dialog);
    RefreshAfterChange(dialog);
    return;
  }
  if (code == kCodeEditChanged) {
    OnEditChange(dialog, id);
    return;
  }
  if (code != kCodeClicked) return;
  // The handlers share this flag, so several of them can ask for a render and it still happens
  // once. A check box has rendered above and arrives here with the flag down.
  bool refresh = false;
  OnColourButton(dialog, id, &refresh);
  OnZoomCommand(dialog, id, &refresh);
  UpdateZoomState(dialog);
  OnPresetAndExportCommands(dialog, id, &refresh);
  if (id == kIdLogo) ShowAboutBox();
  if (id == kIdInfo) ShowInfoBox();
  OnUndoCommand(dialog, id, &refresh);
  OnCycleCommands(dialog, id, &refresh);
  OnResetCommand(dialog, id, &refresh);
  CommitChange(dialog, id);
  KillTypingTimer(dialog);
  if (refresh) RefreshAfterChange(dialog);
  // Ending comes last, since the steps above still need the open dialog. For ids other than OK and
  // Cancel this does nothing.
  EndMainDialog(dialog, id);
}

void DialogTimer(MainDialog* dialog, int32_t) {
  if (dialog->ended) return;
  CommitChange(dialog, kIdTypingCommit);
  KillTypingTimer(dialog);
  RefreshAfterChange(dialog);
}

void DialogMouseDown(MainDialog* dialog, int32_t x, int32_t y, uint32_t keys, bool rightButton) {
  if (dialog->ended) return;
  RelayTooltipEvent(dialog, x, y);
  EngineState* e = dialog->engine;
  ParameterRecord* p = dialog->params;
  e->dragRightButton = rightButton ? 1 : 0;
  // The button and the Control key are remembered because a memory dot's command is posted at the
  // release and reads them from the engine. The right button rules out Control, so at most one of
  // the two flags is set.
  e->dragControlKey = !rightButton && (keys & kKeyControl) != 0 ? 1 : 0;
  const int32_t hit = HitTestControls(dialog, x, y);
  DialogBackend* backend = Backend(dialog);
  if (hit == kIdPreview && p->zoomDivisor != e->fitZoom) {
    // A pan starts only when the image does not show whole.
    p->capturedControl = kIdPreview;
    if (backend != nullptr) backend->captureMouse(backend->context);
    p->lastMouseX = static_cast<uint16_t>(x);
    p->lastMouseY = static_cast<uint16_t>(y);
    SetDialogCursor(dialog, kCursorGrab);
  } else if (IsCaptureKind(GetControlKind(hit))) {
    if (backend != nullptr) backend->captureMouse(backend->context);
    p->capturedControl = hit;
    // A slider jumps to the pointer at once.
    if (backend != nullptr) backend->postMouseMove(backend->context, x, y, keys);
    // As a 16-bit value -999 becomes 64537, far beyond the columns of the dialog.
    p->lastMouseX = static_cast<uint16_t>(kNoLastColumn);
  }
}

void DialogMouseMove(MainDialog* dialog, int32_t x, int32_t y, uint32_t) {
  if (dialog->ended) return;
  RelayTooltipEvent(dialog, x, y);
  ParameterRecord* p = dialog->params;
  const int32_t captured = p->capturedControl;
  if (captured == kNoCapture) {
    const bool pannable = DialogRectHolds(GetPreviewRect(), x, y) && p->zoomDivisor != dialog->engine->maxZoom;
    SetDialogCursor(dialog, pannable ? kCursorPan : kCursorArrow);
    for (int32_t dot = 0; dot < kMemoryDotCount; ++dot) {
      const int32_t id = DotControlId(dot);
      bool filled = false;
      int32_t index = -1;
      if (DialogRectHolds(GetItemRect(id), x, y) && IsMemoryDotControl(dialog, id, &filled, &index))
        HoverDot(dialog, filled, index);
    }
    return;
  }
  // While a control is captured the cursor follows the capture and not the place: a pan keeps the
  // grabbing hand even outside the preview.
  SetDialogCursor(dialog, captured == kIdPreview ? kCursorGrab : kCursorArrow);
  if (captured == kIdPreview) {
    DragPreview(dialog, x, y);
  } else if (IsSliderKind(GetControlKind(captured))) {
    DragSlider(dialog, captured, x, y);
  } else if (DotIndexOfControl(captured) >= 0) {
    TrackButtonPress(dialog, captured, x, y);
  }
}

void DialogMouseUp(MainDialog* dialog, int32_t x, int32_t y) {
  if (dialog->ended) return;
  RelayTooltipEvent(dialog, x, y);
  ParameterRecord* p = dialog->params;
  DialogBackend* backend = Backend(dialog);
  if (backend != nullptr) backend->releaseMouse(backend->context);
  // Releasing the mouse leaves capturedControl alone, so it still names the pressed control. It is
  // kNoCapture when the press hit nothing that captures, and then no branch below acts.
  const int32_t captured = p->capturedControl;
  bool refresh = true;
  ReleasePressedLook(dialog, captured, &refresh);
  const int32_t kind = GetControlKind(captured);
  if (kind == kKindLogo || kind == kKindMemoryDot || kind == kKindDotTile) {
    // The command runs wherever the pointer is now.
    if (backend != nullptr) backend->postCommand(backend->context, captured);
    p->capturedControl = kNoCapture;
  } else if (captured != kNoCapture) {
    // The end of a slider drag or a pan is committed here, at the release.
    CommitChange(dialog, captured);
    if (refresh) {
      KillTypingTimer(dialog);
      RefreshAfterChange(dialog);
    }
  }
  p->capturedControl = kNoCapture;
}

bool EndMainDialog(MainDialog* dialog, int32_t id) {
  if (id != kIdOk && id != kIdCancel) return false;
  KillTypingTimer(dialog);
  if (id == kIdOk) {
    // Typing whose timer has not run out yet still counts with OK, because the controls are read
    // once more.
    ControlsToParams(dialog);
    SetHostResult(kResultNoError);
  } else {
    RestoreSettingsSnapshot(&dialog->cancelSnapshot);
    SetHostResult(kResultUserCancel);
  }
  gDialogRunState.mainWindow = nullptr;
  CloseSubDialogs();
  // The flag is set before the backend ends the window, since messages can still arrive until the
  // window is gone. The caller reads ended and endId afterwards to tell OK from Cancel.
  dialog->ended = true;
  dialog->endId = id;
  DialogBackend* backend = Backend(dialog);
  if (backend != nullptr) backend->endDialog(backend->context, id);
  return true;
}
