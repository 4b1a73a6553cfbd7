// The dialog's memory dots, as far as the frame resets them.
#pragma once

struct EngineState;

// The Workspace's memory-dot index = -1 (no dot selected).
void ResetDotIndex(EngineState* engine);
