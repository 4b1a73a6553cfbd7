/*
 * Hands out and releases C heap blocks while counting the live ones, with a countdown that can
 * make allocations fail on purpose.
 */
#include "render/imaging/image_blocks.h"

#include <cstdlib>

namespace {

// Images are allocated on the host's thread only, so plain counters suffice.
int64_t gLiveBlocks = 0;
// Negative means no limit, 0 makes every request fail, and a positive value is the number of
// requests still let through.
int32_t gAllocationsLeft = -1;

}  // namespace

void* ImageBlockAlloc(int32_t size, int64_t* handleOut, BufferProcs* allocator) {
  (void)allocator;
  if (size < 0) return nullptr;
  if (gAllocationsLeft == 0) return nullptr;
  if (gAllocationsLeft > 0) --gAllocationsLeft;
  // malloc(0) may return null, which callers would take for a failure, so an empty block gets one
  // byte.
  void* block = std::malloc(size > 0 ? static_cast<size_t>(size) : 1u);
  if (block == nullptr) return nullptr;
  ++gLiveBlocks;
  if (handleOut != nullptr) *handleOut = -1;
  return block;
}

void ImageBlockFree(void** ref, int64_t* handleRef, BufferProcs* allocator) {
  (void)allocator;
  if (handleRef != nullptr) *handleRef = -1;
  if (ref == nullptr || *ref == nullptr) return;
  std::free(*ref);
  *ref = nullptr;
  --gLiveBlocks;
}

int64_t ImageBlocksLive() { return gLiveBlocks; }

void ImageBlockFailAfter(int32_t count) { gAllocationsLeft = count; }
