/*
 * Plays the part of the window system for the dialog in memory. The dialog calls through the
 * function tables that InitHeadlessBackend fills; state-changing calls are recorded first and then
 * update the stored controls, flags or message queue. Two calls lead straight back into the
 * dialog: writing an edit box reports the change, and a redraw draws the control onto the
 * recording canvas. Posted messages wait until the caller fetches them with TakePostedMessage, and
 * file and option dialogs are answered from fields the caller sets after InitHeadlessBackend,
 * which resets them.
 */
#include "dialog/headless_backend.h"

#include <cstring>

#include "dialog/main_dialog.h"
#include "dialog/option_dialogs.h"
#include "dialog/self_drawn.h"
#include "frame/engine_state.h"

namespace {

HeadlessBackend* Of(void* context) { return static_cast<HeadlessBackend*>(context); }

// Guards each use of an id as an index into controls. A call with another id is still recorded but
// changes no control.
bool ValidId(int32_t id) { return id >= 0 && id < kControlIdCount; }

void Record(HeadlessBackend* h, int32_t kind, int32_t id, int32_t a = 0, int32_t b = 0) {
  // The total grows even when the call list is full, so CountCalls with id -1 stays exact.
  ++h->callTotals[kind];
  if (h->callCount < kHeadlessCallCapacity) h->calls[h->callCount++] = HeadlessCall{kind, id, a, b};
}

void Post(HeadlessBackend* h, const PostedMessage& message) {
  // A full queue drops the new message and keeps the older ones in order.
  if (h->postedCount < kPostedCapacity) h->posted[h->postedCount++] = message;
}

void CopyCut(char* destination, const char* source, size_t capacity) {
  std::strncpy(destination, source != nullptr ? source : "", capacity - 1);
  // strncpy writes no terminator when the source fills the space: with capacity 4, "abcd" is kept
  // as "abc". The capacity must be at least 1.
  destination[capacity - 1] = '\0';
}

// Returns null once the list is full, though opTotal still counts the operation; callers must test
// the result. The entry is zeroed because each kind sets only some of its fields.
CanvasOp* NewOp(HeadlessBackend* h, int32_t kind) {
  ++h->opTotal;
  if (h->opCount >= kCanvasOpCapacity) return nullptr;
  CanvasOp* op = &h->ops[h->opCount++];
  std::memset(op, 0, sizeof *op);
  op->kind = kind;
  return op;
}

// The backend.

void SetCheck(void* context, int32_t id, bool checked) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallSetCheck, id, checked ? 1 : 0);
  if (ValidId(id)) h->controls[id].checked = checked ? 1 : 0;
}

bool IsChecked(void* context, int32_t id) { return ValidId(id) && Of(context)->controls[id].checked != 0; }

// The item's text is not kept, only the count, which SelectListItem needs to judge an index.
void AddListItem(void* context, int32_t id, const char*) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallAddListItem, id);
  if (ValidId(id)) ++h->controls[id].itemCount;
}

void SelectListItem(void* context, int32_t id, int32_t index) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallSelectListItem, id, index);
  if (!ValidId(id)) return;
  // The system's lists select nothing for an index they do not hold.
  h->controls[id].selection = index >= 0 && index < h->controls[id].itemCount ? index : -1;
}

int32_t SelectedListItem(void* context, int32_t id) { return ValidId(id) ? Of(context)->controls[id].selection : -1; }

void SetText(void* context, int32_t id, const char* text) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallSetText, id);
  if (!ValidId(id)) return;
  std::strncpy(h->controls[id].text, text, sizeof h->controls[id].text - 1);
  h->controls[id].text[sizeof h->controls[id].text - 1] = '\0';
  // An edit box reports every change of its text, also a program's.
  if (GetControlKind(id) == kKindSliderEdit && h->dialog != nullptr) DialogCommand(h->dialog, id, kCodeEditChanged);
}

void GetText(void* context, int32_t id, char* buffer, int32_t capacity) {
  if (capacity <= 0) return;
  // Ended before the id is checked, so an unknown id yields an empty string rather than leaving
  // the buffer as it was.
  buffer[0] = '\0';
  if (!ValidId(id)) return;
  std::strncpy(buffer, Of(context)->controls[id].text, static_cast<size_t>(capacity) - 1);
  buffer[capacity - 1] = '\0';
}

void Enable(void* context, int32_t id, bool enabled) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallEnable, id, enabled ? 1 : 0);
  if (ValidId(id)) h->controls[id].enabled = enabled ? 1 : 0;
}

void Redraw(void* context, int32_t id) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallRedraw, id);
  // Drawn at once, with no later paint message to wait for, so the canvas operations follow the
  // order of the redraw calls.
  if (h->dialog != nullptr) DrawControl(h->dialog, id, &h->canvas);
}

DialogCanvas* BeginDrawing(void* context) { return &Of(context)->canvas; }

void EndDrawing(void*, DialogCanvas*) {}

void SetTimer(void* context, int32_t timer, int32_t milliseconds) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallSetTimer, timer, milliseconds);
  // One flag serves whichever timer id is passed; the id is only in the record. Nothing here fires
  // the timer, the flag just tells that it is set.
  h->typingTimerArmed = true;
}

void KillTimer(void* context, int32_t timer) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallKillTimer, timer);
  h->typingTimerArmed = false;
}

void CaptureMouse(void* context) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallCaptureMouse, -1);
  h->captured = true;
}

void ReleaseMouse(void* context) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallReleaseMouse, -1);
  h->captured = false;
}

void SetCursor(void* context, int32_t cursor) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallSetCursor, -1, cursor);
  h->cursor = cursor;
}

void PostCommand(void* context, int32_t id) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallPostCommand, id);
  // The command is queued, not run, so the handler that posts it finishes first. The values are
  // command, id, x, y and keys.
  Post(h, PostedMessage{true, id, 0, 0, 0});
}

void PostMouseMove(void* context, int32_t x, int32_t y, uint32_t keys) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallPostMouseMove, -1, x, y);
  Post(h, PostedMessage{false, -1, x, y, keys});
}

void PopTooltip(void* context) { Record(Of(context), kCallPopTooltip, -1); }

void Beep(void* context) { Record(Of(context), kCallBeep, -1); }

void EndDialog(void* context, int32_t id) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallEndDialog, id);
  // Only noted: the controls and records stay readable after the dialog has ended.
  h->ended = true;
  h->endId = id;
}

// A file dialog takes the answer it was given; a colour chooser is
// cancelled.
bool AskFileName(void* context, const FileDialogRequest* request, char* path, int32_t capacity) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallAskFileName, -1, request->kind, request->save ? 1 : 0);
  CopyCut(h->fileTitle, request->title, sizeof h->fileTitle);
  CopyCut(h->fileFolder, request->folder, sizeof h->fileFolder);
  // On entry path holds the default name, so it is copied before the answer overwrites it.
  CopyCut(h->fileDefaultName, path, sizeof h->fileDefaultName);
  // Each file dialog takes the next line of the answer; none left, the user
  // cancels it.
  if (h->fileAnswer == nullptr || capacity <= 0) return false;
  const char* line = h->fileAnswer + h->fileAnswerOffset;
  if (*line == '\0') return false;
  const char* end = std::strchr(line, '\n');
  const size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
  // Skips the line and its newline. For "a.k7k\nb.html" the offset goes from 0 to 6, then to 12,
  // where the terminator makes a third dialog cancel.
  h->fileAnswerOffset += static_cast<int32_t>(length) + (end != nullptr ? 1 : 0);
  h->fileAnswerTaken = true;
  // An empty line is used up and cancels just this dialog, so the next one can still be answered.
  // A line too long for path with its terminator cancels too: 5 characters need a capacity of 6.
  if (length == 0 || length + 1 > static_cast<size_t>(capacity)) return false;
  std::memcpy(path, line, length);
  path[length] = '\0';
  return true;
}

bool ChooseColour(void* context, const uint16_t*, uint16_t*) {
  Record(Of(context), kCallChooseColour, -1);
  return false;
}

// An option dialog answered as optionConfirms and optionRadio say.
bool RunOptionDialog(void* context, int32_t kind) {
  HeadlessBackend* h = Of(context);
  Record(h, kCallRunOptionDialog, -1, kind);
  // Set before the answer is looked at, so a cancelled dialog also counts as run.
  h->optionDialogTaken = true;
  if (!h->optionConfirms || h->dialog == nullptr) return false;
  if (h->optionRadio != 0 && !OptionDialogHasRadio(kind, h->optionRadio)) {
    h->optionRadioMissing = true;
    return false;
  }
  // Without an engine the picture counts as 0 by 0.
  const VRect input = h->dialog->engine != nullptr ? h->dialog->engine->imageRect : VRect{};
  const int32_t width = input.right - input.left, height = input.bottom - input.top;
  // The values are worked on as a copy and reach the parameters only through
  // StoreOptionDialogValues; both cancelling returns come before this.
  OptionDialogValues values = OpenOptionDialogValues(h->dialog->params, kind, width, height);
  // This kind takes its button through TickBrickResults, without the picture's size. With
  // optionRadio 0 neither branch runs and the opening values are stored as they are.
  if (h->optionRadio != 0 && kind == kOptionBrickSphere)
    TickBrickResults(&values, h->optionRadio);
  else if (h->optionRadio != 0)
    ClickOptionRadio(&values, h->optionRadio, width, height);
  StoreOptionDialogValues(h->dialog->params, kind, values);
  return true;
}

// The canvas.

void Fill(void* context, DialogRect rect, uint32_t colour) {
  if (CanvasOp* op = NewOp(Of(context), kOpFill)) {
    op->rect = rect;
    op->colour = colour;
  }
}

void Bevel(void* context, DialogRect rect, uint32_t topLeft, uint32_t bottomRight) {
  if (CanvasOp* op = NewOp(Of(context), kOpBevel)) {
    op->rect = rect;
    op->colour = topLeft;
    op->colour2 = bottomRight;
  }
}

void FocusFrame(void* context, DialogRect rect) {
  if (CanvasOp* op = NewOp(Of(context), kOpFocusFrame)) op->rect = rect;
}

bool Blit(void* context, int32_t x, int32_t y, int32_t bitmapId, DialogRect clip) {
  if (CanvasOp* op = NewOp(Of(context), kOpBlit)) {
    op->x = x;
    op->y = y;
    op->bitmap = bitmapId;
    op->clip = clip;
  }
  // True even when the record is full, and the bitmap id is not checked, so the dialog never sees
  // a failed blit here.
  return true;
}

int32_t MeasureText(void*, const char* text) {
  // Every byte has the same width, which makes layouts predictable: "25" measures 12.
  return static_cast<int32_t>(std::strlen(text)) * kHeadlessCharacterWidth;
}

void Text(void* context, int32_t x, int32_t y, const char* text, uint32_t colour, DialogRect clip) {
  if (CanvasOp* op = NewOp(Of(context), kOpText)) {
    op->x = x;
    op->y = y;
    op->colour = colour;
    op->clip = clip;
    // Copies at most 47 characters; the zeroed entry from NewOp supplies the terminator.
    std::strncpy(op->text, text, sizeof op->text - 1);
  }
}

void* DisplayContext(void*) { return nullptr; }

}  // namespace

void InitHeadlessBackend(HeadlessBackend* h, MainDialog* dialog) {
  // The functions must stand in the field order of DialogBackend. Both tables hold h itself as
  // their context, so the backend must not be moved or copied after this.
  h->backend = DialogBackend{h,         SetCheck,     IsChecked,    AddListItem,   SelectListItem, SelectedListItem,
                             SetText,   GetText,      Enable,       Redraw,        BeginDrawing,   EndDrawing,
                             SetTimer,  KillTimer,    CaptureMouse, ReleaseMouse,  SetCursor,      PostCommand,
                             PostMouseMove, PopTooltip, Beep,       EndDialog,     AskFileName,    ChooseColour,
                             RunOptionDialog};
  h->canvas = DialogCanvas{h, Fill, Bevel, FocusFrame, Blit, MeasureText, Text, DisplayContext};
  h->dialog = dialog;
  for (HeadlessControl& control : h->controls) {
    control.checked = 0;
    control.enabled = 1;
    control.selection = -1;
    control.itemCount = 0;
    control.text[0] = '\0';
  }
  h->typingTimerArmed = false;
  h->captured = false;
  h->cursor = kCursorArrow;
  h->postedCount = 0;
  h->ended = false;
  h->endId = 0;
  h->fileAnswer = nullptr;
  h->fileAnswerOffset = 0;
  h->fileAnswerTaken = false;
  h->optionConfirms = false;
  h->optionRadio = 0;
  h->optionDialogTaken = false;
  h->optionRadioMissing = false;
  h->fileTitle[0] = h->fileFolder[0] = h->fileDefaultName[0] = '\0';
  ClearHeadlessRecords(h);
}

void ClearHeadlessRecords(HeadlessBackend* h) {
  // Resetting the counts is enough, as entries beyond them are not read. Messages still waiting in
  // the queue are kept.
  h->callCount = 0;
  for (int32_t& total : h->callTotals) total = 0;
  h->opCount = 0;
  h->opTotal = 0;
}

int32_t CountCalls(const HeadlessBackend* h, int32_t kind, int32_t id) {
  // Calls without a control are recorded with id -1 as well, so this value cannot select them
  // alone; it gives the kind's whole total.
  if (id == -1) return h->callTotals[kind];
  int32_t count = 0;
  for (int32_t i = 0; i < h->callCount; ++i)
    if (h->calls[i].kind == kind && h->calls[i].id == id) ++count;
  return count;
}

bool TakePostedMessage(HeadlessBackend* h, PostedMessage* message) {
  if (h->postedCount == 0) return false;
  *message = h->posted[0];
  // Moves the rest up one place, so messages come out in the order they were posted: A, B, C
  // becomes B, C. On an empty queue the caller's message is left untouched.
  for (int32_t i = 1; i < h->postedCount; ++i) h->posted[i - 1] = h->posted[i];
  --h->postedCount;
  return true;
}
