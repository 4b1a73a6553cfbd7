// The shell's "open" verb on a written page, shown normally, no owner.
#include <windows.h>
#include <shellapi.h>

#include "dialog/shell_open.h"

void PlatformShellOpen(const char* path) {
  if (path != nullptr) ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}
