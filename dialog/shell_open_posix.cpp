// Linux hosts have no shell to open a page in: the page is left for the user.
void PlatformShellOpen(const char*) {}
