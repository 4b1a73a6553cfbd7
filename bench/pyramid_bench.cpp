// Times the mip pyramid of an 8192 x 4096 RGBA 8-bit panorama (every level
// from level 0, through the tile scheduler) with 1, 2, 4, ... worker slots up
// to all processors, for both reductions. Prints the best of several runs as
// milliseconds, milliseconds per source megapixel and the speed-up over one
// slot.
//
//   pyramid_bench [runs]       (default 3 runs per row)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/threads.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tile_scheduler.h"
#include "render/imaging/tiled_image.h"

namespace {

constexpr int32_t kWidth = 8192;
constexpr int32_t kHeight = 4096;

// Smooth gradients with some texture, so that no level is uniform.
void FillPanorama(TiledImage* image) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint32_t r = uint32_t(x * 255 / (kWidth - 1));
      uint32_t g = uint32_t(y * 255 / (kHeight - 1));
      uint32_t b = uint32_t((x ^ y) & 255);
      ImageSetRGBA8Unguarded(x, y, image, 0, r, g, b, 255);
    }
  }
}

double BuildSeconds(TiledImage* image, int32_t runs) {
  double best = 1e30;
  for (int32_t i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!BuildMipmaps(image)) {
      std::fprintf(stderr, "pyramid build failed\n");
      std::exit(1);
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed.count() < best) best = elapsed.count();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t runs = argc > 1 ? std::atoi(argv[1]) : 3;
  TiledImage image;
  ImageInit(&image, nullptr);
  if (!ImageCreate(&image, kWidth, kHeight, kPixelRGBA8, kWrapColumns, false)) {
    std::fprintf(stderr, "no memory for the %d x %d image\n", kWidth, kHeight);
    return 1;
  }
  FillPanorama(&image);

  const int32_t processors = ProcessorCount();
  std::vector<int32_t> slotCounts;
  for (int32_t n = 1; n < processors; n *= 2) slotCounts.push_back(n);
  slotCounts.push_back(processors);

  const double megapixels = double(kWidth) * kHeight / 1e6;
  std::printf("mip pyramid of %d x %d RGBA 8-bit (%.1f MP, %d levels), best of %d, %d processors\n", kWidth,
              kHeight, megapixels, image.topLevel, runs, processors);
  for (int32_t resample = 0; resample <= 1; ++resample) {
    image.resampleMips = resample;
    std::printf("\n%s reduction\n%6s %10s %10s %8s\n", resample ? "resampling" : "2:1", "slots", "ms", "ms/MP",
                "speed-up");
    double single = 0.0;
    for (int32_t slots : slotCounts) {
      SetWorkerSlotLimit(slots);
      double seconds = BuildSeconds(&image, runs);
      if (slots == 1) single = seconds;
      std::printf("%6d %10.1f %10.3f %8.2f\n", slots, seconds * 1e3, seconds * 1e3 / megapixels, single / seconds);
    }
  }
  SetWorkerSlotLimit(0);
  ImageRelease(&image);
  return 0;
}
