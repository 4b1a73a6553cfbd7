// Stand-ins of the file commands and the galleries.
#include "dialog/pending_commands.h"

bool SaveSettingsCommand(MainDialog*) { return false; }
bool OpenSettingsCommand(MainDialog*) { return false; }
void SavePresetsGallery(MainDialog*) {}
void SaveMemoryDotsGallery(MainDialog*) {}
void BatchUpdatePresetFolder(MainDialog*) {}
