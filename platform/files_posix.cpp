// POSIX half of the file layer: Windows file semantics on open(2) and friends.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files_internal.h"

// Paths built for Windows use '\'; on Linux every '\' separates folders.
static bool NativePath(const char* path, char* out, size_t capacity) {
  if (!path) return false;
  size_t n = std::strlen(path);
  if (n + 1 > capacity || n == 0) return false;
  for (size_t i = 0; i <= n; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

bool PlatformOpenFile(const char* path, bool forWriting, FileHandle* out) {
  char native[4096];
  if (!out || !NativePath(path, native, sizeof native)) return false;
  // Without waiting: a pipe would block the open until its other end came.
  int fd;
  do {
    fd = forWriting ? open(native, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644)
                    : open(native, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // Readers take ordinary files only; writers no folder and no pipe. Then
  // reads and writes wait again.
  struct stat st;
  const int flags = fcntl(fd, F_GETFL);
  const bool accepted = fstat(fd, &st) == 0 && (forWriting ? !S_ISDIR(st.st_mode) && !S_ISFIFO(st.st_mode) &&
                                                                   !S_ISSOCK(st.st_mode)
                                                             : S_ISREG(st.st_mode));
  if (!accepted || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  *out = (FileHandle)fd;
  return true;
}

bool PlatformCreateFreshFile(const char* path, FileHandle* out) {
  char native[4096];
  if (!out || !NativePath(path, native, sizeof native)) return false;
  int fd;
  do {
    fd = open(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  *out = (FileHandle)fd;
  return true;
}

bool PlatformReplaceFile(const char* from, const char* to) {
  char src[4096], dst[4096];
  if (!NativePath(from, src, sizeof src) || !NativePath(to, dst, sizeof dst)) return false;
  return std::rename(src, dst) == 0;
}

bool PlatformRemoveFile(const char* path) {
  char native[4096];
  if (!NativePath(path, native, sizeof native)) return false;
  return unlink(native) == 0;
}

uint32_t SystemProcessNumber() { return (uint32_t)getpid(); }

bool PlatformReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done) {
  uint32_t total = 0;
  bool ok = true;
  // Like ReadFile on a disk file: loop over short reads until count or EOF.
  while (total < count) {
    ssize_t n = read((int)file, (char*)buffer + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    total += (uint32_t)n;
  }
  if (done) *done = total;
  return ok;
}

bool PlatformWriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  uint32_t total = 0;
  bool ok = true;
  while (total < count) {
    ssize_t n = write((int)file, (const char*)buffer + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) {
      ok = false;
      break;
    }
    total += (uint32_t)n;
  }
  if (done) *done = total;
  return ok;
}

bool PlatformSetEndOfFile(FileHandle file) {
  off_t at = lseek((int)file, 0, SEEK_CUR);
  if (at < 0) return false;
  return ftruncate((int)file, at) == 0;
}

void PlatformCloseFile(FileHandle file) {
  if (file != kNoFile) close((int)file);
}

// Appends text to the buffer of the given capacity; false when it does not fit.
static bool Append(char* buffer, size_t capacity, const char* text) {
  const size_t have = std::strlen(buffer), add = std::strlen(text);
  if (have + add + 1 > capacity) return false;
  std::memcpy(buffer + have, text, add + 1);
  return true;
}

// A folder of the user's: made with mode 0700 when missing; refused when it
// is a link, not a folder or another user's; closed to others when it is
// open to them.
static bool OwnFolder(const char* path) {
  if (mkdir(path, 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  return (st.st_mode & 077) == 0 || chmod(path, 0700) == 0;
}

// $XDG_CACHE_HOME/orbimap2/, or ~/.cache/orbimap2/ (XDG_CACHE_HOME counts
// only as an absolute path).
static bool UserCacheFolder(char* folder, size_t capacity) {
  folder[0] = 0;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') {
    if (!Append(folder, capacity, cache)) return false;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const struct passwd* user = getpwuid(geteuid());
      home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/' || !Append(folder, capacity, home) || !Append(folder, capacity, "/.cache"))
      return false;
    // The cache folder itself, as the XDG rules make it.
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
  }
  return Append(folder, capacity, "/orbimap2") && OwnFolder(folder) && Append(folder, capacity, "/");
}

uint32_t SystemTempPath(char* buffer, uint32_t capacity) {
  char folder[4096];
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !dir[0]) {
    if (!UserCacheFolder(folder, sizeof folder)) return 0;
    dir = folder;
  }
  size_t n = std::strlen(dir);
  bool hasSeparator = dir[n - 1] == '/';
  size_t need = n + (hasSeparator ? 0 : 1);
  if (need + 1 > capacity) return 0;
  std::memcpy(buffer, dir, n);
  if (!hasSeparator) buffer[n] = '/';
  buffer[need] = 0;
  return (uint32_t)need;
}

bool PlatformCreateFolder(const char* path) {
  char native[4096];
  if (!NativePath(path, native, sizeof native)) return false;
  return mkdir(native, 0755) == 0;
}

bool PlatformPathExists(const char* path) {
  char native[4096];
  if (!NativePath(path, native, sizeof native)) return false;
  struct stat st;
  return stat(native, &st) == 0;
}

bool PlatformMoveFile(const char* from, const char* to) {
  char src[4096], dst[4096];
  if (!NativePath(from, src, sizeof src) || !NativePath(to, dst, sizeof dst)) return false;
  // link + unlink never replaces an existing target; file systems without
  // hard links fall back to a checked rename.
  if (link(src, dst) == 0) {
    unlink(src);
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat st;
  if (lstat(dst, &st) == 0 || lstat(src, &st) != 0) return false;
  return std::rename(src, dst) == 0;
}

static bool NextMatch(FileFind* find, FileFindEntry* entry) {
  DIR* dir = (DIR*)find->state;
  while (struct dirent* d = readdir(dir)) {
    if (!WildcardMatchNoCase(find->pattern, d->d_name)) continue;
    size_t n = std::strlen(d->d_name);
    if (n + 1 > sizeof entry->name) continue;
    std::memcpy(entry->name, d->d_name, n + 1);
    char full[4096];
    size_t f = std::strlen(find->folder);
    entry->isFolder = false;
    if (f + n + 1 <= sizeof full) {
      std::memcpy(full, find->folder, f);
      std::memcpy(full + f, d->d_name, n + 1);
      struct stat st;
      entry->isFolder = stat(full, &st) == 0 && S_ISDIR(st.st_mode);
    }
    return true;
  }
  return false;
}

bool PlatformFindFirst(const char* pattern, FileFind* find, FileFindEntry* entry) {
  char native[4096];
  if (!find || !entry) return false;
  find->state = 0;
  if (!NativePath(pattern, native, sizeof native)) return false;
  const char* slash = std::strrchr(native, '/');
  size_t folderLen = slash ? (size_t)(slash - native + 1) : 0;
  const char* name = native + folderLen;
  if (folderLen + 1 > sizeof find->folder || std::strlen(name) + 1 > sizeof find->pattern) return false;
  if (folderLen) std::memcpy(find->folder, native, folderLen);
  find->folder[folderLen] = 0;
  std::strcpy(find->pattern, name);
  DIR* dir = opendir(folderLen ? find->folder : ".");
  if (!dir) return false;
  find->state = (intptr_t)dir;
  if (NextMatch(find, entry)) return true;
  PlatformFindClose(find);
  return false;
}

bool PlatformFindNext(FileFind* find, FileFindEntry* entry) {
  if (!find || !find->state || !entry) return false;
  return NextMatch(find, entry);
}

void PlatformFindClose(FileFind* find) {
  if (find && find->state) {
    closedir((DIR*)find->state);
    find->state = 0;
  }
}
