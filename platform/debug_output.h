#pragma once
// The one line of diagnostics the filter writes: on Windows to the debugger
// (OutputDebugStringA); on every platform also to a sink that a host or a
// test may install. Without a sink, lines go nowhere else.

// Receives each line as written (text includes its own newline).
typedef void (*DebugLineSink)(const char* text);

// Installs the sink (null removes it); process-wide, host thread only.
void SetDebugLineSink(DebugLineSink sink);

void WriteDebugLine(const char* text);
