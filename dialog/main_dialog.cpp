// Stand-in of the preview dialog until the dialog lands: the run answers as
// if the user pressed OK at once with the settings unchanged.
#include "dialog/main_dialog.h"

#include <cstring>

#include "frame/engine_state.h"

DialogRunState gDialogRunState = {};
ImageListTable gImageListTable = {};

bool RunMainDialog(EngineState* engine) {
  engine->dialogOpen = 1;
  // OK at once: nothing to show, nothing changed.
  engine->dialogOpen = 0;
  gDialogRunState.fileDialogGuard = 0;
  gDialogRunState.mainWindow = nullptr;
  return true;
}

void ClearDialogRunState() { std::memset(&gDialogRunState, 0, sizeof gDialogRunState); }

// The stand-in dialog makes no image lists, so there is nothing to destroy.
void DestroyImageLists() {
  for (void*& handle : gImageListTable.handles) handle = nullptr;
}

void SetWaitCursor() {}

void SetArrowCursor() {}
