/*
 * Clearing the run state only forgets its window handles, while the image lists are really
 * destroyed and their entries nulled, so repeating is harmless.
 */
#include "frame/dialog_state.h"

#include <cstring>

DialogRunState gDialogRunState = {};
ImageListTable gImageListTable = {};

// Destroys one image list of the platform.
void DestroyImageList(void* handle);

void ClearDialogRunState() { std::memset(&gDialogRunState, 0, sizeof gDialogRunState); }

void DestroyImageLists() {
  for (void*& handle : gImageListTable.handles) {
    if (handle != nullptr) DestroyImageList(handle);
    handle = nullptr;
  }
}
