// The Linux half of the host's file opens.
#include "host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::FILE* OpenOrdinaryFileForReading(const std::string& path, std::string* why) {
  // Without waiting: a pipe would block the open until a writer came.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = errno == ENOENT ? "no such file" : "cannot be opened for reading";
    return nullptr;
  }
  struct stat st;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *why = S_ISDIR(st.st_mode) ? "is a folder, not an image file" : "is not an ordinary file (a device or a pipe)";
    return nullptr;
  }
  std::FILE* file = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
  if (!file) {
    close(fd);
    *why = "cannot be opened for reading";
  }
  return file;
}

std::FILE* CreateFileBeside(const std::string& path, std::string* freshPath) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string candidate = path + "." + UniqueSuffix() + ".partial";
    // The user's usual rights for a new file (the umask applies).
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
      close(fd);
      unlink(candidate.c_str());
      return nullptr;
    }
    *freshPath = candidate;
    return file;
  }
  return nullptr;
}
