// The boxes of the entry point. Until the dialog resources land the boxes
// are plain message boxes where the platform has them (ShowBoxText).
#include "dialog/boxes.h"

#include "dialog/main_dialog.h"
#include "frame/plugin_main.h"

// Puts a box owned by the window on the screen (a message box on Windows,
// nothing elsewhere).
void ShowBoxText(void* owner, const char* text);

static int32_t gBoxesShown[kBoxKindCount] = {};

// The parent window the host names for the current call, or null.
static void* HostOwnerWindow() {
  const void* data = gFilterRecord != nullptr  ? gFilterRecord->platformData
                     : gAboutRecord != nullptr ? gAboutRecord->platformData
                                               : nullptr;
  return data != nullptr ? static_cast<const PlatformData*>(data)->hwnd : nullptr;
}

static void ShowBox(BoxKind kind, const char* text) {
  ++gBoxesShown[kind];
  void* owner = HostOwnerWindow();
  if (owner != nullptr) ShowBoxText(owner, text);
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
