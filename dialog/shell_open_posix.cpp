// Linux hosts have no shell to open a page in: the page is left for the user.
#include "dialog/shell_open.h"

void PlatformShellOpen(const char*) {}
