// The dates and times that the exported files carry, in UTC, from the
// calendar clock; tests fix the clock through SetMetadataClock.
#pragma once

#include <cstdint>

// Seconds since 1970 (UTC).
typedef int64_t (*CalendarClock)();

// The clock that UtcNow and UtcDatePlus read; null restores CalendarSeconds.
void SetMetadataClock(CalendarClock clock);

// The calendar seconds, low 32 bits (NowSeconds).
void GetTimeSeconds(uint32_t* out);

// The UTC date offsetSeconds from now: year, month 1..12, day 1..31, and
// hourMinute = hour + 65536 x minute.
void UtcDatePlus(int32_t* year, int32_t* month, int32_t* day, int32_t* hourMinute, int64_t offsetSeconds);

// The UTC date and time now.
void UtcNow(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute, int32_t* second);
