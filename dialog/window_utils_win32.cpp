// The window utilities on Windows: placing dialogs, the integer edit
// routines of the small dialogs, raising and closing windows.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "dialog/dialog_win32.h"
#include "dialog/platform_windows.h"
#include "dialog/window_utils.h"
#include "frame/path_utils.h"

void CentreDialog(HWND window) {
  HWND reference = GetParent(window);
  RECT area;
  // For an owned top-level window GetParent returns the owner. Its client rectangle starts at 0,
  // 0, so both corners are mapped to screen coordinates before they are compared with the screen
  // size.
  if (reference != nullptr) {
    GetClientRect(reference, &area);
    MapWindowPoints(reference, nullptr, reinterpret_cast<POINT*>(&area), 2);
  } else {
    GetClientRect(GetDesktopWindow(), &area);
  }
  RECT own;
  GetWindowRect(window, &own);
  const bool systemMenu = (GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU) != 0;
  const DialogPoint at =
      CentredOverOwner(DialogRect{area.left, area.top, area.right, area.bottom}, own.right - own.left,
                       own.bottom - own.top, GetSystemMetrics(SM_CYCAPTION), systemMenu,
                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // SWP_NOSIZE makes the two zero sizes ignored; stacking order and activation stay as they are.
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOverParent(HWND window) {
  HWND parent = GetParent(window);
  RECT reference;
  GetWindowRect(parent != nullptr ? parent : GetDesktopWindow(), &reference);
  RECT own;
  GetWindowRect(window, &own);
  const DialogPoint at = CentredOverParent(DialogRect{reference.left, reference.top, reference.right, reference.bottom},
                                           own.right - own.left, own.bottom - own.top);
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetItemInt(HWND window, int32_t id, int32_t value) {
  // The longest value, -2147483648, takes 11 characters plus the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  SetDlgItemTextA(window, id, text);
}

int32_t GetItemInt(HWND window, int32_t id) {
  if (window == nullptr) return 0;
  char text[256] = {};
  GetDlgItemTextA(window, id, text, sizeof text);
  FilterIntegerText(text);
  // Text without digits gives 0. The parse is 64 bits wide because long has 32 on Windows; the
  // clamp then limits the result, so 3000000000 becomes 2147483647.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int32_t>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

void RaiseWindow(void* window) {
  if (window != nullptr) BringWindowToTop(static_cast<HWND>(window));
}

// The message is posted, not sent, so this returns before the window has handled WM_CLOSE and the
// window may still exist afterwards.
void PostCloseToWindow(void* window) {
  if (window != nullptr) PostMessageA(static_cast<HWND>(window), WM_CLOSE, 0, 0);
}
