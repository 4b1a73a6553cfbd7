/*
 * Counts each request for a box and hands it to ShowBoxWindow when there is a parent window. The
 * about and info boxes are guarded by an open flag in gDialogRunState, set before the box and
 * cleared after it, so a second request in the meantime is neither shown nor counted. The refusals
 * have no such guard.
 */
#include "dialog/boxes.h"

#include "dialog/platform_windows.h"
#include "frame/dialog_state.h"
#include "frame/filter_record.h"

static int32_t gBoxesShown[kBoxKindCount] = {};

static void ShowBox(BoxKind kind) {
  ++gBoxesShown[kind];
  void* parent = HostParentWindow();
  if (parent == nullptr) return;
  ShowBoxWindow(kind, gDialogRunState.mainWindow != nullptr ? gDialogRunState.mainWindow : parent);
}

void ShowAboutBox() {
  if (gDialogRunState.aboutOpen) return;
  gDialogRunState.aboutOpen = 1;
  ShowBox(kBoxAbout);
  // The box is modal, so its window is already gone here; the handle is cleared to keep
  // CloseSubDialogs from posting to it.
  gDialogRunState.aboutOpen = 0;
  gDialogRunState.aboutWindow = nullptr;
}

void ShowInfoBox() {
  if (gDialogRunState.infoOpen) return;
  gDialogRunState.infoOpen = 1;
  ShowBox(kBoxInfo);
  gDialogRunState.infoOpen = 0;
  gDialogRunState.infoWindow = nullptr;
}

void RefuseHostTooOld() { ShowBox(kBoxHostTooOld); }

void RefuseMultichannel() { ShowBox(kBoxMultichannel); }

int32_t BoxesShown(BoxKind kind) { return gBoxesShown[kind]; }

void ClearBoxesShown() {
  for (int32_t& count : gBoxesShown) count = 0;
}

void CloseSubDialogs() {
  PostCloseToWindow(gDialogRunState.aboutWindow);
  PostCloseToWindow(gDialogRunState.infoWindow);
  gDialogRunState.aboutOpen = gDialogRunState.infoOpen = 0;
  for (int32_t slot = 0; slot < kOptionDialogSlots; ++slot) {
    PostCloseToWindow(gDialogRunState.optionDialogWindow[slot]);
    gDialogRunState.optionDialogOpen[slot] = 0;
  }
}
