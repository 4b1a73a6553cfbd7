#include "platform/replace_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Paths built for Windows use '\'; on Linux every '\' separates folders.
bool NativePath(const char* path, char* out, size_t capacity) {
  if (path == nullptr) return false;
  const size_t n = std::strlen(path);
  if (n == 0 || n + 1 > capacity) return false;
  for (size_t i = 0; i <= n; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

}  // namespace

bool PlatformMoveFileReplacing(const char* from, const char* to) {
  char src[4096], dst[4096];
  if (!NativePath(from, src, sizeof src) || !NativePath(to, dst, sizeof dst)) return false;
  // rename(2) replaces the target in one step.
  return std::rename(src, dst) == 0;
}

bool PlatformDeleteFile(const char* path) {
  char native[4096];
  return NativePath(path, native, sizeof native) && unlink(native) == 0;
}
