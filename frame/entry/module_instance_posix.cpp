// Linux modules have no instance handle of their own; an address inside
// this module identifies it for the code that asks.
#include "frame/entry/plugin_main.h"

static const char kModuleMarker = 0;

void* LookUpModuleInstance() { return const_cast<char*>(&kModuleMarker); }
