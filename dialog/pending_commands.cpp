// Stand-ins of the file commands, export option dialogs and galleries.
#include "dialog/pending_commands.h"

bool SaveSettingsCommand(MainDialog*) { return false; }
bool OpenSettingsCommand(MainDialog*) { return false; }
bool ChooseBrickSphere(MainDialog*) { return false; }
bool ChoosePsdWithSize(MainDialog*) { return false; }
bool ChooseCube(MainDialog*) { return false; }
bool ChooseExportFaces(MainDialog*) { return false; }
void SavePresetsGallery(MainDialog*) {}
void SaveMemoryDotsGallery(MainDialog*) {}
void BatchUpdatePresetFolder(MainDialog*) {}
