// The boxes: the about box, the main dialog's info box, and the two
// refusals of a filter that cannot run. A box is put on the screen only
// when the host names a parent window for the plug-in's windows (over the
// main dialog while it is open); a host without one (a command-line host)
// runs the filter without any window. Every box is counted either way.
#pragma once

#include <cstdint>

// The about box, modal, unless it is already open.
void ShowAboutBox();

// The info box of the main dialog, modal, unless it is already open.
void ShowInfoBox();

// The refusal box for a host that cannot deliver pixels on request.
void RefuseHostTooOld();

// The refusal box for a multichannel image.
void RefuseMultichannel();

enum BoxKind : int32_t { kBoxAbout = 0, kBoxHostTooOld = 1, kBoxMultichannel = 2, kBoxInfo = 3, kBoxKindCount = 4 };

// How often each box has been shown since the last ClearBoxesShown.
int32_t BoxesShown(BoxKind kind);
void ClearBoxesShown();

// The about and info boxes and the export option dialogs that are open are
// asked to close, and their open flags cleared (the main dialog's end).
void CloseSubDialogs();
