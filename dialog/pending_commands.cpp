// Stand-ins of the file commands and the brick sphere's option dialog.
#include "dialog/pending_commands.h"

bool SaveSettingsCommand(MainDialog*) { return false; }
bool OpenSettingsCommand(MainDialog*) { return false; }
bool ChooseBrickSphere(MainDialog*) { return false; }
