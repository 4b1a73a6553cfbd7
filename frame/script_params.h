// The scripting descriptor: settings read from the host's descriptor at
// start and written back into it at finish, so recorded actions replay.
#pragma once

#include <cstdint>

#include "frame/script_key_fields.h"

struct EngineState;
struct ParameterRecord;

bool IsPaintShopProHost();
// The host offers descriptor parameters of version 0 with complete suites.
bool HostDescriptorsUsable();

// True when the host offers a descriptor that opens for reading. Reads no
// key; the descriptor stays in place for ReadScriptParams.
bool ScriptingAvailable(EngineState* engine);

// Reads the settings of a recorded or scripted run; may set or clear the
// engine's show-dialog flag. Returns 1 when the host's descriptors are not
// usable, else the new show-dialog value (0 on hosts that skip scripting).
int32_t ReadScriptParams(EngineState* engine);

// Writes the settings into the host's descriptor; 0 when nothing was written.
int16_t WriteScriptParams();

// The descriptor mode of the settings writer: every key but "0015" put
// through the open write descriptor token. 0, or the last put error.
int16_t WriteDescriptorParams(ParameterRecord* params, void* token);
