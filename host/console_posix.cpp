// Terminal checks, Ctrl-C, the process and pixel display of the Linux host.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "host/host_session.h"

namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
  g_interrupted.store(true);
  // A second Ctrl-C ends the program as usual.
  signal(SIGINT, SIG_DFL);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() {
  return g_interrupted.load();
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

// There is no window to draw into: the session records the call instead.
int16_t DrawPixelMap(const PixelMap*, const VRect*, int32_t, int32_t, void*) {
  return 0;
}

int64_t ProcessId() { return static_cast<int64_t>(getpid()); }

std::string PluginTempFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr ? dir : "";
}

void SetPluginTempFolder(const std::string& folder) {
  if (folder.empty()) {
    unsetenv("TMPDIR");
  } else {
    setenv("TMPDIR", folder.c_str(), 1);
  }
}
