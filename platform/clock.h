// The calendar clock.
#pragma once

#include <cstdint>

// The calendar time in whole seconds since 1970 (the C runtime's 64-bit time).
int64_t CalendarSeconds();

// The same, low 32 bits.
uint32_t NowSeconds();
