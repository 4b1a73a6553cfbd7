/*
 * Collects text in a fixed buffer and hands it to the platform when the buffer is full or
 * TextOutFlush is called. TextOutInit has to come first, and a final flush is needed, as nothing
 * else writes out the remainder.
 */
#include "export/text_out.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "export/codec/utc_clock.h"

void TextOutInit(TextOut* out, FileHandle file) {
  out->file = file;
  out->pending = 0;
  out->failed = false;
}

// A short write counts as a failure. The buffer is emptied even then, so TextOutPut finds room
// after each flush.
bool TextOutFlush(TextOut* out) {
  if (!out->failed && out->pending > 0) {
    uint32_t done = 0;
    const uint32_t count = static_cast<uint32_t>(out->pending);
    if (!PlatformWriteFile(out->file, out->buffer, count, &done) || done != count) out->failed = true;
  }
  out->pending = 0;
  return !out->failed;
}

// A text larger than the room left goes in pieces: with 10 bytes free, 25 bytes are copied as 10,
// then after a flush as 15.
void TextOutPut(TextOut* out, const char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && !out->failed) {
    if (out->pending == sizeof out->buffer) TextOutFlush(out);
    const size_t room = sizeof out->buffer - out->pending;
    const size_t n = length < room ? length : room;
    std::memcpy(out->buffer + out->pending, text, n);
    out->pending += n;
    text += n;
    length -= n;
  }
}

void TextOutPrintf(TextOut* out, const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  TextOutPut(out, text);
}

void FormatExportDate(char* text, size_t capacity) {
  static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  UtcNow(&year, &month, &day, &hour, &minute, &second);
  // A month outside 1 to 12 gives an empty name instead of an index outside the table.
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
  std::snprintf(text, capacity, "on %d %s %d at %02d:%02d:%02d", static_cast<int>(day), name, static_cast<int>(year),
                static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
}
