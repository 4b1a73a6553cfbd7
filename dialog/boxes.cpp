// The boxes of the entry point. Until the dialog resources land the boxes
// are plain message boxes where the platform has them (ShowBoxText), and
// every box is counted so that a caller can tell which were shown.
#include "dialog/boxes.h"

#include "dialog/main_dialog.h"

// Puts a box on the screen (a message box on Windows, nothing elsewhere).
void ShowBoxText(const char* text);

static int32_t gBoxesShown[kBoxKindCount] = {};
static bool gBoxesSilent = false;

static void ShowBox(BoxKind kind, const char* text) {
  ++gBoxesShown[kind];
  if (!gBoxesSilent) ShowBoxText(text);
}

void ShowAboutBox() {
  if (gDialogRunState.aboutOpen) return;
  gDialogRunState.aboutOpen = 1;
  ShowBox(kBoxAbout, "Orbimap 2\nReprojects spherical panoramas.");
  gDialogRunState.aboutOpen = 0;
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

void SetBoxesSilent(bool silent) { gBoxesSilent = silent; }
