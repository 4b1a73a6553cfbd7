// Memory routines of the whole filter: heap blocks with a handle word,
// buffers from the host's buffer procedures with a global-block fallback,
// and the global blocks themselves.
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

// malloc of a signed byte count; null for a negative count or no memory.
void* RawAlloc(int32_t size);

// Frees *ref when it is not null and nulls it; nothing for a null ref.
void FreeAndNull(void** ref);

// A heap block of size bytes, not cleared, or null. A given handleOut is set
// to -1 (a plain block); the host's buffer procedures are not used for it.
void* AllocBlock(int32_t size, int64_t* handleOut, BufferProcs* bufferProcs);

// A given handleRef is set to -1; *ref is freed when not null and nulled.
void FreeBlock(void** ref, int64_t* handleRef, BufferProcs* bufferProcs);

// A locked buffer from the host's buffer procedures when idOut is given and
// procs offers them; otherwise (or when they fail) *idOut = null and a
// zero-filled global block.
void* HostAllocBuffer(int32_t size, BufferID* idOut, BufferProcs* procs);

// Frees a buffer of HostAllocBuffer: through procs when it came from the
// host (a non-null id), else as a global block. *idRef and *ref are nulled.
void HostFreeBuffer(void** ref, BufferID* idRef, BufferProcs* procs);

// A locked, zero-filled movable global block; null on failure.
void* AllocGlobalBlock(int32_t size);

// Unlocks and frees a block of AllocGlobalBlock; nothing for null.
void FreeGlobalBlock(void* block);

// Typed forms of the routines that null the caller's pointer.
template <typename T>
inline void FreeAndNull(T** ref) {
  if (ref == nullptr) return;
  void* block = *ref;
  FreeAndNull(&block);
  *ref = static_cast<T*>(block);
}

template <typename T>
inline void FreeBlock(T** ref, int64_t* handleRef, BufferProcs* bufferProcs) {
  if (ref == nullptr) {
    FreeBlock(static_cast<void**>(nullptr), handleRef, bufferProcs);
    return;
  }
  void* block = *ref;
  FreeBlock(&block, handleRef, bufferProcs);
  *ref = static_cast<T*>(block);
}

template <typename T>
inline void HostFreeBuffer(T** ref, BufferID* idRef, BufferProcs* procs) {
  if (ref == nullptr) return;
  void* block = *ref;
  HostFreeBuffer(&block, idRef, procs);
  *ref = static_cast<T*>(block);
}
