// The main dialog in a window: the Win32 backend of the dialog's seam, the
// dialog procedure that hands every message to the dialog's logic, and the
// layout of its controls from the control table.
#include <windows.h>

#include <windowsx.h>

#include <commctrl.h>

#include <new>

#include "dialog/dialog_win32.h"
#include "dialog/main_dialog.h"
#include "dialog/platform_windows.h"
#include "dialog/self_drawn.h"
#include "dialog/tooltips.h"
#include "frame/dialog_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"

namespace {

// The cursors of the preview: grabbing while panning, the open hand over
// a preview that can be panned.
constexpr int32_t kCursorGrabResource = 107;
constexpr int32_t kCursorPanResource = 108;
// A list's window reaches this far below its top, so that its drop-down
// part opens downwards in full.
constexpr int32_t kListDropHeight = 644;
// Icon buttons lower than this show the small icons.
constexpr int32_t kLargeIconButtonHeight = 24;
// How many drawings may be open at the same time, one inside the other.
constexpr int32_t kCanvasPool = 4;

// Everything one open window needs. The backend's context points back to this record, and the
// dialog's backend pointer leads into it, so it must outlive the dialog. Items and icons are
// indexed by control id; ids start at 1, which leaves slot 0 empty.
struct WindowDialog {
  DialogBackend backend;
  MainDialog* dialog;
  HWND window;
  HWND zoneTip;
  HWND items[kControlIdCount];
  HICON icons[kControlIdCount];
  GdiCanvas canvases[kCanvasPool];
  bool canvasInUse[kCanvasPool];
};

WindowDialog* Of(void* context) { return static_cast<WindowDialog*>(context); }

// Null for an id outside the table and for a control without a window; the callers test for it.
HWND Item(WindowDialog* w, int32_t id) { return id >= 0 && id < kControlIdCount ? w->items[id] : nullptr; }

// The two hands come from the plug-in's module, the others from the system. LoadCursor hands out
// shared cursors, so asking again at each change leaks nothing and none of them is destroyed. The
// casts are there because the type of the IDC names depends on the build's character set, while
// this call takes the narrow one.
HCURSOR CursorOf(int32_t state) {
  switch (state) {
    case kCursorPan:
      return LoadCursorA(DialogModule(), MAKEINTRESOURCEA(kCursorPanResource));
    case kCursorGrab:
      return LoadCursorA(DialogModule(), MAKEINTRESOURCEA(kCursorGrabResource));
    case kCursorBusy:
      return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
    default:
      return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  }
}

// The backend.

void SetCheck(void* context, int32_t id, bool checked) {
  CheckDlgButton(Of(context)->window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// A box in the indeterminate state counts as not checked.
bool IsChecked(void* context, int32_t id) { return IsDlgButtonChecked(Of(context)->window, id) == BST_CHECKED; }

void AddListItem(void* context, int32_t id, const char* text) {
  SendDlgItemMessageA(Of(context)->window, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void SelectListItem(void* context, int32_t id, int32_t index) {
  // An index of -1 takes the selection away, which matches the -1 that SelectedListItem gives for
  // no selection.
  SendDlgItemMessageA(Of(context)->window, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int32_t SelectedListItem(void* context, int32_t id) {
  const LRESULT index = SendDlgItemMessageA(Of(context)->window, id, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int32_t>(index);
}

void SetText(void* context, int32_t id, const char* text) { SetDlgItemTextA(Of(context)->window, id, text); }

void GetText(void* context, int32_t id, char* buffer, int32_t capacity) {
  if (capacity <= 0) return;
  // The buffer is emptied first, so a control that is missing reads as an empty text. The capacity
  // includes the closing zero, and longer text is cut.
  buffer[0] = '\0';
  GetDlgItemTextA(Of(context)->window, id, buffer, capacity);
}

void Enable(void* context, int32_t id, bool enabled) {
  HWND item = Item(Of(context), id);
  if (item != nullptr) EnableWindow(item, enabled ? TRUE : FALSE);
}

// Lends a canvas on the window's device context from the first free slot. EndDrawing must get the
// same canvas back, or both the slot and the device context stay taken.
DialogCanvas* BeginDrawing(void* context) {
  WindowDialog* w = Of(context);
  for (int32_t i = 0; i < kCanvasPool; ++i) {
    if (w->canvasInUse[i]) continue;
    w->canvasInUse[i] = true;
    InitGdiCanvas(&w->canvases[i], GetDC(w->window), 0, 0);
    return &w->canvases[i].canvas;
  }
  // Drawing nested deeper than the pool draws nowhere.
  static GdiCanvas nowhere;
  // This canvas has no device context and belongs to no slot, so EndDrawing finds no match and
  // releases nothing. It is static because the pointer is used after the return.
  InitGdiCanvas(&nowhere, nullptr, 0, 0);
  return &nowhere.canvas;
}

void EndDrawing(void* context, DialogCanvas* canvas) {
  WindowDialog* w = Of(context);
  for (int32_t i = 0; i < kCanvasPool; ++i) {
    // The slot is found by the canvas's address, which lets nested drawings end in any order.
    if (!w->canvasInUse[i] || &w->canvases[i].canvas != canvas) continue;
    ReleaseDC(w->window, w->canvases[i].dc);
    w->canvasInUse[i] = false;
  }
}

void Redraw(void* context, int32_t id) {
  WindowDialog* w = Of(context);
  // A swatch is a window of its own, which paints itself.
  if (IsSwatchKind(GetControlKind(id))) {
    HWND item = Item(w, id);
    // The swatch is just marked for painting, without erasing its background, while the other
    // controls are drawn at once below.
    if (item != nullptr) InvalidateRect(item, nullptr, FALSE);
    return;
  }
  DialogCanvas* canvas = BeginDrawing(context);
  DrawControl(w->dialog, id, canvas);
  EndDrawing(context, canvas);
}

void SetDialogTimer(void* context, int32_t timer, int32_t milliseconds) {
  // Without a callback the expiry arrives as WM_TIMER and so reaches DialogTimer. A timer already
  // running under this id is replaced and its time starts anew.
  SetTimer(Of(context)->window, static_cast<UINT_PTR>(timer), static_cast<UINT>(milliseconds), nullptr);
}

void KillDialogTimer(void* context, int32_t timer) { KillTimer(Of(context)->window, static_cast<UINT_PTR>(timer)); }

// With the capture, moves and the release reach the dialog even when the pointer is over a child
// control or outside the window.
void CaptureMouse(void* context) { SetCapture(Of(context)->window); }

void ReleaseMouse(void*) { ReleaseCapture(); }

// Windows asks again for the cursor at the next mouse movement; the WM_SETCURSOR case then sets
// the one kept in the dialog.
void SetDialogCursorNow(void*, int32_t cursor) { SetCursor(CursorOf(cursor)); }

void PostCommand(void* context, int32_t id) {
  // The notification code 0 is that of a button click, so DialogCommand treats a self-drawn
  // control like a real button. Being posted, the command runs after the mouse release has been
  // dealt with.
  PostMessageA(Of(context)->window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void PostMouseMove(void* context, int32_t x, int32_t y, uint32_t keys) {
  // The casts keep the low 16 bits, and GET_X_LPARAM reads them back with their sign: -5 travels
  // as 65531 and arrives as -5.
  PostMessageA(Of(context)->window, WM_MOUSEMOVE, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void PopTooltip(void* context) {
  WindowDialog* w = Of(context);
  if (w->zoneTip != nullptr) SendMessageA(w->zoneTip, TTM_POP, 0, 0);
}

void Beep(void*) { MessageBeep(MB_OK); }

// EndDialog marks the dialog as finished and returns; the window goes away once the procedure is
// done. The id becomes the result of DialogBoxParamA and must be above 0, since RunDialogInWindow
// takes 0 and below for a failure.
void EndDialogNow(void* context, int32_t id) { EndDialog(Of(context)->window, id); }

bool AskFileName(void* context, const FileDialogRequest* request, char* path, int32_t capacity) {
  WindowDialog* w = Of(context);
  return AskFileNameInWindow(w->window, w->dialog, request, path, capacity);
}

bool ChooseColour(void* context, const uint16_t current[3], uint16_t out[3]) {
  return ChooseColourInWindow(Of(context)->window, current, out);
}

bool RunOptionDialog(void* context, int32_t kind) {
  WindowDialog* w = Of(context);
  return RunOptionDialogInWindow(w->window, w->dialog, kind);
}

// The layout: the client area 865 x 644 at the screen's origin, every item
// where the control table puts it (the table gives client areas).
void LayoutMainDialog(WindowDialog* w) {
  gDialogRunState.mainWindow = w->window;
  RECT frame = {0, 0, kDialogWidth, kDialogHeight};
  // Turns the wanted client size into the size of the whole window. With borders of 3 pixels, left
  // becomes -3 and right 868, so the window is 871 wide around a client area of 865.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(w->window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(w->window, GWL_EXSTYLE)));
  // The position is provisional; InitWindowDialog centres the window afterwards.
  SetWindowPos(w->window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  for (int32_t id = 1; id < kControlIdCount; ++id) {
    HWND item = GetDlgItem(w->window, id);
    if (item == nullptr) continue;
    DialogRect r = GetControlLayoutRect(id);
    if (IsListKind(GetControlKind(id))) r.bottom = r.top + kListDropHeight;
    RECT outer, inner;
    GetWindowRect(item, &outer);
    GetClientRect(item, &inner);
    // MoveWindow takes outer sizes, so the control's own frame is added to the table's client
    // size. A control 44 wide outside and 40 inside has 4 extra, and a table width of 60 makes it
    // 64.
    const int32_t extraWidth = (outer.right - outer.left) - (inner.right - inner.left);
    const int32_t extraHeight = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    MoveWindow(item, r.left, r.top, r.right - r.left + extraWidth, r.bottom - r.top + extraHeight, FALSE);
  }
}

// The icon of every icon button, sized to the button; the narrow edit
// boxes of the sliders without inner margins.
void DressControls(WindowDialog* w) {
  for (int32_t id = 1; id < kControlIdCount; ++id) {
    const ControlDescriptor d = GetControlDescriptor(id);
    HWND item = GetDlgItem(w->window, id);
    if (item != nullptr && GetControlKind(id) == kKindSliderEdit)
      SendMessageA(item, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    if (!IsIconButtonKind(d.kind) || item == nullptr) continue;
    const DialogRect r = GetControlLayoutRect(id);
    // A button 24 high gets the 24 pixel icon, one 23 high the 16 pixel icon.
    const int32_t side = r.bottom - r.top >= kLargeIconButtonHeight ? 24 : 16;
    // Loaded without sharing, so the handle belongs to this record; the button merely shows it,
    // and WM_DESTROY destroys it.
    w->icons[id] = static_cast<HICON>(LoadImageA(DialogModule(), MAKEINTRESOURCEA(d.icon), IMAGE_ICON, side, side, 0));
    if (w->icons[id] != nullptr) SendMessageA(item, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(w->icons[id]));
  }
}

// The logic starts last: InitMainDialog fills the controls and paints, which needs them in their
// final places.
void InitWindowDialog(WindowDialog* w) {
  LayoutMainDialog(w);
  w->zoneTip = CreateTooltips(w->window, w->items);
  CentreDialog(w->window);
  DressControls(w);
  InitMainDialog(w->dialog);
}

bool IsMouseMessage(UINT message) {
  // WM_NCMOUSEMOVE lies outside the range of the client mouse messages and is named apart, so the
  // tooltip also learns when the pointer moves onto the window's frame.
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_NCMOUSEMOVE;
}

// Every mouse message first goes to the zone tooltip.
void RelayToTooltip(WindowDialog* w, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // These three messages carry screen coordinates, the other mouse messages client ones; the
  // tooltip logic gets client coordinates in both cases.
  if (message == WM_NCMOUSEMOVE || message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL)
    ScreenToClient(w->window, &at);
  RelayTooltipEvent(w->dialog, at.x, at.y);
  if (w->zoneTip == nullptr) return;
  MSG relayed = {w->window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), at};
  SendMessageA(w->zoneTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// Translates the Windows flags into the dialog's own, so that the drawing code does not depend on
// Windows. Other states are dropped.
uint32_t DrawItemState(UINT state) {
  uint32_t s = 0;
  if (state & ODS_DISABLED) s |= kSwatchDisabled;
  if (state & ODS_FOCUS) s |= kSwatchFocus;
  if (state & ODS_SELECTED) s |= kSwatchSelected;
  return s;
}

// A dialog procedure's return value mostly says whether the message was handled; the actual result
// goes through DWLP_MSGRESULT. It is set right before returning, because a message sent in between
// could overwrite it.
INT_PTR Answer(HWND window, LRESULT result) {
  SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    WindowDialog* w = reinterpret_cast<WindowDialog*>(lParam);
    // Later messages find the record here. Those that arrive before WM_INITDIALOG find null and
    // get the default handling.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    w->window = window;
    InitWindowDialog(w);
    // No default focus.
    return FALSE;
  }
  WindowDialog* w = reinterpret_cast<WindowDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (w == nullptr) return FALSE;
  MainDialog* dialog = w->dialog;
  if (IsMouseMessage(message)) RelayToTooltip(w, message, wParam, lParam);
  const int32_t x = GET_X_LPARAM(lParam);
  const int32_t y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint mark the window as painted; without them Windows would go on
      // sending WM_PAINT. The background comes from WM_ERASEBKGND, which BeginPaint sends when
      // erasing is due.
      HDC dc = BeginPaint(window, &paint);
      GdiCanvas canvas;
      InitGdiCanvas(&canvas, dc, 0, 0);
      PaintMainDialog(dialog, &canvas.canvas);
      EndPaint(window, &paint);
      return TRUE;
    }
    case WM_ERASEBKGND: {
      GdiCanvas canvas;
      InitGdiCanvas(&canvas, reinterpret_cast<HDC>(wParam), 0, 0);
      PaintDialogBackground(&canvas.canvas, true);
      return Answer(window, 1);
    }
    case WM_CTLCOLORSTATIC:
      // Static controls show the background bitmap.
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // This message is an exception: the brush is returned directly. The hollow brush leaves the
      // background unpainted, and as a stock object it needs no deleting.
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const DialogRect r = GetItemRect(static_cast<int32_t>(item->CtlID));
      GdiCanvas canvas;
      // The device context of an owner-drawn control starts at the control's own corner, while the
      // dialog draws in dialog coordinates, so the canvas is told where the control lies.
      InitGdiCanvas(&canvas, item->hDC, r.left, r.top);
      OnDrawItem(dialog, static_cast<int32_t>(item->CtlID), DrawItemState(item->itemState), &canvas.canvas);
      return TRUE;
    }
    case WM_NOTIFY:
      AnswerTooltipText(dialog, w->items, lParam);
      return TRUE;
    case WM_COMMAND:
      DialogCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_TIMER:
      DialogTimer(dialog, static_cast<int32_t>(wParam));
      return TRUE;
    case WM_MOUSEMOVE:
      DialogMouseMove(dialog, x, y, static_cast<uint32_t>(wParam));
      return TRUE;
    case WM_LBUTTONDOWN:
      DialogMouseDown(dialog, x, y, static_cast<uint32_t>(wParam), false);
      return TRUE;
    case WM_RBUTTONDOWN:
      DialogMouseDown(dialog, x, y, static_cast<uint32_t>(wParam), true);
      return TRUE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      DialogMouseUp(dialog, x, y);
      return TRUE;
    case WM_SETCURSOR:
      // The dialog's own cursor over its client area, once it is not the arrow.
      if (reinterpret_cast<HWND>(wParam) == window && LOWORD(lParam) == HTCLIENT && dialog->cursor != kCursorArrow) {
        SetCursor(CursorOf(dialog->cursor));
        // TRUE keeps the default handling from putting the arrow back.
        return Answer(window, TRUE);
      }
      return FALSE;
    case WM_DESTROY:
      for (HICON& icon : w->icons) {
        if (icon != nullptr) DestroyIcon(icon);
        icon = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// False means that there was no parent window, and then ok is left untouched. In all other cases
// it returns true with ok set, even if memory ran out or the dialog could not be made.
bool RunDialogInWindow(EngineState* engine, ParameterRecord* params, bool* ok) {
  HWND owner = static_cast<HWND>(HostParentWindow());
  if (owner == nullptr) return false;
  WindowDialog* w = new (std::nothrow) WindowDialog{};
  MainDialog* dialog = new (std::nothrow) MainDialog{};
  *ok = false;
  if (w == nullptr || dialog == nullptr) {
    // No memory for the dialog's records: as a cancel.
    delete w;
    delete dialog;
    SetHostResult(kResultUserCancel);
    return true;
  }
  // The functions are matched to the backend's members by position, so the order here must follow
  // the declaration of DialogBackend.
  w->backend = DialogBackend{w,           SetCheck,     IsChecked,       AddListItem,     SelectListItem,
                             SelectedListItem, SetText, GetText,         Enable,          Redraw,
                             BeginDrawing, EndDrawing,  SetDialogTimer,  KillDialogTimer, CaptureMouse,
                             ReleaseMouse, SetDialogCursorNow, PostCommand, PostMouseMove, PopTooltip,
                             Beep,         EndDialogNow, AskFileName,    ChooseColour,    RunOptionDialog};
  w->dialog = dialog;
  dialog->backend = &w->backend;
  dialog->engine = engine;
  dialog->params = params;
  ULONG_PTR cookie = 0;
  const bool styled = EnterVisualStyles(&cookie);
  // The control classes must be registered before the dialog is made, or creating its controls can
  // fail.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // Returns when the dialog has ended, with the id given to EndDialog, or with 0 or -1 if it could
  // not be made. The last argument reaches WM_INITDIALOG as lParam.
  const INT_PTR end = DialogBoxParamA(DialogModule(), "DISSOLVESANSPARAM", owner, MainDialogProc,
                                      reinterpret_cast<LPARAM>(w));
  if (styled) LeaveVisualStyles(cookie);
  // A dialog that could not be made ends the run as a cancel would.
  if (end <= 0 || !dialog->ended) SetHostResult(kResultUserCancel);
  *ok = dialog->ended && dialog->endId == kIdOk;
  ReleaseDialogBitmaps();
  delete dialog;
  delete w;
  return true;
}
