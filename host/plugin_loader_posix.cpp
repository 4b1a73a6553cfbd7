/*
 * Opens the plug-in with dlopen and takes its PluginMain, then hands both to the caller, who
 * closes the module through UnloadPluginLibrary. A failed load leaves the library empty, so
 * unloading it afterwards does nothing.
 */
#include "host/plugin_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

bool LoadPluginLibrary(const std::string& path, PluginLibrary& library, std::string& error) {
  library = PluginLibrary();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // Reading dlerror clears it, so the message is fetched once and kept for both uses.
    const char* reason = dlerror();
    error = path + ": the plug-in cannot be loaded: " + (reason ? reason : "unknown reason");
    return false;
  }
  void* entry = dlsym(module, "PluginMain");
  if (!entry) {
    dlclose(module);
    error = path + ": not a filter plug-in (it exports no PluginMain)";
    return false;
  }
  library.module = module;
  library.pluginMain = reinterpret_cast<PluginMainProc>(entry);
  return true;
}

void UnloadPluginLibrary(PluginLibrary& library) {
  if (library.module) dlclose(library.module);
  library = PluginLibrary();
}

const char* DefaultPluginFileName() {
  return "Orbimap2.so";
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink writes no terminator, so the text below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string text(path, static_cast<size_t>(n));
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}
