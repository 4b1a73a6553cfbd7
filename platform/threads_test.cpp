#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct EventSet3 {
  EventHandle e[3] = {EventCreate(), EventCreate(), EventCreate()};
  ~EventSet3() {
    for (EventHandle h : e) EventClose(h);
  }
};

// Checks whether an event is signalled without blocking: a signalled extra
// event after it keeps EventWaitAny from waiting.
bool IsSignalled(EventHandle event, EventHandle alwaysSet) {
  EventSet(alwaysSet);
  EventHandle pair[2] = {event, alwaysSet};
  int32_t index = EventWaitAny(pair, 2);
  if (index == 0) EventWait(alwaysSet);  // consume the helper's signal too
  return index == 0;
}

}  // namespace

TEST(Events, AutoResetSignalIsConsumedByOneWait) {
  EventSet3 s;
  ASSERT_NE(s.e[0], nullptr);
  EXPECT_FALSE(IsSignalled(s.e[0], s.e[2]));
  EventSet(s.e[0]);
  EventSet(s.e[0]);  // a second set does not count twice
  EXPECT_TRUE(IsSignalled(s.e[0], s.e[2]));
  EXPECT_FALSE(IsSignalled(s.e[0], s.e[2]));

  EventSet(s.e[1]);
  EventReset(s.e[1]);
  EXPECT_FALSE(IsSignalled(s.e[1], s.e[2]));
}

TEST(Events, WaitAnyAnswersLowestSignalledAndConsumesOnlyIt) {
  EventSet3 s;
  EventSet(s.e[2]);
  EventSet(s.e[1]);
  EXPECT_EQ(EventWaitAny(s.e, 3), 1);
  EXPECT_EQ(EventWaitAny(s.e, 3), 2);  // still signalled after the first wait
  EventSet(s.e[0]);
  EventSet(s.e[2]);
  EXPECT_EQ(EventWaitAny(s.e, 3), 0);
  EXPECT_EQ(EventWaitAny(s.e, 3), 2);
}

TEST(Events, WaitAnyRefusesBadArguments) {
  EventSet3 s;
  EXPECT_EQ(EventWaitAny(s.e, 0), -1);
  EXPECT_EQ(EventWaitAny(s.e, kMaxWaitEvents + 1), -1);
  EventHandle withNull[2] = {s.e[0], nullptr};
  EXPECT_EQ(EventWaitAny(withNull, 2), -1);
}

TEST(Events, WaitAnyCoversTheFullSixtyFour) {
  EventHandle events[kMaxWaitEvents];
  for (EventHandle& e : events) ASSERT_NE(e = EventCreate(), nullptr);
  EventSet(events[kMaxWaitEvents - 1]);
  EXPECT_EQ(EventWaitAny(events, kMaxWaitEvents), kMaxWaitEvents - 1);
  for (EventHandle e : events) EventClose(e);
}

namespace {

struct PingPong {
  EventHandle ping;
  EventHandle pong;
  int32_t rounds;
  int32_t value;  // written by both sides, ordered by the events alone
};

void PongSide(void* raw) {
  PingPong* p = static_cast<PingPong*>(raw);
  for (int32_t i = 0; i < p->rounds; ++i) {
    EventWait(p->ping);
    p->value += 1;
    EventSet(p->pong);
  }
}

}  // namespace

TEST(Threads, EventsOrderWritesBetweenThreads) {
  PingPong p{EventCreate(), EventCreate(), 500, 0};
  ThreadHandle thread = nullptr;
  ASSERT_TRUE(ThreadStart(&thread, PongSide, &p, 200000));
  for (int32_t i = 0; i < p.rounds; ++i) {
    p.value += 1;
    EventSet(p.ping);
    EventHandle waits[1] = {p.pong};
    ASSERT_EQ(EventWaitAny(waits, 1), 0);
  }
  ThreadJoin(thread);
  EXPECT_EQ(p.value, 2 * p.rounds);
  EventClose(p.ping);
  EventClose(p.pong);
}

namespace {

void RecordStackSize(void* raw) { *static_cast<size_t*>(raw) = CurrentThreadStackSize(); }

}  // namespace

// The worker stack is small on purpose: the size asked for, rounded up to
// pages, and not the program's default of megabytes. Windows reserves in
// 64 KiB granules, and wine reserves at least 1 MiB (still half the program's
// default of 2 MiB, which a thread gets when the size is taken as a commit).
TEST(Threads, StackSizeIsHonoured) {
  for (size_t asked : {size_t(200000), size_t(1) << 20, size_t(3) << 20}) {
    size_t seen = 0;
    ThreadHandle thread = nullptr;
    ASSERT_TRUE(ThreadStart(&thread, RecordStackSize, &seen, asked));
    ThreadJoin(thread);
    EXPECT_GE(seen, asked);
#ifdef _WIN32
    size_t granted = (asked + 0xFFFF) / 0x10000 * 0x10000;
    size_t limit = granted < (size_t(1) << 20) ? size_t(1) << 20 : granted;
#elif defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's runtime enlarges every thread stack it starts.
    size_t limit = asked + (size_t(1) << 20);
#else
    size_t limit = asked + 128 * 1024;
#endif
    EXPECT_LE(seen, limit) << "asked " << asked;
  }
}

TEST(Threads, ProcessorCountIsPositive) { EXPECT_GE(ProcessorCount(), 1); }

TEST(Threads, JoinAndCloseAcceptNull) {
  ThreadJoin(nullptr);
  EventClose(nullptr);
}
