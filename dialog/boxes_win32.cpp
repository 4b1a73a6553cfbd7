// The boxes' windows: the about box with its pictures and the button to the
// maker's web site, the info box that closes once the main dialog is gone,
// and the two refusal boxes.
#include <windows.h>

#include <shellapi.h>

#include "dialog/boxes.h"
#include "dialog/dialog_win32.h"
#include "dialog/platform_windows.h"
#include "export/codec/maker.h"
#include "frame/dialog_state.h"

namespace {

constexpr int32_t kVisitButton = 5;
constexpr UINT_PTR kInfoTimer = 997;
constexpr UINT kInfoTimerDelay = 1000;

void OpenMakerWebSite() { ShellExecuteA(nullptr, "open", kMakerWebAddress, nullptr, nullptr, SW_SHOWNORMAL); }

// The about and info boxes are white behind their pictures and texts.
bool PaintWhite(HWND window, UINT message, WPARAM wParam, INT_PTR* answer) {
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A dialog procedure's return value only says that the message was handled. The result itself
    // goes into DWLP_MSGRESULT, where 1 tells Windows that the background is already erased.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
    *answer = TRUE;
    return true;
  }
  // For these colour messages the procedure's return value is itself the brush, so the answer
  // carries the brush and not TRUE. The text background is set to the same white, or the texts
  // would stand on strips of another colour.
  if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORDLG) {
    SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
    *answer = reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    return true;
  }
  return false;
}

// Every command ends the box, the web site button included, with the control's id as the result.
INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  INT_PTR answer = FALSE;
  if (PaintWhite(window, message, wParam, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      CentreDialog(window);
      // Kept while the box is up so that CloseSubDialogs can reach it; ShowAboutBox clears it
      // afterwards.
      gDialogRunState.aboutWindow = window;
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kVisitButton) OpenMakerWebSite();
      EndDialog(window, LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      EndDialog(window, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK InfoBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  INT_PTR answer = FALSE;
  if (PaintWhite(window, message, wParam, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      gDialogRunState.infoWindow = window;
      SetTimer(window, kInfoTimer, kInfoTimerDelay, nullptr);
      CentreDialog(window);
      return TRUE;
    case WM_COMMAND:
      EndDialog(window, LOWORD(wParam));
      return TRUE;
    // Each tick stops the timer and starts it again only while the main dialog exists. If the main
    // dialog goes 300 ms after a tick, the box ends about 700 ms later, at the next one.
    case WM_TIMER:
      // The box lives as long as the main dialog.
      KillTimer(window, kInfoTimer);
      if (gDialogRunState.mainWindow != nullptr)
        SetTimer(window, kInfoTimer, kInfoTimerDelay, nullptr);
      else
        EndDialog(window, 1);
      return TRUE;
    case WM_CLOSE:
      EndDialog(window, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK SimpleBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CentreDialog(window);
      return TRUE;
    case WM_COMMAND:
      EndDialog(window, LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      EndDialog(window, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Returns only after the box's procedure has called EndDialog, which the open flags in
// ShowAboutBox and ShowInfoBox rely on. Any kind without a case of its own gets the multichannel
// refusal.
void ShowBoxWindow(int32_t box, void* owner) {
  ULONG_PTR cookie = 0;
  const bool styled = EnterVisualStyles(&cookie);
  HWND parent = static_cast<HWND>(owner);
  switch (box) {
    case kBoxAbout:
      DialogBoxParamA(DialogModule(), "ABOUTBOX", parent, AboutProc, 0);
      break;
    case kBoxInfo:
      DialogBoxParamA(DialogModule(), "GLISK_INFO_BOX", parent, InfoBoxProc, 0);
      break;
    case kBoxHostTooOld:
      DialogBoxParamA(DialogModule(), "REFUSAL2", parent, SimpleBoxProc, 0);
      break;
    default:
      DialogBoxParamA(DialogModule(), "REFUSAL3", parent, SimpleBoxProc, 0);
      break;
  }
  // Leaving is tied to a successful entry, since the cookie is only filled in by that call.
  if (styled) LeaveVisualStyles(cookie);
}
