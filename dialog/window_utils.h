// The arithmetic of the small window utilities: where a dialog is placed
// over its owner or parent, and the conversions between the host's 16-bit
// colours and the system's colour values.
#pragma once

#include <cstdint>

#include "dialog/dialog_backend.h"
#include "dialog/self_drawn.h"

// The top-left corner of a width x height window centred across the
// reference (the owner's client area in screen coordinates) and placed one
// third down its free height: x is moved left by the caption height (less a
// third of it for a window without a system menu) and pushed back onto the
// screen at the right, never beyond 0; y is pushed up onto the screen at
// the bottom, never beyond 0.
DialogPoint CentredOverOwner(DialogRect reference, int32_t width, int32_t height, int32_t captionHeight,
                             bool systemMenu, int32_t screenWidth, int32_t screenHeight);
// Centred on the parent's window rectangle, never left of or above 0.
DialogPoint CentredOverParent(DialogRect reference, int32_t width, int32_t height);

// The high bytes of red, green and blue as 0x00BBGGRR, and back (low bytes 0).
uint32_t RGBColor16ToColorref(const uint16_t colour[3]);
void ColorrefToRGBColor16(uint32_t colourref, uint16_t colour[3]);
