/*
 * Flips undoSlot between two states in the workspace: a save overwrites the slot that is not
 * current, a restore reads that slot, and both then make it current.
 */
#include "frame/undo.h"

#include "frame/engine_state.h"
#include "frame/settings_file.h"

int16_t SaveUndo(EngineState* engine, bool withFile) {
  if (!engine || !engine->workspace) return kFileOk;
  engine->undoSlot = 1 - engine->undoSlot;
  UndoSlot& slot = engine->workspace->undoSlots[engine->undoSlot];
  SaveSettingsSnapshot(&slot.snapshot);
  // Cleared before the write, so that after a failure the slot does not vouch for an older file.
  slot.fileWritten = 0;
  slot.valid = 1;
  if (!withFile) return kFileOk;
  PathRecord record;
  TempPathRecord(&record, kUndoFileNames[engine->undoSlot]);
  const int16_t saved = SaveSettingsFileByReplacing(&record, false);
  if (saved != kSettingsDone) return saved;
  slot.fileWritten = 1;
  return kFileOk;
}

void RestoreUndo(EngineState* engine) {
  if (!engine || !engine->workspace) return;
  int32_t other = 1 - engine->undoSlot;
  UndoSlot& slot = engine->workspace->undoSlots[other];
  if (!slot.valid) return;
  RestoreSettingsSnapshot(&slot.snapshot);
  if (slot.fileWritten) {
    PathRecord record;
    TempPathRecord(&record, kUndoFileNames[other]);
    // Loaded after the snapshot, which stands when the file fails.
    LoadSettingsFile(&record);
  }
  engine->undoSlot = other;
}
