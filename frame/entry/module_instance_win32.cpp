/*
 * Finds this module's own handle from the address of a function inside it.
 */
#include <windows.h>

#include "frame/entry/plugin_main.h"

void* LookUpModuleInstance() {
  HMODULE module = nullptr;
  // Adds no reference, so callers must not free the handle.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LookUpModuleInstance), &module);
  return module;
}
