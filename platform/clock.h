// The calendar clock.
#pragma once

#include <cstdint>

// The calendar time in whole seconds since 1970, low 32 bits.
uint32_t NowSeconds();
