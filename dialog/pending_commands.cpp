// Stand-ins of the file commands, the brick sphere's option dialog and the
// galleries.
#include "dialog/pending_commands.h"

bool SaveSettingsCommand(MainDialog*) { return false; }
bool OpenSettingsCommand(MainDialog*) { return false; }
bool ChooseBrickSphere(MainDialog*) { return false; }
void SavePresetsGallery(MainDialog*) {}
void SaveMemoryDotsGallery(MainDialog*) {}
void BatchUpdatePresetFolder(MainDialog*) {}
