// The plug-in's entry point and its selector handlers.
#pragma once

#include <cstdint>

#include "frame/plugin_state.h"
#include "host/plugin_api.h"

#if defined(_WIN32)
#define ORBIMAP_EXPORT extern "C" __declspec(dllexport)
#else
#define ORBIMAP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The one exported function. record is the FilterRecord, or the AboutRecord
// for the about selector; data is the host's slot for the data handle.
ORBIMAP_EXPORT void PluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result);

// Locks the parameters and data handles into gParams and gEngine.
void LockHandles();

// The header of a newly created EngineState.
void InitEngineHeader();

// The selector handlers.
void DoParameters();
void DoPrepare();
// The frame's host routines as the tile scheduler calls them (start does it).
void InstallSchedulerHost();
void DoStart();
void DoContinue();
void DoFinish();

// The plug-in module's own instance handle (an HMODULE on Windows).
void* LookUpModuleInstance();
