// The modal preview dialog and the dialog state that the frame resets.
#pragma once

#include <cstdint>

struct EngineState;

// Runs the main dialog modally with the engine as its parameter; true when
// it ended with OK.
bool RunMainDialog(EngineState* engine);

// The dialog's per-run state: open flags of its sub-dialogs and windows and
// the windows it keeps. Cleared at every prepare.
struct DialogRunState {
  uint8_t aboutOpen;
  uint8_t infoOpen;
  uint8_t optionDialogOpen;
  uint8_t colourDialogOpen;
  uint8_t progressOpen;
  void* progressWindow;
  uint8_t fileDialogGuard;
  void* mainWindow;
};

extern DialogRunState gDialogRunState;

// Clears every flag and window handle of gDialogRunState.
void ClearDialogRunState();

constexpr int32_t kImageListCapacity = 200;

// The image lists the dialog made (null entries unused); the engine's
// teardown destroys them.
struct ImageListTable {
  void* handles[kImageListCapacity];
};

extern ImageListTable gImageListTable;

// Destroys every recorded image list and empties the table.
void DestroyImageLists();

// The busy and the normal cursor around long renders.
void SetWaitCursor();
void SetArrowCursor();
