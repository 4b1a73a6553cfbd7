// Win32 side of the boxes: message boxes and global memory.
#include <windows.h>

#include "dialog/boxes.h"

void ShowBoxText(void* owner, const char* text) {
  MessageBoxA(static_cast<HWND>(owner), text, "Orbimap 2", MB_OK | MB_ICONINFORMATION);
}

void* AllocGlobalBlock(int32_t size) {
  if (size < 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
  if (block == nullptr) return nullptr;
  void* pointer = GlobalLock(block);
  if (pointer == nullptr) GlobalFree(block);
  return pointer;
}

void FreeGlobalBlock(void* block) {
  if (block == nullptr) return;
  HGLOBAL handle = GlobalHandle(block);
  if (handle == nullptr) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}
