#include "platform/files.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/files_internal.h"

static char g_tempOverride[260] = "";

void PlatformSetTempPathOverride(const char* folder) {
  g_tempOverride[0] = 0;
  if (!folder || !folder[0]) return;
  size_t n = std::strlen(folder);
  bool hasSeparator = folder[n - 1] == '\\' || folder[n - 1] == '/';
  // Keep room for the separator and the terminator; a longer folder is
  // refused rather than cut.
  if (n + (hasSeparator ? 1 : 2) > sizeof g_tempOverride) return;
  std::memcpy(g_tempOverride, folder, n);
  if (!hasSeparator) g_tempOverride[n++] = kNativeSeparator;
  g_tempOverride[n] = 0;
}

uint32_t PlatformTempPath(char* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return 0;
  if (g_tempOverride[0]) {
    size_t n = std::strlen(g_tempOverride);
    if (n + 1 > capacity) return 0;
    std::memcpy(buffer, g_tempOverride, n + 1);
    return (uint32_t)n;
  }
  return SystemTempPath(buffer, capacity);
}

bool PlatformCreateFileBeside(const char* path, char* freshPath, uint32_t capacity, FileHandle* out) {
  if (!path || !freshPath || !out) return false;
  // A process-wide counter mixed with the process id and the clock: names
  // differ between calls and between processes, and an exclusive create
  // settles any clash.
  static std::atomic<uint32_t> counter{0};
  const uint32_t seed = SystemProcessNumber() * 2654435761u ^ NowSeconds();
  for (int32_t attempt = 0; attempt < 64; ++attempt) {
    const uint32_t mixed = (seed + counter.fetch_add(1) * 0x9E3779B9u) * 0x85EBCA6Bu;
    const int n = std::snprintf(freshPath, capacity, "%s.~%08x", path, (unsigned)(mixed ^ (mixed >> 13)));
    if (n < 0 || (uint32_t)n >= capacity) return false;
    if (PlatformCreateFreshFile(freshPath, out)) return true;
  }
  return false;
}

static char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

bool WildcardMatchNoCase(const char* pattern, const char* name) {
  // Iterative match with one backtrack point: the most recent '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && FoldCase(*pattern) == FoldCase(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}
