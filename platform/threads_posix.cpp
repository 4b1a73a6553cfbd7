// Threads on pthreads; the auto-reset events on one process-wide mutex, so
// that a wait may cover any set of events, with a wake-up of each event's
// own for the threads that wait on it alone and one for waits on any of
// several.

#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>

struct PlatformThread {
  pthread_t id;
  ThreadProc proc;
  void* argument;
};

struct PlatformEvent {
  bool signalled = false;       // guarded by the hub's mutex
  std::condition_variable set;  // wakes EventWait on this event
};

namespace {

// Every event shares this lock. A set wakes the threads that wait on that
// event alone and those that wait on any of several, and each looks again at
// the events it waits for; a thread waiting on another event alone sleeps
// on. Waits are per tile, so the one lock is never contended for long.
struct EventHub {
  std::mutex lock;
  std::condition_variable anySet;
};

EventHub& Hub() {
  static EventHub hub;
  return hub;
}

void* ThreadTrampoline(void* raw) {
  PlatformThread* thread = static_cast<PlatformThread*>(raw);
  thread->proc(thread->argument);
  return nullptr;
}

size_t RoundUp(size_t value, size_t step) { return (value + step - 1) / step * step; }

}  // namespace

bool ThreadStart(ThreadHandle* out, ThreadProc proc, void* argument, size_t stackBytes) {
  *out = nullptr;
  PlatformThread* thread = new (std::nothrow) PlatformThread{};
  if (!thread) return false;
  thread->proc = proc;
  thread->argument = argument;

  // pthreads refuses stacks below PTHREAD_STACK_MIN and some systems want
  // whole pages.
  long page = sysconf(_SC_PAGESIZE);
  size_t stack = stackBytes < size_t(PTHREAD_STACK_MIN) ? size_t(PTHREAD_STACK_MIN) : stackBytes;
  if (page > 0) stack = RoundUp(stack, size_t(page));

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete thread;
    return false;
  }
  bool ok = pthread_attr_setstacksize(&attr, stack) == 0 &&
            pthread_create(&thread->id, &attr, ThreadTrampoline, thread) == 0;
  pthread_attr_destroy(&attr);
  if (!ok) {
    delete thread;
    return false;
  }
  *out = thread;
  return true;
}

void ThreadJoin(ThreadHandle thread) {
  if (!thread) return;
  pthread_join(thread->id, nullptr);
  delete thread;
}

size_t CurrentThreadStackSize() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  size_t size = 0;
  if (pthread_attr_getstacksize(&attr, &size) != 0) size = 0;
  pthread_attr_destroy(&attr);
  return size;
}

EventHandle EventCreate() { return new (std::nothrow) PlatformEvent(); }

void EventSet(EventHandle event) {
  EventHub& hub = Hub();
  {
    std::lock_guard<std::mutex> guard(hub.lock);
    event->signalled = true;
  }
  event->set.notify_all();
  hub.anySet.notify_all();
}

void EventReset(EventHandle event) {
  std::lock_guard<std::mutex> guard(Hub().lock);
  event->signalled = false;
}

void EventClose(EventHandle event) { delete event; }

void EventWait(EventHandle event) {
  EventHub& hub = Hub();
  std::unique_lock<std::mutex> guard(hub.lock);
  event->set.wait(guard, [event] { return event->signalled; });
  event->signalled = false;
}

int32_t EventWaitAny(const EventHandle* events, int32_t count) {
  if (count < 1 || count > kMaxWaitEvents) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (!events[i]) return -1;
  EventHub& hub = Hub();
  std::unique_lock<std::mutex> guard(hub.lock);
  for (;;) {
    for (int32_t i = 0; i < count; ++i) {
      if (events[i]->signalled) {
        events[i]->signalled = false;
        return i;
      }
    }
    hub.anySet.wait(guard);
  }
}

int32_t ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count >= 1) return int32_t(count);
  }
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online >= 1 && online <= INT32_MAX ? int32_t(online) : 1;
}
