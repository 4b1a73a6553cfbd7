// Global blocks on Linux come from the C heap.
#include <cstdlib>

#include "platform/memory.h"

void* AllocGlobalBlock(int32_t size) {
  if (size < 0) return nullptr;
  return std::calloc(static_cast<size_t>(size) > 0 ? static_cast<size_t>(size) : 1, 1);
}

void FreeGlobalBlock(void* block) { std::free(block); }
