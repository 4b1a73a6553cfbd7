/*
 * Sends each line to the debugger first, then to the sink if one is installed.
 */
#include <windows.h>

#include "platform/debug_output.h"

static DebugLineSink gDebugLineSink = nullptr;

void SetDebugLineSink(DebugLineSink sink) { gDebugLineSink = sink; }

void WriteDebugLine(const char* text) {
  OutputDebugStringA(text);
  if (gDebugLineSink != nullptr) gDebugLineSink(text);
}
