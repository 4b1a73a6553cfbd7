/*
 * Hands out memory from malloc, the host's buffer procedures and global blocks. Each kind must go
 * back through its matching routine; for a block of HostAllocBuffer the id decides the way, and a
 * null id means a global block.
 */
#include "platform/memory.h"

#include <cstdlib>

void* RawAlloc(int32_t size) {
  if (size < 0) return nullptr;
  // A size of 0 reaches malloc, which may answer with null or with a pointer to free.
  return std::malloc(static_cast<size_t>(size));
}

void FreeAndNull(void** ref) {
  if (ref == nullptr) return;
  std::free(*ref);
  *ref = nullptr;
}

void* AllocBlock(int32_t size, int64_t* handleOut, BufferProcs*) {
  if (handleOut != nullptr) *handleOut = -1;
  return RawAlloc(size);
}

void FreeBlock(void** ref, int64_t* handleRef, BufferProcs*) {
  if (handleRef != nullptr) *handleRef = -1;
  FreeAndNull(ref);
}

// All four procedures are required, since a buffer that is allocated must also be locked, unlocked
// and freed.
static bool HostOffersBuffers(const BufferProcs* procs) {
  return procs != nullptr && procs->allocateProc != nullptr && procs->lockProc != nullptr &&
         procs->unlockProc != nullptr && procs->freeProc != nullptr;
}

void* HostAllocBuffer(int32_t size, BufferID* idOut, BufferProcs* procs) {
  if (idOut != nullptr && HostOffersBuffers(procs)) {
    BufferID id = nullptr;
    if (procs->allocateProc(size, &id) == 0 && id != nullptr) {
      void* pointer = procs->lockProc(id, 1);
      if (pointer != nullptr) {
        *idOut = id;
        return pointer;
      }
      // A buffer that does not lock is of no use: give it back.
      procs->freeProc(id);
    }
  }
  if (idOut != nullptr) *idOut = nullptr;
  return AllocGlobalBlock(size);
}

void HostFreeBuffer(void** ref, BufferID* idRef, BufferProcs* procs) {
  if (ref == nullptr || *ref == nullptr) return;
  if (idRef == nullptr || *idRef == nullptr || !HostOffersBuffers(procs)) {
    FreeGlobalBlock(*ref);
  } else {
    // Undoes the lock taken in HostAllocBuffer, so it comes before freeProc.
    procs->unlockProc(*idRef);
    procs->freeProc(*idRef);
  }
  if (idRef != nullptr) *idRef = nullptr;
  *ref = nullptr;
}
