#pragma once
// Tests' lookup image, made as the engine makes it at start.

#include "render/imaging/tiled_image.h"

struct LutImage {
  TiledImage image{};
  LutImage() {
    ImageInit(&image, nullptr);
    ImageCreate(&image, 50, 50, kPixelRGBAF, kWrapClamp, false);
  }
  ~LutImage() { ImageRelease(&image); }
  LutImage(const LutImage&) = delete;
  LutImage& operator=(const LutImage&) = delete;
};
