/*
 * Turns each user action into the calls the dialog's handlers would get from a window, then drains
 * what those handlers posted before returning. The drags and clicks are built from PressMouse,
 * MoveMouse and ReleaseMouse at client coordinates, so they take the same path as a real pointer.
 * The capture and the posted messages live in the headless backend, which the helpers reach
 * through the dialog's backend pointer, so a session must be open first.
 */
#include "dialog/dialog_driver.h"

#include <new>

#include "dialog/main_dialog.h"
#include "dialog/self_drawn.h"
#include "dialog/settings_exchange.h"

namespace {

// With right and bottom exclusive and coordinates not negative, the halved sum stays inside a
// non-empty rectangle: edges 10 and 21 give 15.
DialogPoint CentreOf(int32_t id) {
  const DialogRect r = GetItemRect(id);
  return DialogPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The pointer moves the slider drag reads lie this far right of the column.
constexpr int32_t kSliderPointerShift = 4;

}  // namespace

bool OpenHeadlessSession(HeadlessSession* session, EngineState* engine, ParameterRecord* params) {
  session->dialog = new (std::nothrow) MainDialog{};
  session->backend = new (std::nothrow) HeadlessBackend;
  // If one allocation fails the other stays in the session, so CloseHeadlessSession must follow a
  // false return too; deleting a null pointer does nothing.
  if (session->dialog == nullptr || session->backend == nullptr) return false;
  InitHeadlessBackend(session->backend, session->dialog);
  // This points into the HeadlessBackend itself, which must therefore outlive every use of the
  // dialog.
  session->dialog->backend = &session->backend->backend;
  session->dialog->engine = engine;
  session->dialog->params = params;
  session->dialog->windowless = true;
  return true;
}

void CloseHeadlessSession(HeadlessSession* session) {
  delete session->backend;
  delete session->dialog;
  session->backend = nullptr;
  session->dialog = nullptr;
}

HeadlessBackend* HeadlessBackendOf(MainDialog* dialog) {
  return static_cast<HeadlessBackend*>(dialog->backend->context);
}

void PumpMessages(MainDialog* dialog) {
  HeadlessBackend* headless = HeadlessBackendOf(dialog);
  PostedMessage message;
  // Handlers can post again while this runs, so the loop goes on until the queue has nothing left
  // to give.
  while (TakePostedMessage(headless, &message)) {
    if (message.command)
      DialogCommand(dialog, message.id, kCodeClicked);
    else
      DialogMouseMove(dialog, message.x, message.y, message.keys);
  }
}

void PressButton(MainDialog* dialog, int32_t id) {
  DialogCommand(dialog, id, kCodeClicked);
  PumpMessages(dialog);
}

void SetCheckBox(MainDialog* dialog, int32_t id, bool checked) {
  // The command carries no check state, so the box must change before the click for a handler that
  // asks the backend to find the new state.
  dialog->backend->setCheck(dialog->backend->context, id, checked);
  PressButton(dialog, id);
}

void SelectListItem(MainDialog* dialog, int32_t id, int32_t item) {
  // Items count from 1 and list indices from 0: item 1 becomes index 0, and item 0 becomes -1,
  // which selects nothing.
  dialog->backend->selectListItem(dialog->backend->context, id, item - 1);
  DialogCommand(dialog, id, kCodeSelectionChanged);
  PumpMessages(dialog);
}

void TypeInto(MainDialog* dialog, int32_t id, const char* text) {
  // The system reports the change itself, as for every write.
  dialog->backend->setText(dialog->backend->context, id, text);
  PumpMessages(dialog);
}

bool ExpireTypingTimer(MainDialog* dialog) {
  if (!HeadlessBackendOf(dialog)->typingTimerArmed) return false;
  DialogTimer(dialog, kTypingTimerId);
  PumpMessages(dialog);
  return true;
}

void PressMouse(MainDialog* dialog, int32_t x, int32_t y, bool rightButton, bool controlKey) {
  uint32_t keys = rightButton ? kKeyRightButton : kKeyLeftButton;
  if (controlKey) keys |= kKeyControl;
  DialogMouseDown(dialog, x, y, keys, rightButton);
  PumpMessages(dialog);
}

void MoveMouse(MainDialog* dialog, int32_t x, int32_t y) {
  // The capture stands for a held left button, so a move counts as a drag only if the press before
  // it took the capture.
  DialogMouseMove(dialog, x, y, HeadlessBackendOf(dialog)->captured ? kKeyLeftButton : 0);
  PumpMessages(dialog);
}

void ReleaseMouse(MainDialog* dialog, int32_t x, int32_t y) {
  DialogMouseUp(dialog, x, y);
  PumpMessages(dialog);
}

void DragSliderTo(MainDialog* dialog, int32_t id, int32_t x) {
  const DialogPoint centre = CentreOf(id);
  PressMouse(dialog, centre.x, centre.y, false, false);
  MoveMouse(dialog, x, centre.y);
  ReleaseMouse(dialog, x, centre.y);
}

// Tries the pointer columns from left to right and returns the first whose shifted position gives
// the value. For a track from 100 to 200 the pointer runs from 96 to 204, and SliderValueAt is
// asked about 92 to 200. The store's ranges must be loaded before this is called.
int32_t SliderColumnFor(const MainDialog* dialog, int32_t id, int32_t value) {
  const DialogRect rect = GetItemRect(id);
  const int32_t minimum = dialog->store.minimum[id];
  const int32_t maximum = dialog->store.maximum[id];
  if (value < minimum || value > maximum) return -1;
  // The end values are reached past the track's ends, the others on it.
  for (int32_t x = rect.left - kSliderPointerShift; x <= rect.right + kSliderPointerShift; ++x)
    if (SliderValueAt(rect, x - kSliderPointerShift, minimum, maximum) == value) return x;
  return -1;
}

void DragPreviewBy(MainDialog* dialog, int32_t dx, int32_t dy) {
  const DialogPoint centre = CentreOf(kIdPreview);
  PressMouse(dialog, centre.x, centre.y, false, false);
  MoveMouse(dialog, centre.x + dx, centre.y + dy);
  ReleaseMouse(dialog, centre.x + dx, centre.y + dy);
}

// Press and release share one point with no move between them, and messages posted by the press
// are delivered before the release.
static void ClickControl(MainDialog* dialog, int32_t id, bool rightButton, bool controlKey) {
  const DialogPoint centre = CentreOf(id);
  PressMouse(dialog, centre.x, centre.y, rightButton, controlKey);
  ReleaseMouse(dialog, centre.x, centre.y);
}

void ClickDot(MainDialog* dialog, int32_t dot, bool rightButton, bool controlKey) {
  ClickControl(dialog, DotControlId(dot), rightButton, controlKey);
}

void ClickTile(MainDialog* dialog, bool rightButton, bool controlKey) {
  ClickControl(dialog, kIdDotTile, rightButton, controlKey);
}

void ClickLogo(MainDialog* dialog) { ClickControl(dialog, kIdLogo, false, false); }
