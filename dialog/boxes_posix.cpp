// Linux side of the boxes: no screen to show them on (they are only
// counted).
#include "dialog/boxes.h"

void ShowBoxText(void*, const char*) {}
