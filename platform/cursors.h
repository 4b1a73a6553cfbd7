// The mouse cursor around long work on the host's thread.
#pragma once

// The busy and the normal cursor (nothing where there is no pointer).
void SetWaitCursor();
void SetArrowCursor();
