/*
 * Switches the pointer between the system's stock wait and arrow cursors.
 */
#include <windows.h>

#include "platform/cursors.h"

void SetWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void SetArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
