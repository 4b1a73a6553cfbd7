#include "frame/memory.h"

#include <gtest/gtest.h>

#include "frame/plugin_main.h"
#include "frame/test_fake_host.h"

namespace {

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
  FakeHost host;
  host.SetImage(kImageModeRGB, 8, 4, 4, 3);
  gFilterRecord = &host.record;
  BufferID id = nullptr;
  void* fromHost = HostAllocBuffer(100, &id);
  ASSERT_NE(fromHost, nullptr);
  EXPECT_NE(id, nullptr);
  EXPECT_EQ(host.buffers.size(), 1u);
  HostFreeBuffer(&fromHost, &id);
  EXPECT_EQ(fromHost, nullptr);
  EXPECT_EQ(id, nullptr);
  EXPECT_TRUE(host.buffers.empty());

  // Without an id the block is a global one, freed as such even though the
  // host offers buffer procs.
  char* global = static_cast<char*>(HostAllocBuffer(32, nullptr));
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global[31], 0);  // zero-filled
  BufferID none = nullptr;
  HostFreeBuffer(&global, &none);
  EXPECT_EQ(global, nullptr);
  EXPECT_TRUE(host.buffers.empty());

  // A host without buffer procs: the fallback with a null id.
  host.record.bufferProcs = nullptr;
  void* fallback = HostAllocBuffer(10, &id);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(id, nullptr);
  HostFreeBuffer(&fallback, &id);
  EXPECT_EQ(fallback, nullptr);
  gFilterRecord = nullptr;
}

}  // namespace
