#pragma once
// Small generated images for the host's tests: every sample differs from its
// neighbours, alpha runs through transparent, partial and opaque values, and
// 16-bit samples reach both ends of the host's 0..32768 scale.

#include <algorithm>
#include <cmath>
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

// A smooth panorama: it wraps around in x and is flat at the poles, so a
// render that keeps the sphere in place (equirectangular onto itself, no
// turn) gives it back within the sampling kernel's softening when the image
// is twice as wide as high. The alpha plane, when asked for, runs from 0.15
// to 0.95 and back around the turn.
inline HostImage SmoothPanoramaImage(int32_t width, int32_t height, int32_t colourPlanes, bool hasAlpha,
                                     int32_t depth) {
  constexpr double kTwoPi = 6.283185307179586;
  HostImage image;
  InitImage(image, width, height, colourPlanes, hasAlpha, depth);
  const int32_t planes = ImagePlanes(image);
  uint8_t* out = image.pixels.data();
  for (int32_t y = 0; y < height; ++y) {
    const double lat = std::cos(3.141592653589793 * ((y + 0.5) / height - 0.5));
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t p = 0; p < planes; ++p) {
        const double turn = kTwoPi * (x + 0.5) / width;
        const double f = hasAlpha && p == planes - 1 ? 0.55 + 0.4 * lat * std::cos(turn)
                                                     : 0.5 + 0.4 * lat * std::sin(turn * (p + 1) + p);
        if (depth == 8) {
          *out++ = static_cast<uint8_t>(f * 255.0 + 0.5);
        } else if (depth == 16) {
          const uint16_t v = static_cast<uint16_t>(f * 32768.0 + 0.5);
          std::memcpy(out, &v, 2);
          out += 2;
        } else {
          const float v = static_cast<float>(f);
          std::memcpy(out, &v, 4);
          out += 4;
        }
      }
    }
  }
  return image;
}

// Sample i (in plane order) of the image as a fraction of full scale.
inline double ImageSampleValue(const HostImage& image, size_t i) {
  if (image.depth == 8) return image.pixels[i] / 255.0;
  if (image.depth == 16) {
    uint16_t v;
    std::memcpy(&v, image.pixels.data() + i * 2, 2);
    return v / 32768.0;
  }
  float v;
  std::memcpy(&v, image.pixels.data() + i * 4, 4);
  return v;
}

// The largest difference of two images of the same layout, leaving out the
// first and last rows (whose lattice corners lie on the poles, where
// longitude is undefined).
inline double LargestDifferenceOffThePoles(const HostImage& a, const HostImage& b) {
  const size_t row = static_cast<size_t>(a.width) * ImagePlanes(a);
  double worst = 0.0;
  for (int32_t y = 1; y < a.height - 1; ++y)
    for (size_t i = y * row; i < (y + 1) * row; ++i)
      worst = std::max(worst, std::fabs(ImageSampleValue(a, i) - ImageSampleValue(b, i)));
  return worst;
}
