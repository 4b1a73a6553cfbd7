/*
 * Reads the C runtime's calendar time, whole or cut to 32 bits.
 */
#include "platform/clock.h"

#include <ctime>

int64_t CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

uint32_t NowSeconds() { return static_cast<uint32_t>(static_cast<uint64_t>(CalendarSeconds()) & 0xFFFFFFFFu); }
