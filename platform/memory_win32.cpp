// Global blocks on Windows: movable global memory, locked while in use.
#include <windows.h>

#include "platform/memory.h"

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
