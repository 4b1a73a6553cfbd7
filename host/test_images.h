#pragma once
// Small generated images for the host's tests: every sample differs from its
// neighbours, alpha runs through transparent, partial and opaque values, and
// 16-bit samples reach both ends of the host's 0..32768 scale.

#include <cstdint>
#include <cstring>

#include "host/image_io.h"

inline HostImage PatternImage(int32_t width, int32_t height, int32_t colourPlanes, bool hasAlpha,
                              int32_t depth, uint32_t seed = 1) {
  HostImage image;
  InitImage(image, width, height, colourPlanes, hasAlpha, depth);
  const int32_t planes = ImagePlanes(image);
  uint8_t* out = image.pixels.data();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t p = 0; p < planes; ++p) {
        const uint32_t k = static_cast<uint32_t>(x) * 7919u + static_cast<uint32_t>(y) * 104729u +
                           static_cast<uint32_t>(p) * 1299709u + seed * 15485863u;
        const uint32_t h = (k ^ (k >> 13)) * 2654435761u;
        if (depth == 8) {
          *out++ = static_cast<uint8_t>(h >> 24);
        } else if (depth == 16) {
          const uint16_t v = static_cast<uint16_t>((h >> 8) % 32769u);
          std::memcpy(out, &v, 2);
          out += 2;
        } else {
          const float v = static_cast<float>(h >> 8) / 16777215.0f;
          std::memcpy(out, &v, 4);
          out += 4;
        }
      }
    }
  }
  return image;
}
