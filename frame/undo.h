// Undo: two alternating settings snapshots in the Workspace. A committed
// change goes into the other slot, and Undo swaps back, so a second Undo
// returns to the state after the change. A slot may also keep the whole
// settings in a temp-folder file, for the fields snapshots do not carry.
#pragma once

#include <cstdint>

struct EngineState;

constexpr const char* kUndoFileNames[2] = {"Orbimap 2 undo 0", "Orbimap 2 undo 1"};

// Records the current settings as the new current undo state; withFile also
// writes the slot's temp-folder file. 0, or the file layer's code when the
// file could not be written: the slot then keeps only the snapshot, so that
// an undo never reads the file of an older state.
int16_t SaveUndo(EngineState* engine, bool withFile);

// Goes back to the other slot's state, when it holds one.
void RestoreUndo(EngineState* engine);
