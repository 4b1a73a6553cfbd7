// Stand-in of the preview dialog until the dialog lands: the run answers as
// if the user pressed OK at once with the settings unchanged.
#include "dialog/main_dialog.h"

#include "frame/dialog_state.h"
#include "frame/engine_state.h"

bool RunMainDialog(EngineState* engine) {
  engine->dialogOpen = 1;
  // OK at once: nothing to show, nothing changed.
  engine->dialogOpen = 0;
  gDialogRunState.fileDialogGuard = 0;
  gDialogRunState.mainWindow = nullptr;
  return true;
}
