// Undo: two alternating settings snapshots in the Workspace.
#pragma once

struct EngineState;

// Records the current settings as the new current undo state; withFile also
// writes the slot's temp-folder file.
void SaveUndo(EngineState* engine, bool withFile);
