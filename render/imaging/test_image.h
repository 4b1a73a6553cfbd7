// Tests only: a heap TiledImage created at a size and type, released when the
// object goes out of scope.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "render/imaging/kernels.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

struct TestImage {
  std::unique_ptr<TiledImage> holder = std::make_unique<TiledImage>();
  TiledImage* im = holder.get();
  TestImage(int32_t w, int32_t h, int32_t type, int32_t wrap = kWrapClamp, int32_t kernel = kKernelLanczos) {
    ImageInit(im, nullptr);
    EXPECT_TRUE(ImageCreate(im, w, h, type, wrap, false));
    if (kernel != kKernelLanczos) BuildKernelTable(&im->kernel, kernel);
  }
  ~TestImage() { ImageRelease(im); }
};

// Peak signal-to-noise ratio of the colour channels of two RGBA8 images of
// one size; 99 for equal images.
inline double ImagePsnr(const TiledImage* a, const TiledImage* b) {
  double sum = 0.0;
  int64_t n = 0;
  for (int32_t y = 0; y < a->levelHeight[0]; ++y)
    for (int32_t x = 0; x < a->levelWidth[0]; ++x) {
      uint32_t p[4], q[4];
      ImageGetRGBA8(x, y, a, 0, &p[0], &p[1], &p[2], &p[3]);
      ImageGetRGBA8(x, y, b, 0, &q[0], &q[1], &q[2], &q[3]);
      for (int c = 0; c < 3; ++c) {
        const double d = static_cast<double>(p[c]) - static_cast<double>(q[c]);
        sum += d * d;
        ++n;
      }
    }
  return sum == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(n) / sum);
}
