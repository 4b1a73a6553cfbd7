// The handlers of the main dialog's buttons, which the command dispatch calls
// in a fixed order for every click and every command a mouse release posts.
// Each ignores ids that are not its own. A handler that changes the settings
// directly shows them in the controls and asks for a render through refresh;
// the dispatch renders once after all of them and then takes the undo
// snapshot of the change.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

constexpr const char* kDefaultPresetName = "Orbimap 2 settings";

// The colour swatches: the colour picker, and a render when a colour was chosen.
void OnColourButton(MainDialog* dialog, int32_t id, bool* refresh);
// Presets, exports, Little Planet, the memory dots and their tile.
void OnPresetAndExportCommands(MainDialog* dialog, int32_t id, bool* refresh);
// Undo; and for every command that changes settings by other means, the
// end of the "current" mark of the dot stored or recalled last.
void OnUndoCommand(MainDialog* dialog, int32_t id, bool* refresh);
// The cycle buttons (glue, grid, preview quality, input, output) and the dice.
void OnCycleCommands(MainDialog* dialog, int32_t id, bool* refresh);
// Latitude, longitude and spin back to 0.
void OnResetCommand(MainDialog* dialog, int32_t id, bool* refresh);

// An empty name becomes the default preset name; the name is cut at its last
// '.' and ".k7k" is appended (within the name's 260 characters).
void DefaultPresetName(char* name);
void RedrawSettingsName(MainDialog* dialog);
