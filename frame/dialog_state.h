// The dialog's per-run state that the frame resets: the open flags of the
// dialog's sub-dialogs and windows, the windows it keeps, and the image lists
// it made. The dialog fills them; the frame clears them at every prepare and
// destroys the image lists when the engine is torn down.
#pragma once

#include <cstdint>

// The export option dialogs keep one open flag and window each, except the
// result at a chosen size and the brick sphere, which share theirs.
constexpr int32_t kOptionDialogSlots = 3;

struct DialogRunState {
  uint8_t aboutOpen;
  void* aboutWindow;
  uint8_t infoOpen;
  void* infoWindow;
  uint8_t optionDialogOpen[kOptionDialogSlots];
  void* optionDialogWindow[kOptionDialogSlots];
  void* progressWindow;  // the export progress window while it is open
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
