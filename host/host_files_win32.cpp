// The Windows half of the host's file opens.
#include "host/host_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// A C runtime stream over an open handle; the handle is closed on failure.
static std::FILE* StreamOf(HANDLE handle, int flags, const char* mode) {
  // On success the descriptor owns the handle, so from here on only _close may release it, never
  // CloseHandle as well.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

std::FILE* OpenOrdinaryFileForReading(const std::string& path, std::string* why) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would be
  // reported as a folder. Folders are caught here because CreateFileA would refuse them with a
  // less telling error.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = "is a folder, not an image file";
    return nullptr;
  }
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *why = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "no such file"
                                                                           : "cannot be opened for reading";
    return nullptr;
  }
  // Asks the open handle rather than the name, so names like NUL, which open without error, are
  // still refused.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    *why = "is not an ordinary file (a device or a pipe)";
    return nullptr;
  }
  std::FILE* file = StreamOf(handle, _O_RDONLY, "rb");
  if (!file) *why = "cannot be opened for reading";
  return file;
}

std::FILE* CreateFileBeside(const std::string& path, std::string* freshPath) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string candidate = path + "." + UniqueSuffix() + ".partial";
    // CREATE_NEW fails on any name that exists, a link included.
    HANDLE handle =
        CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // Only a name clash is worth another suffix; a missing folder or denied access would fail
      // all 64 times.
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return nullptr;
    }
    std::FILE* file = StreamOf(handle, _O_WRONLY, "wb");
    if (!file) {
      // StreamOf has already closed the handle, which was opened without sharing and would have
      // blocked this delete.
      DeleteFileA(candidate.c_str());
      return nullptr;
    }
    *freshPath = candidate;
    return file;
  }
  return nullptr;
}
