// Shared by the Win32 files of the dialog (only they include it): the
// plug-in's module and its activation context for the common controls, the
// canvas over a device context, the bitmaps, the placement of dialogs, the
// integer edit routines of the small dialogs, and the windows the main
// dialog opens over itself.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dialog/dialog_backend.h"
#include "dialog/dialog_record.h"

// The module whose resources the dialogs come from.
HINSTANCE DialogModule();

// The activation context of the module's manifest (common controls 6),
// entered around every window the plug-in opens; false when there is none.
bool EnterVisualStyles(ULONG_PTR* cookie);
void LeaveVisualStyles(ULONG_PTR cookie);

// The dialog's canvas over a device context whose origin lies at the
// client point (originX, originY) of the dialog (0, 0 for the dialog's own
// context; the item's corner for an owner-drawn button's).
struct GdiCanvas {
  DialogCanvas canvas;
  HDC dc;
  int32_t originX;
  int32_t originY;
};
void InitGdiCanvas(GdiCanvas* canvas, HDC dc, int32_t originX, int32_t originY);

// A bitmap resource, loaded once; null when the module has none of the id.
HBITMAP DialogBitmap(int32_t id);
// The loaded bitmaps freed (the end of the dialog).
void ReleaseDialogBitmaps();

// A dialog centred over its owner's client area, one third down; and a
// window centred over its parent's window.
void CentreDialog(HWND window);
void CentreOverParent(HWND window);

// "%d" into an edit box; its text filtered to a signed integer, read and
// kept within the 32-bit range (0 for none).
void SetItemInt(HWND window, int32_t id, int32_t value);
int32_t GetItemInt(HWND window, int32_t id);

// The system's Save As or Open dialog over the owner (file_dialogs.h).
bool AskFileNameInWindow(HWND owner, MainDialog* dialog, const FileDialogRequest* request, char* path,
                         int32_t capacity);
// The system's colour chooser over the owner, with the process's custom
// colours.
bool ChooseColourInWindow(HWND owner, const uint16_t current[3], uint16_t out[3]);
// An export option dialog over the owner (option_dialogs.h).
bool RunOptionDialogInWindow(HWND owner, MainDialog* dialog, int32_t kind);

// The tooltips of the main dialog: one per real control, and the zone
// tooltip of the self-drawn ones (returned). items receives the item
// window of every id.
HWND CreateTooltips(HWND dialog, HWND items[]);
// The text request of a tooltip (WM_NOTIFY); false for other notifications.
bool AnswerTooltipText(const MainDialog* dialog, const HWND items[], LPARAM lParam);
