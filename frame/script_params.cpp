// Stand-in until the descriptor reader and writer land: the host's
// descriptor is never used, so runs take the cached settings and show the
// dialog as the engine's flag says.
#include "frame/script_params.h"

bool ScriptingAvailable(EngineState* engine) { return false; }

int32_t ReadScriptParams(EngineState* engine) { return 1; }

int16_t WriteScriptParams(EngineState* engine) { return 0; }
