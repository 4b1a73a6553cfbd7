// The colour picker behind the colour swatches.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

// The host's colour picker, when the host offers colour services, with the
// prompt shown and current as the colour it starts from; its answer is
// taken as chosen (each component 0..255 into the high byte of its
// channel). Otherwise the system's colour chooser over the dialog, which
// the user may cancel (false).
bool PickColour(MainDialog* dialog, const char* prompt, const uint16_t current[3], uint16_t out[3]);
