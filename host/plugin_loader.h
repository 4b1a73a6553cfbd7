#pragma once
// Loading a filter plug-in module and finding its PluginMain
// (dlopen on Linux, LoadLibraryA on Windows).

#include <string>

#include "host/plugin_api.h"

struct PluginLibrary {
  void* module = nullptr;
  PluginMainProc pluginMain = nullptr;
};

// False with a message naming the path and the system's reason.
bool LoadPluginLibrary(const std::string& path, PluginLibrary& library, std::string& error);
void UnloadPluginLibrary(PluginLibrary& library);

// The plug-in's file name on this platform ("Orbimap2.so", "Orbimap2.8bf").
const char* DefaultPluginFileName();

// The folder of the running program, with a trailing separator; "" when unknown.
std::string ExecutableFolder();
