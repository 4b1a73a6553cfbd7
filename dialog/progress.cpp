// Stand-in until the progress window lands: no window is ever open.
#include "dialog/progress.h"

void ShowProgressFraction(float) {}
