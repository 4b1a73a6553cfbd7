// Win32 side of the boxes: message boxes.
#include <windows.h>

#include "dialog/boxes.h"

void ShowBoxText(void* owner, const char* text) {
  MessageBoxA(static_cast<HWND>(owner), text, "Orbimap 2", MB_OK | MB_ICONINFORMATION);
}
