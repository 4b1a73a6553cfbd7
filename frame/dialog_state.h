// The dialog's per-run state that the frame resets: the open flags of the
// dialog's sub-dialogs and windows, the windows it keeps, and the image lists
// it made. The dialog fills them; the frame clears them at every prepare and
// destroys the image lists when the engine is torn down.
#pragma once

#include <cstdint>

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

// The image lists the dialog made (null entries unused).
struct ImageListTable {
  void* handles[kImageListCapacity];
};

extern ImageListTable gImageListTable;

// Destroys every recorded image list and empties the table.
void DestroyImageLists();
