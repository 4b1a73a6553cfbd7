// Stand-ins of the file commands.
#include "dialog/pending_commands.h"

bool SaveSettingsCommand(MainDialog*) { return false; }
bool OpenSettingsCommand(MainDialog*) { return false; }
