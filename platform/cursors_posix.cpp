// A command-line host on Linux has no pointer to change.
#include "platform/cursors.h"

void SetWaitCursor() {}

void SetArrowCursor() {}
