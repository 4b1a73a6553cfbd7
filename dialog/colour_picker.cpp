/*
 * Translates between the dialog's 16-bit channels and the 8-bit components of the host's colour
 * services, or passes the colour unchanged to the backend's chooser.
 */
#include "dialog/colour_picker.h"

#include <algorithm>
#include <cstring>

#include "frame/filter_record.h"

bool PickColour(MainDialog* dialog, const char* prompt, const uint16_t current[3], uint16_t out[3]) {
  const ColorServicesProc pick = HostColorServices();
  if (pick == nullptr)
    return dialog->backend != nullptr && dialog->backend->chooseColour(dialog->backend->context, current, out);
  // The prompt as a length-prefixed text.
  unsigned char pascal[256] = {};
  // The length has to fit into one byte, so a longer prompt is cut to 255 bytes.
  const size_t length = std::min<size_t>(std::strlen(prompt), 255);
  pascal[0] = static_cast<unsigned char>(length);
  std::memcpy(pascal + 1, prompt, length);
  ColorServicesInfo info = {};
  info.infoSize = static_cast<int32_t>(sizeof info);
  info.selector = kColorServicesChooseColor;
  info.sourceSpace = kColorSpaceRGB;
  info.resultSpace = kColorSpaceRGB;
  for (int32_t c = 0; c < 3; ++c) info.colorComponents[c] = static_cast<int16_t>(current[c] >> 8);
  info.pickerPrompt = pascal;
  pick(&info);
  // Out-of-range answers are clamped first: 300 becomes 255 and is stored as 65280. The low byte
  // is always 0.
  for (int32_t c = 0; c < 3; ++c)
    out[c] = static_cast<uint16_t>(std::clamp<int32_t>(info.colorComponents[c], 0, 255) * 256);
  return true;
}
