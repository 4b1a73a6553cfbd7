// The scripting descriptor: settings read from the host's descriptor at
// start and written back into it at finish, so recorded actions replay.
#pragma once

#include <cstdint>

struct EngineState;

// True when the host offers a descriptor that opens for reading.
bool ScriptingAvailable(EngineState* engine);

// Reads the settings of a recorded or scripted run; may set or clear the
// engine's show-dialog flag. Returns 1 when the host's descriptors are not
// usable, else the new show-dialog value (0 on hosts that skip scripting).
int32_t ReadScriptParams(EngineState* engine);

// Writes the settings into the host's descriptor; 0 when nothing was written.
int16_t WriteScriptParams(EngineState* engine);
