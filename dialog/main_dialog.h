// The modal preview dialog.
#pragma once

#include <cstdint>

struct EngineState;

// Runs the main dialog modally with the engine as its parameter; true when
// it ended with OK.
bool RunMainDialog(EngineState* engine);
