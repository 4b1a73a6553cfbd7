#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <set>

namespace {

// Buffer procedures of a host: each buffer is a heap block, and the host
// knows which it handed out.
std::set<void*> gHostBuffers;
int16_t Allocate(int32_t size, BufferID* id) {
  void* block = std::malloc(static_cast<size_t>(size));
  gHostBuffers.insert(block);
  *id = static_cast<BufferID>(block);
  return 0;
}
void* Lock(BufferID id, uint8_t) { return id; }
void Unlock(BufferID) {}
void Free(BufferID id) {
  gHostBuffers.erase(id);
  std::free(id);
}

TEST(MemoryTest, FreeRoutinesNullThePointerAndResetTheHandle) {
  int64_t handle = 42;
  char* block = static_cast<char*>(AllocBlock(16, &handle, nullptr));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(handle, -1);
  handle = 7;
  FreeBlock(&block, &handle, nullptr);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(handle, -1);
  handle = 7;
  FreeBlock(&block, &handle, nullptr);  // already null: the handle word only
  EXPECT_EQ(handle, -1);
  FreeAndNull(static_cast<void**>(nullptr));
  void* raw = RawAlloc(8);
  FreeAndNull(&raw);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(RawAlloc(-1), nullptr);
}

TEST(MemoryTest, HostBuffersComeFromTheHostAndFallBackToGlobalBlocks) {
  BufferProcs procs = {2, 4, Allocate, Lock, Unlock, Free, nullptr};
  BufferID id = nullptr;
  void* fromHost = HostAllocBuffer(100, &id, &procs);
  ASSERT_NE(fromHost, nullptr);
  EXPECT_NE(id, nullptr);
  EXPECT_EQ(gHostBuffers.size(), 1u);
  HostFreeBuffer(&fromHost, &id, &procs);
  EXPECT_EQ(fromHost, nullptr);
  EXPECT_EQ(id, nullptr);
  EXPECT_TRUE(gHostBuffers.empty());

  // Without an id the block is a global one, freed as such even though the
  // host offers buffer procs.
  char* global = static_cast<char*>(HostAllocBuffer(32, nullptr, &procs));
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global[31], 0);  // zero-filled
  BufferID none = nullptr;
  HostFreeBuffer(&global, &none, &procs);
  EXPECT_EQ(global, nullptr);
  EXPECT_TRUE(gHostBuffers.empty());

  // A host without buffer procs: the fallback with a null id.
  void* fallback = HostAllocBuffer(10, &id, nullptr);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(id, nullptr);
  HostFreeBuffer(&fallback, &id, nullptr);
  EXPECT_EQ(fallback, nullptr);
}

}  // namespace
