// The Windows host's top-level window, the parent of the plug-in's dialog,
// and its colour chooser for the colour services.
#include <windows.h>

#include <commdlg.h>

#include "host/host_session.h"

namespace {

constexpr char kWindowClass[] = "OrbimapHostWindow";
// The size of the client area; CreateHostWindow adds the borders and the caption.
constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 760;

// Paints the background itself, as the class is registered without a brush. Returning 1 tells
// Windows that the erasing is done.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_APPWORKSPACE));
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool HostHasWindows() { return true; }

// Returns null when the class or the window cannot be made. The caller passes the window to
// DestroyHostWindow.
void* CreateHostWindow(const std::string& title) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  // A class name can be registered once per module, so later windows reuse the class.
  if (!GetClassInfoA(instance, kWindowClass, &windowClass)) {
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassA(&windowClass) == 0) return nullptr;
  }
  RECT frame = {0, 0, kClientWidth, kClientHeight};
  // Moves left and top below zero, so the outer size is the difference of the edges.
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExA(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return window;
}

void DestroyHostWindow(void* window) {
  if (window != nullptr) DestroyWindow(static_cast<HWND>(window));
}

// Returns false on cancel or failure and then leaves info unchanged.
bool PickColourInHostWindow(ColorServicesInfo* info) {
  // Static, so the user's custom colours last from one call to the next; the dialog requires 16
  // entries.
  static COLORREF custom[16] = {};
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = GetActiveWindow();
  choose.rgbResult = RGB(info->colorComponents[0], info->colorComponents[1], info->colorComponents[2]);
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&choose)) return false;
  info->colorComponents[0] = GetRValue(choose.rgbResult);
  info->colorComponents[1] = GetGValue(choose.rgbResult);
  info->colorComponents[2] = GetBValue(choose.rgbResult);
  return true;
}
