// Threads through the C runtime's _beginthreadex and Win32 auto-reset events.

#include "platform/threads.h"

#include <windows.h>
#include <process.h>

#include <new>

struct PlatformThread {
  HANDLE handle;
  ThreadProc proc;
  void* argument;
};

namespace {

unsigned __stdcall ThreadTrampoline(void* raw) {
  PlatformThread* thread = static_cast<PlatformThread*>(raw);
  thread->proc(thread->argument);
  return 0;
}

HANDLE AsHandle(EventHandle event) { return reinterpret_cast<HANDLE>(event); }

}  // namespace

bool ThreadStart(ThreadHandle* out, ThreadProc proc, void* argument, size_t stackBytes) {
  *out = nullptr;
  PlatformThread* thread = new (std::nothrow) PlatformThread{};
  if (!thread) return false;
  thread->proc = proc;
  thread->argument = argument;
  // The size is the stack's reservation, not only its first commit, so the
  // thread gets the same small stack as on Linux rather than the program's
  // default reservation.
  if (stackBytes > 0xFFFFFFFFu) stackBytes = 0xFFFFFFFFu;
  uintptr_t handle = _beginthreadex(nullptr, unsigned(stackBytes), ThreadTrampoline, thread,
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) {
    delete thread;
    return false;
  }
  thread->handle = reinterpret_cast<HANDLE>(handle);
  *out = thread;
  return true;
}

void ThreadJoin(ThreadHandle thread) {
  if (!thread) return;
  WaitForSingleObject(thread->handle, INFINITE);
  CloseHandle(thread->handle);
  delete thread;
}

size_t CurrentThreadStackSize() {
  // The stack is one reservation: the regions from the allocation base of a
  // local variable's page on that belong to the same allocation.
  MEMORY_BASIC_INFORMATION info = {};
  if (VirtualQuery(&info, &info, sizeof info) == 0) return 0;
  const uint8_t* at = static_cast<const uint8_t*>(info.AllocationBase);
  size_t total = 0;
  for (;;) {
    MEMORY_BASIC_INFORMATION region = {};
    if (VirtualQuery(at, &region, sizeof region) == 0 || region.AllocationBase != info.AllocationBase) break;
    total += region.RegionSize;
    at += region.RegionSize;
  }
  return total;
}

EventHandle EventCreate() {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  return reinterpret_cast<EventHandle>(event);
}

void EventSet(EventHandle event) { SetEvent(AsHandle(event)); }

void EventReset(EventHandle event) { ResetEvent(AsHandle(event)); }

void EventClose(EventHandle event) {
  if (event) CloseHandle(AsHandle(event));
}

void EventWait(EventHandle event) { WaitForSingleObject(AsHandle(event), INFINITE); }

int32_t EventWaitAny(const EventHandle* events, int32_t count) {
  if (count < 1 || count > kMaxWaitEvents) return -1;
  HANDLE handles[kMaxWaitEvents];
  for (int32_t i = 0; i < count; ++i) {
    if (!events[i]) return -1;
    handles[i] = AsHandle(events[i]);
  }
  DWORD answer = WaitForMultipleObjects(DWORD(count), handles, FALSE, INFINITE);
  if (answer >= WAIT_OBJECT_0 && answer < WAIT_OBJECT_0 + DWORD(count))
    return int32_t(answer - WAIT_OBJECT_0);
  return -1;
}

int32_t ProcessorCount() {
  DWORD_PTR processMask = 0, systemMask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) && processMask != 0) {
    int32_t count = 0;
    for (; processMask != 0; processMask &= processMask - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors >= 1 ? int32_t(info.dwNumberOfProcessors) : 1;
}
