#pragma once
// Shared between the common file code and the platform halves.

#include <cstdint>

#ifdef _WIN32
constexpr char kNativeSeparator = '\\';
#else
constexpr char kNativeSeparator = '/';
#endif

// The system's own temporary folder (no override), as PlatformTempPath.
uint32_t SystemTempPath(char* buffer, uint32_t capacity);

// The running process's id.
uint32_t SystemProcessNumber();
