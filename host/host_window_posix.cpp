// The Linux host has no windows: the plug-in shows no dialog window there.
#include "host/host_session.h"

bool HostHasWindows() { return false; }

void* CreateHostWindow(const std::string&) { return nullptr; }

void DestroyHostWindow(void*) {}

bool PickColourInHostWindow(ColorServicesInfo*) { return false; }
