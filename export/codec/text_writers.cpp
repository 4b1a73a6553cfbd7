/*
 * Formats one number into a stack buffer with snprintf and passes it to a single write whose byte
 * count decides the answer.
 */
#include "export/codec/text_writers.h"

#include <cstdio>

namespace {

bool WriteAll(FileHandle file, const char* text, int length) {
  // snprintf answers a negative length on an error; the cast below would turn that into a huge
  // byte count.
  if (length < 0) return false;
  uint32_t done = 0;
  return PlatformWriteFile(file, text, static_cast<uint32_t>(length), &done) && done == static_cast<uint32_t>(length);
}

}  // namespace

bool WriteIntText(int32_t value, FileHandle file) {
  char text[16];
  return WriteAll(file, text, std::snprintf(text, sizeof text, "%d", static_cast<int>(value)));
}

bool WriteFloatText(float value, FileHandle file) {
  // The largest float has 39 digits before the point.
  char text[64];
  return WriteAll(file, text, std::snprintf(text, sizeof text, "%.8f", static_cast<double>(value)));
}

bool WriteQuotedIntText(int32_t value, FileHandle file) {
  char text[16];
  return WriteAll(file, text, std::snprintf(text, sizeof text, "\"%d\"", static_cast<int>(value)));
}
