// The platform's "open" of a file in the user's default application.
#pragma once

void PlatformShellOpen(const char* path);
