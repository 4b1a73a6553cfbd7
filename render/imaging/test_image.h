// Tests only: a heap TiledImage created at a size and type, released when the
// object goes out of scope.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "render/imaging/kernels.h"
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
