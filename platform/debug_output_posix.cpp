// Linux has no debugger output channel: the line goes to the installed
// sink only.
#include "platform/debug_output.h"

static DebugLineSink gDebugLineSink = nullptr;

void SetDebugLineSink(DebugLineSink sink) { gDebugLineSink = sink; }

void WriteDebugLine(const char* text) {
  if (gDebugLineSink != nullptr) gDebugLineSink(text);
}
