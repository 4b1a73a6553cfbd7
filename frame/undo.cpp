#include "frame/undo.h"

#include "frame/engine_state.h"
#include "frame/settings_file.h"

void SaveUndo(EngineState* engine, bool withFile) {
  if (!engine || !engine->workspace) return;
  engine->undoSlot = 1 - engine->undoSlot;
  UndoSlot& slot = engine->workspace->undoSlots[engine->undoSlot];
  SaveSettingsSnapshot(&slot.snapshot);
  slot.fileWritten = 0;
  if (withFile) {
    PathRecord record;
    TempPathRecord(&record, kUndoFileNames[engine->undoSlot]);
    SaveSettingsFileByReplacing(&record, false);
    // Marked once the write was attempted: a file that fails to load later
    // leaves the snapshot's fields in force.
    slot.fileWritten = 1;
  }
  slot.valid = 1;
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
    LoadSettingsFile(&record);
  }
  engine->undoSlot = other;
}
