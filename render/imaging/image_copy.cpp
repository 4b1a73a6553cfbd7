/*
 * Moves pixels between tiled images, either as raw tile bytes or pixel by pixel through float
 * values that convert between types. CopyImage chooses the path: equal sizes go through
 * CopyLevelConvert, different sizes through ResampleImage, and both end with dst's pyramid
 * rebuilt. ResampleImage may read the coarser levels of src, so src's pyramid must be built before
 * a reducing copy. CopyLevelConvert, CopyImageRect and FillTestPattern write a single level and
 * leave the pyramid to the caller.
 */
#include "render/imaging/image_copy.h"

#include <cstring>

#include "platform/elementary_math.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/pixel_access.h"

namespace {

bool IsRGBAType(int32_t type) { return type == kPixelRGBA8 || type == kPixelRGBA16 || type == kPixelRGBAF; }

float ClampTo(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

void ImageCopyPixels(const TiledImage* src, TiledImage* dst) {
  if (src == nullptr || dst == nullptr) return;
  if (!ImageSameLayout(src, dst) || !ImageHasTiles(src) || !ImageHasTiles(dst)) return;
  // The length of each memcpy is taken from src alone, so dst must hold the same number of bytes;
  // 4-byte and 8-byte pixels of one picture size stop here.
  if (src->totalBytes != dst->totalBytes) return;
  // The run from level 0's first tile to the top level's last tile takes in the whole pyramid,
  // which is why mipState can be carried over at the end.
  const int32_t last = src->lastTile[src->topLevel];
  for (int32_t t = src->firstTile[0]; t <= last && t < src->tileCount && t < dst->tileCount; ++t) {
    const ImageTile& from = src->tiles[t];
    ImageTile& to = dst->tiles[t];
    if (from.pixels == nullptr || to.pixels == nullptr) continue;
    // A tile's rows are stored kTileSide pixels wide whatever the picture's width, so full rows
    // are copied, padding included.
    const size_t bytes = static_cast<size_t>(src->bytesPerPixel) * kTileSide * static_cast<size_t>(from.rows);
    std::memcpy(to.pixels, from.pixels, bytes);
  }
  dst->mipState = src->mipState;
}

// Does not check for null images; CopyImage does so before calling. Source and destination type
// are tested separately, giving four cases, and grey to grey also passes through a float value.
void CopyLevelConvert(const TiledImage* src, TiledImage* dst, int32_t srcLevel, int32_t dstLevel) {
  const VRect a = ImageLevelRect(src, srcLevel);
  const VRect b = ImageLevelRect(dst, dstLevel);
  // Both rectangles start at (0, 0): the common part ends at the smaller size.
  const int32_t width = a.right < b.right ? a.right : b.right;
  const int32_t height = a.bottom < b.bottom ? a.bottom : b.bottom;
  if (width <= 0 || height <= 0) return;
  const bool srcColour = IsRGBAType(src->pixelType);
  const bool dstColour = IsRGBAType(dst->pixelType);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (srcColour) {
        float c[4];
        ImageGetPixelF(x, y, src, srcLevel, c);
        if (dstColour) {
          ImagePutPixelF(x, y, dst, dstLevel, c);
        } else {
          // The weights add up to 1, so white stays white; alpha is dropped.
          ImagePutGreyF(x, y, dst, dstLevel, 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]);
        }
      } else {
        const float g = ImageLevelValue(x, y, src, srcLevel);
        if (dstColour) {
          const float c[4] = {g, g, g, 1.0f};
          ImagePutPixelF(x, y, dst, dstLevel, c);
        } else {
          ImagePutGreyF(x, y, dst, dstLevel, g);
        }
      }
    }
  }
}

void ResampleImage(const TiledImage* src, TiledImage* dst, VRect srcRect, VRect dstRect, float levelBias) {
  if (src == nullptr || dst == nullptr || !ImageHasTiles(dst)) return;
  const int32_t sw = srcRect.right - srcRect.left;
  const int32_t dw = dstRect.right - dstRect.left;
  const int32_t dh = dstRect.bottom - dstRect.top;
  // An empty target rectangle writes no pixels, but dst still gets its pyramid from the level 0 it
  // already has.
  if (dw < 1 || dh < 1) {
    BuildMipmaps(dst);
    return;
  }
  // The mip level of the scale, log2(sw / dw) less the bias.
  float level = 0.0f;
  // A source width below 1 has no usable logarithm, so the level stays at 0.
  if (sw >= 1) {
    const float ratio = static_cast<float>(sw) / static_cast<float>(dw);
    const float ln = PortableLog(ratio);
    // The factor is 1 / ln 2, turning the natural logarithm into log2. Going from 256 to 128
    // columns gives log2(2) = 1, and a bias of 0.5 leaves 0.5: level 0 blended halfway toward
    // level 1. Only the widths decide the level.
    level = static_cast<float>(static_cast<double>(ln) * 1.442695040888963 - static_cast<double>(levelBias));
  }
  // Enlarging gives a negative level, for example log2(100 / 300) = -1.58, which is held at level
  // 0. With nothing negative left, the truncation below rounds down and frac stays within 0..1.
  level = ClampTo(level, 0.0f, static_cast<float>(src->topLevel));
  const int32_t li = static_cast<int32_t>(level);
  const float frac = level - static_cast<float>(li);
  // Every destination pixel centre samples the whole source.
  const bool floatColour = dst->pixelType == kPixelGreyF || dst->pixelType == kPixelRGBAF;
  // The limit follows the destination type: a float source value of 3.0 survives in a float image
  // and becomes 1.0 in an 8-bit one.
  const float colourMax = floatColour ? 65535.0f : 1.0f;
  for (int32_t y = 0; y < dh; ++y) {
    for (int32_t x = 0; x < dw; ++x) {
      float u, v;
      PixelCentreToUnit(x, y, &u, &v, static_cast<float>(dw), static_cast<float>(dh));
      float c[4];
      ImageLevelRGBANorm(src, li, frac, u, v, c);
      for (int32_t k = 0; k < 3; ++k) c[k] = ClampTo(c[k], 0.0f, colourMax);
      c[3] = ClampTo(c[3], 0.0f, 1.0f);
      ImagePutPixelF(dstRect.left + x, dstRect.top + y, dst, 0, c);
    }
  }
  BuildMipmaps(dst);
}

void CopyImage(const TiledImage* src, TiledImage* dst) {
  if (src == nullptr || dst == nullptr || !ImageHasTiles(dst)) return;
  if (!ImageSameSize(src, dst)) {
    ResampleImage(src, dst, ImageLevelRect(src, 0), ImageLevelRect(dst, 0), 0.5f);
    return;
  }
  // When src has no tiles, dst keeps its level 0 and just has its pyramid rebuilt.
  if (ImageHasTiles(src)) CopyLevelConvert(src, dst, 0, 0);
  BuildMipmaps(dst);
}

void CopyImageRect(const TiledImage* src, VRect rect, TiledImage* dst, int32_t offsetX, int32_t offsetY,
                   int32_t level) {
  if (src == nullptr || dst == nullptr || rect.right <= rect.left) return;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      float c[4];
      ImageGetPixelF(x, y, src, level, c);
      ImagePutPixelF(x - rect.left + offsetX, y - rect.top + offsetY, dst, level, c);
    }
  }
}

void FillTestPattern(TiledImage* image) {
  if (image == nullptr || !ImageHasTiles(image)) return;
  const bool floats = image->pixelType == kPixelGreyF || image->pixelType == kPixelRGBAF;
  // 16-bit types get 255 * 128 = 32640 as their largest component.
  const uint32_t scale = (image->pixelType == kPixelGrey8 || image->pixelType == kPixelRGBA8) ? 1u : 128u;
  for (int32_t y = 0; y < image->levelHeight[0]; ++y) {
    for (int32_t x = 0; x < image->levelWidth[0]; ++x) {
      const uint32_t t = static_cast<uint32_t>(x ^ y);
      const uint32_t red = t & 255u;
      const uint32_t green = (t + 85u) & 255u;
      // The unsigned subtraction wraps around and the mask brings it back to 0..255: t = 0 gives
      // 170, t = 6 gives 176.
      const uint32_t blue = (t - 86u) & 255u;
      if (floats) {
        auto unit = [](uint32_t c) { return static_cast<float>(c * 0.003921568627451); };
        const float one = 1.0f;
        uint32_t bits[4];
        const float values[4] = {unit(red), unit(green), unit(blue), one};
        // ImageSetPixel takes its components as 32-bit words, so floats are passed by bit pattern;
        // a numeric cast would turn the fractions into 0.
        std::memcpy(bits, values, sizeof(bits));
        ImageSetPixel(x, y, image, 0, bits[0], bits[1], bits[2], bits[3]);
      } else {
        ImageSetPixel(x, y, image, 0, red * scale, green * scale, blue * scale, 255u * scale);
      }
    }
  }
}

// The same as (x + 0.5) / width, with the half kept in integers until the division. Width and
// height must not be 0; ResampleImage returns before this for an empty rectangle.
void PixelCentreToUnit(int32_t x, int32_t y, float* u, float* v, float width, float height) {
  *u = static_cast<float>(2 * x + 1) / (2.0f * width);
  *v = static_cast<float>(2 * y + 1) / (2.0f * height);
}
