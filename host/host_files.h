#pragma once
// The host's own file opens, for the images it reads and writes: an input is
// read only when it is an ordinary file, and a result is written into a
// fresh file of its own beside its name, which then replaces the name.

#include <cstdio>
#include <string>

// Opens an existing ordinary file for reading in binary; null when it cannot
// be opened or is a folder, a device or a pipe (refused without waiting for
// a pipe's writer), with *why saying which.
std::FILE* OpenOrdinaryFileForReading(const std::string& path, std::string* why);

// Creates a new file beside path under a name no other file has (path with a
// unique suffix) and opens it for writing in binary; the name goes to
// *freshPath. The create is exclusive and never goes through a link, so
// nothing planted at any name is written through. Null when no such file
// could be made.
std::FILE* CreateFileBeside(const std::string& path, std::string* freshPath);

// A suffix that differs between calls and between processes.
std::string UniqueSuffix();
