/*
 * Loads the plug-in module with LoadLibraryA, finds its PluginMain and passes both to the caller,
 * who gives the module back through UnloadPluginLibrary. A failed load leaves the library empty,
 * so unloading it is harmless.
 */
#include "host/plugin_loader.h"

#include <windows.h>

namespace {

std::string LastErrorText() {
  // Read before any other system call, since that could replace the code.
  const DWORD code = GetLastError();
  char text[512] = {};
  // System messages may hold inserts such as %1; no arguments are passed for them, so they must
  // stay as they are.
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, text, sizeof text, nullptr);
  std::string s = n ? std::string(text, n) : "error " + std::to_string(code);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

bool LoadPluginLibrary(const std::string& path, PluginLibrary& library, std::string& error) {
  library = PluginLibrary();
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    error = path + ": the plug-in cannot be loaded: " + LastErrorText();
    return false;
  }
  FARPROC entry = GetProcAddress(module, "PluginMain");
  if (!entry) {
    FreeLibrary(module);
    error = path + ": not a filter plug-in (it exports no PluginMain)";
    return false;
  }
  library.module = module;
  library.pluginMain = reinterpret_cast<PluginMainProc>(reinterpret_cast<void*>(entry));
  return true;
}

void UnloadPluginLibrary(PluginLibrary& library) {
  if (library.module) FreeLibrary(static_cast<HMODULE>(library.module));
  library = PluginLibrary();
}

const char* DefaultPluginFileName() {
  return "Orbimap2.8bf";
}

std::string ExecutableFolder() {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that does not fit is cut and reported with the buffer's size, so a full count means
  // unknown.
  if (n == 0 || n >= MAX_PATH) return "";
  std::string text(path, n);
  const size_t slash = text.find_last_of("\\/");
  return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}
