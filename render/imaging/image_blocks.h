#pragma once
// The blocks behind tiled images: every tile and tile table is one heap block
// with a handle word (-1 for a plain block). The host's buffer procs are
// recorded with each call but the blocks come from the C heap.

#include <cstdint>

#include "host/plugin_api.h"

// size bytes, not cleared, or null; *handleOut = -1 on success.
void* ImageBlockAlloc(int32_t size, int64_t* handleOut, BufferProcs* allocator);

// Frees *ref when not null and nulls it; *handleRef = -1.
void ImageBlockFree(void** ref, int64_t* handleRef, BufferProcs* allocator);

// Blocks currently allocated by ImageBlockAlloc (host's thread only).
int64_t ImageBlocksLive();

// Test seam: the next `count` allocations succeed, then every one fails until
// the seam is cleared with a negative count.
void ImageBlockFailAfter(int32_t count);
