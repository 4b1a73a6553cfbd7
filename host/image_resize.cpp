/*
 * Resamples an image with a triangle filter, one axis after the other. AxisTaps works out once per
 * axis which source samples feed each target sample and with what weight; ResizeImage then applies
 * the column taps to the source rows, keeps that result as floats, and applies the row taps to it.
 * Colours are multiplied by alpha in the first pass and divided by the resampled alpha in the
 * second, so transparent pixels do not bleed their colour into visible ones.
 */
#include "host/image_resize.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The source samples that make one target sample along one axis.
struct Taps {
  int32_t first = 0;
  std::vector<double> weights;  // normalised, for first, first + 1, ...
};

// Both sizes must be at least 1. Going from 4 samples to 2, target 0 has its centre at 0.5 and
// covers -1 to 2 with weights 0.25, 0.75, 0.75, 0.25; folding -1 onto 0 and dividing by 2 gives
// 0.5, 0.375, 0.125.
std::vector<Taps> AxisTaps(int32_t sourceSize, int32_t targetSize) {
  const double scale = double(sourceSize) / double(targetSize);
  // When shrinking, the triangle widens with the scale so no source sample is skipped. When
  // enlarging it stays at 1, which is linear interpolation.
  const double support = std::max(1.0, scale);  // the triangle's half width in source pixels
  std::vector<Taps> taps(static_cast<size_t>(targetSize));
  for (int32_t t = 0; t < targetSize; ++t) {
    // Pixel centres lie at half positions, so the halves keep the image from shifting.
    const double centre = (t + 0.5) * scale - 0.5;
    const int32_t lo = static_cast<int32_t>(std::floor(centre - support)) + 1;
    const int32_t hi = static_cast<int32_t>(std::ceil(centre + support)) - 1;
    Taps& tap = taps[static_cast<size_t>(t)];
    tap.first = std::clamp(lo, 0, sourceSize - 1);
    const int32_t last = std::clamp(hi, 0, sourceSize - 1);
    tap.weights.assign(static_cast<size_t>(last - tap.first + 1), 0.0);
    double total = 0.0;
    for (int32_t s = lo; s <= hi; ++s) {
      const double w = std::max(0.0, 1.0 - std::fabs(s - centre) / support);
      // Samples past an edge count as the edge sample.
      tap.weights[static_cast<size_t>(std::clamp(s, 0, sourceSize - 1) - tap.first)] += w;
      total += w;
    }
    assert(total > 0.0);
    // Makes the weights sum to 1, so a flat area keeps its value.
    for (double& w : tap.weights) w /= total;
  }
  return taps;
}

double ReadSample(const HostImage& image, size_t index) {
  if (image.depth == 8) return image.pixels[index];
  if (image.depth == 16) {
    uint16_t v;
    std::memcpy(&v, image.pixels.data() + 2 * index, 2);
    return v;
  }
  float v;
  std::memcpy(&v, image.pixels.data() + 4 * index, 4);
  return v;
}

// Integer samples are rounded and held to the host's range; floats are stored as they are, also
// outside 0..1.
void WriteSample(HostImage& image, size_t index, double v) {
  if (image.depth == 8) {
    image.pixels[index] = static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
  } else if (image.depth == 16) {
    const uint16_t s = static_cast<uint16_t>(std::clamp(std::lround(v), 0l, 32768l));
    std::memcpy(image.pixels.data() + 2 * index, &s, 2);
  } else {
    const float s = static_cast<float>(v);
    std::memcpy(image.pixels.data() + 4 * index, &s, 4);
  }
}

}  // namespace

HostImage ResizeImage(const HostImage& source, int32_t width, int32_t height) {
  assert(width > 0 && height > 0);
  // Nothing to resample; the alpha weighting would also forget the colour of
  // fully transparent pixels.
  if (width == source.width && height == source.height) return source;
  HostImage target;
  InitImage(target, width, height, source.colourPlanes, source.hasAlpha, source.depth);
  const int32_t planes = ImagePlanes(source);
  const int32_t colours = source.colourPlanes;
  const double alphaScale = source.depth == 8 ? 255.0 : source.depth == 16 ? 32768.0 : 1.0;
  const std::vector<Taps> columns = AxisTaps(source.width, width);
  const std::vector<Taps> rows = AxisTaps(source.height, height);

  // Every source row resampled to the target width, colours weighted
  // by alpha (premultiplied), kept as floats.
  std::vector<float> wide(size_t(source.height) * size_t(width) * size_t(planes));
  for (int32_t y = 0; y < source.height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const Taps& tap = columns[size_t(x)];
      float* out = wide.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(planes);
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const size_t base =
            (size_t(y) * size_t(source.width) + size_t(tap.first) + k) * size_t(planes);
        const double alpha =
            source.hasAlpha ? ReadSample(source, base + size_t(colours)) / alphaScale : 1.0;
        // The alpha sample follows the colours and is not weighted by itself.
        for (int32_t p = 0; p < planes; ++p) {
          const double v = ReadSample(source, base + size_t(p));
          out[p] += static_cast<float>(tap.weights[k] * (p < colours ? v * alpha : v));
        }
      }
    }
  }
  // The columns resampled to the target height, colours divided by
  // the resampled alpha again.
  std::vector<double> sum(static_cast<size_t>(planes));
  for (int32_t y = 0; y < height; ++y) {
    const Taps& tap = rows[size_t(y)];
    for (int32_t x = 0; x < width; ++x) {
      std::fill(sum.begin(), sum.end(), 0.0);
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const float* in =
            wide.data() + ((size_t(tap.first) + k) * size_t(width) + size_t(x)) * size_t(planes);
        for (int32_t p = 0; p < planes; ++p) sum[size_t(p)] += tap.weights[k] * in[p];
      }
      const double alpha = source.hasAlpha ? sum[size_t(colours)] / alphaScale : 1.0;
      const size_t base = (size_t(y) * size_t(width) + size_t(x)) * size_t(planes);
      for (int32_t p = 0; p < planes; ++p) {
        double v = sum[size_t(p)];
        // Red 200 opaque and a transparent pixel in equal parts sum to 100 at alpha 0.5, giving
        // 200 again. At alpha 0 no colour is left to recover, so 0 is stored.
        if (p < colours && source.hasAlpha) v = alpha > 0.0 ? v / alpha : 0.0;
        WriteSample(target, base + size_t(p), v);
      }
    }
  }
  return target;
}
