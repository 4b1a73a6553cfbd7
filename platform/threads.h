#pragma once
// Threads and auto-reset events of the operating system, with the semantics
// of the Win32 calls on every target: an event stays signalled until one wait
// consumes it, and a wait for any of several events answers the lowest
// signalled index and consumes that event only. Real Win32 objects on
// Windows; pthreads and one mutex with a condition variable on Linux.

#include <cstddef>
#include <cstdint>

// Opaque handles; null is "none" for both.
struct PlatformThread;
struct PlatformEvent;
typedef PlatformThread* ThreadHandle;
typedef PlatformEvent* EventHandle;

// The most events one EventWaitAny covers (MAXIMUM_WAIT_OBJECTS on Windows).
constexpr int32_t kMaxWaitEvents = 64;

// The body of a thread; its argument is the one given to ThreadStart.
typedef void (*ThreadProc)(void* argument);

// Starts proc(argument) on a new thread whose stack holds at least stackBytes
// (rounded up to what the system allows). False and *out null when the thread
// could not be made; proc then never runs.
bool ThreadStart(ThreadHandle* out, ThreadProc proc, void* argument, size_t stackBytes);

// Waits until the thread has ended and releases its handle. Nothing for null.
void ThreadJoin(ThreadHandle thread);

// The stack size of the calling thread in bytes as the system reserved it
// (0 when it cannot be told).
size_t CurrentThreadStackSize();

// A new auto-reset event, unsignalled; null when it could not be made.
EventHandle EventCreate();

// Signals the event: the next wait on it returns (and consumes the signal).
void EventSet(EventHandle event);

// Takes a pending signal away.
void EventReset(EventHandle event);

// Releases the event. Nothing for null.
void EventClose(EventHandle event);

// Waits without time-out until the event is signalled, and consumes it.
void EventWait(EventHandle event);

// Waits without time-out until one of events[0..count-1] is signalled;
// answers the lowest signalled index and consumes that event only. -1 for a
// count outside 1..kMaxWaitEvents, a null entry, or a failed wait.
int32_t EventWaitAny(const EventHandle* events, int32_t count);

// Processors this process may run on (its CPU affinity), at least 1.
int32_t ProcessorCount();
