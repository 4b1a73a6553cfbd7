// Numbers as text into an exporter's open file (the OBJ and HTML writers);
// no separator and no line end. Each answers whether every byte was written.
#pragma once

#include <cstdint>

#include "platform/files.h"

// "%d".
bool WriteIntText(int32_t value, FileHandle file);
// The single-precision value widened to double, "%.8f".
bool WriteFloatText(float value, FileHandle file);
// "%d" between two double quotes (an HTML attribute value).
bool WriteQuotedIntText(int32_t value, FileHandle file);
