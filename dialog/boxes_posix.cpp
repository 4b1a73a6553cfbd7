// Linux side of the boxes: no screen to show them on (they are only
// counted), and global blocks from the C heap.
#include <cstdlib>

#include "dialog/boxes.h"

void ShowBoxText(void* owner, const char* text) {}

void* AllocGlobalBlock(int32_t size) {
  if (size < 0) return nullptr;
  return std::calloc(static_cast<size_t>(size) > 0 ? static_cast<size_t>(size) : 1, 1);
}

void FreeGlobalBlock(void* block) { std::free(block); }
