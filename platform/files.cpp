#include "platform/files.h"

#include <cstring>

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
