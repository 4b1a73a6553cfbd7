// Text into an exporter's open file through a buffer of its own: the lines
// of the LDraw model, the statistics page and the geometry files. A write
// that fails is remembered; every later one is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

struct TextOut {
  FileHandle file;
  char buffer[65536];
  size_t pending;
  bool failed;
};

void TextOutInit(TextOut* out, FileHandle file);
void TextOutPut(TextOut* out, const char* text);
// printf-style; a text longer than 4095 bytes is cut.
void TextOutPrintf(TextOut* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes what is buffered: whether every byte of the file so far was written.
bool TextOutFlush(TextOut* out);

// The date text that the LDraw, OBJ and MTL heads carry, of the current
// UTC time: "on 5 March 2026 at 09:07:03".
void FormatExportDate(char* text, size_t capacity);
