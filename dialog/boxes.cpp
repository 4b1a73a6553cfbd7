// The boxes of the entry point. Until the dialog resources land the boxes
// are plain message boxes where the platform has them (ShowBoxText).
#include "dialog/boxes.h"

#include "frame/dialog_state.h"
#include "frame/filter_record.h"

// Puts a box owned by the window on the screen (a message box on Windows,
// nothing elsewhere).
void ShowBoxText(void* owner, const char* text);

static int32_t gBoxesShown[kBoxKindCount] = {};

static void ShowBox(BoxKind kind, const char* text) {
  ++gBoxesShown[kind];
  void* owner = HostParentWindow();
  if (owner != nullptr) ShowBoxText(owner, text);
}

void ShowAboutBox() {
  if (gDialogRunState.aboutOpen) return;
  gDialogRunState.aboutOpen = 1;
  ShowBox(kBoxAbout, "Orbimap 2\nReprojects spherical panoramas.");
  gDialogRunState.aboutOpen = 0;
}

void ShowInfoBox() {
  if (gDialogRunState.infoOpen) return;
  gDialogRunState.infoOpen = 1;
  ShowBox(kBoxInfo, "Orbimap 2\nDrag the sliders, pick the projections, and keep settings in the memory dots.");
  gDialogRunState.infoOpen = 0;
}

void RefuseHostTooOld() {
  ShowBox(kBoxHostTooOld,
          "Orbimap 2 cannot run in this host: the host does not deliver image pixels on request.");
}

void RefuseMultichannel() {
  ShowBox(kBoxMultichannel,
          "Orbimap 2 cannot filter multichannel images. Convert the image to RGB or greyscale first.");
}

int32_t BoxesShown(BoxKind kind) { return gBoxesShown[kind]; }

void ClearBoxesShown() {
  for (int32_t& count : gBoxesShown) count = 0;
}
