#include "render/imaging/mipmap.h"

#include <cassert>
#include <cstring>

#include "platform/float_convert.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

const int32_t kMipKernel[6][6] = {
    {0, 1, 4, 4, 1, 0},       {1, 16, 64, 64, 16, 1}, {4, 64, 256, 256, 64, 4},
    {4, 64, 256, 256, 64, 4}, {1, 16, 64, 64, 16, 1}, {0, 1, 4, 4, 1, 0},
};

namespace {

// K = (b b^T - the four corners) / 16 with b = (1, 16, 64, 64, 16, 1): the
// integer reduction sums columns first and is exactly the 32-tap sum. The
// factors of b are powers of two, applied as shifts.
constexpr int32_t kKernelShift[6] = {0, 4, 6, 6, 4, 0};
// The integer types normalise by 1/1630 although K sums to 1640, so that
// bright areas gain a little per level; the float types keep their values.
constexpr float kIntegerNormaliser = 1.0f / 1630.0f;
constexpr float kFloatNormaliser = 1.0f / 1640.0f;
constexpr float kFloatCeiling = 65535.0f;
// Tap offsets of the resampling reduction, in pixels of level L+1.
constexpr float kResampleOffsets[6] = {-1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f};

// Output tiles are at most this wide, so one row of column sums fits here.
constexpr int32_t kMaxSourceColumns = 2 * kJobTileSide + 4;

// Clamp the rect to level L+1; false when nothing of it remains.
bool ClampToLevel(const TiledImage* image, int32_t level, VRect* rect) {
  if (!image || !ImageHasTiles(image) || level < 0 || level + 1 > image->topLevel) return false;
  const int32_t w = image->levelWidth[level + 1];
  const int32_t h = image->levelHeight[level + 1];
  if (rect->left < 0) rect->left = 0;
  if (rect->top < 0) rect->top = 0;
  if (rect->right > w) rect->right = w;
  if (rect->bottom > h) rect->bottom = h;
  return rect->left < rect->right && rect->top < rect->bottom;
}

// Integer pixel formats as the 2:1 reduction reads and writes them.
struct Grey8Format {
  static constexpr int32_t kChannels = 1;
  static constexpr int32_t kCeiling = 255;
  static void Read(const uint8_t* p, int32_t* c) { c[0] = p[0]; }
  static void Write(TiledImage* image, int32_t x, int32_t y, int32_t l, const uint32_t* c) {
    ImageSetGrey8(x, y, image, l, c[0]);
  }
};

struct Grey16Format {
  static constexpr int32_t kChannels = 1;
  static constexpr int32_t kCeiling = 32768;
  static void Read(const uint8_t* p, int32_t* c) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    c[0] = v;
  }
  static void Write(TiledImage* image, int32_t x, int32_t y, int32_t l, const uint32_t* c) {
    ImageSetGrey16(x, y, image, l, c[0]);
  }
};

struct RGBA8Format {
  static constexpr int32_t kChannels = 4;
  static constexpr int32_t kCeiling = 255;
  static void Read(const uint8_t* p, int32_t* c) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    c[0] = int32_t(word >> 24);
    c[1] = int32_t((word >> 16) & 255);
    c[2] = int32_t((word >> 8) & 255);
    c[3] = int32_t(word & 255);
  }
  static void Write(TiledImage* image, int32_t x, int32_t y, int32_t l, const uint32_t* c) {
    ImageSetRGBA8Unguarded(x, y, image, l, c[0], c[1], c[2], c[3]);
  }
};

struct RGBA16Format {
  static constexpr int32_t kChannels = 4;
  static constexpr int32_t kCeiling = 32768;
  static void Read(const uint8_t* p, int32_t* c) {
    uint16_t v[4];
    std::memcpy(v, p, sizeof v);
    for (int32_t k = 0; k < 4; ++k) c[k] = v[k];
  }
  static void Write(TiledImage* image, int32_t x, int32_t y, int32_t l, const uint32_t* c) {
    ImageSetRGBA16Unguarded(x, y, image, l, c[0], c[1], c[2], c[3]);
  }
};

// The column (or row) that a tap outside level L reads: RGBA 8-bit levels
// follow the image's WrapMode (so a panorama is reduced across its seam);
// every other type repeats the edge pixels.
int32_t SourceColumn(const TiledImage* image, int32_t l, int32_t x, bool wraps) {
  if (!wraps) return ClampIndex(x, image->levelMaxX[l]);
  int32_t y = 0;
  WrapPosition(image, l, &x, &y);
  return x;
}

int32_t SourceRow(const TiledImage* image, int32_t l, int32_t y, bool wraps) {
  if (!wraps) return ClampIndex(y, image->levelMaxY[l]);
  int32_t x = 0;
  WrapPosition(image, l, &x, &y);
  return y;
}

// The 2:1 reduction of the integer types over a clamped rect at most one job
// tile wide, row by row: the six source rows of an output row are summed per
// source column with the weights b, then each output pixel sums six column
// sums with b and takes away its four corner taps.
template <typename Format>
void ReduceIntegerStrip(TiledImage* image, int32_t level, const VRect& rect, bool wraps) {
  constexpr int32_t C = Format::kChannels;
  const int32_t dst = level + 1;
  const int32_t firstColumn = 2 * rect.left - 2;
  const int32_t columnCount = 2 * (rect.right - rect.left) + 4;
  assert(columnCount <= kMaxSourceColumns);

  // Where each source column lies: its tile column and its byte offset in
  // a tile row.
  const int32_t bpp = image->bytesPerPixel;
  int32_t columnTile[kMaxSourceColumns];
  int32_t columnOffset[kMaxSourceColumns];
  for (int32_t i = 0; i < columnCount; ++i) {
    const int32_t column = SourceColumn(image, level, firstColumn + i, wraps);
    columnTile[i] = column >> kTileShift;
    columnOffset[i] = (column & kTileMask) * bpp;
  }

  // Sums stay below 65535 x 162 x 162 < 2^31 for any stored 16-bit value.
  int32_t columnSum[kMaxSourceColumns][C];
  int32_t topRow[kMaxSourceColumns][C];     // tap row 0, for the corners
  int32_t bottomRow[kMaxSourceColumns][C];  // tap row 5
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    // Weighted column sums over source rows 2y-2 .. 2y+3.
    std::memset(columnSum, 0, sizeof(int32_t) * C * columnCount);
    for (int32_t r = 0; r < 6; ++r) {
      const int32_t row = SourceRow(image, level, 2 * y - 2 + r, wraps);
      const ImageTile* rowTiles = image->tiles + image->firstTile[level] + (row >> kTileShift) * image->tilesPerRow[level];
      const int64_t rowOffset = int64_t(row & kTileMask) * kTileSide * bpp;
      const int32_t shift = kKernelShift[r];
      for (int32_t i = 0; i < columnCount; ++i) {
        const uint8_t* pixel = static_cast<const uint8_t*>(rowTiles[columnTile[i]].pixels) + rowOffset + columnOffset[i];
        int32_t value[C];
        Format::Read(pixel, value);
        for (int32_t k = 0; k < C; ++k) columnSum[i][k] += value[k] << shift;
        if (r == 0) std::memcpy(topRow[i], value, sizeof value);
        if (r == 5) std::memcpy(bottomRow[i], value, sizeof value);
      }
    }
    // Each output pixel from six column sums less its corners.
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const int32_t i0 = 2 * (x - rect.left);
      int32_t sum[C];
      for (int32_t k = 0; k < C; ++k)
        sum[k] = -(topRow[i0][k] + topRow[i0 + 5][k] + bottomRow[i0][k] + bottomRow[i0 + 5][k]);
      for (int32_t c = 0; c < 6; ++c)
        for (int32_t k = 0; k < C; ++k) sum[k] += columnSum[i0 + c][k] << kKernelShift[c];
      uint32_t out[C];
      for (int32_t k = 0; k < C; ++k) {
        // sum is 16 times the 32-tap sum and never negative.
        assert(sum[k] >= 0 && sum[k] % 16 == 0);
        // The product in single precision, clamped, then truncated.
        float value = static_cast<float>(sum[k] >> 4) * kIntegerNormaliser;
        if (value > float(Format::kCeiling)) value = float(Format::kCeiling);
        out[k] = static_cast<uint32_t>(value);
      }
      Format::Write(image, x, y, dst, out);
    }
  }
}

template <typename Format>
void ReduceIntegerRows(TiledImage* image, int32_t level, const VRect& rect, bool wraps) {
  for (int32_t left = rect.left; left < rect.right; left += kJobTileSide) {
    VRect strip = rect;
    strip.left = left;
    if (strip.right - strip.left > kJobTileSide) strip.right = left + kJobTileSide;
    ReduceIntegerStrip<Format>(image, level, strip, wraps);
  }
}

float ClampFloat(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// The 2:1 reduction of the float types: the 32 taps at clamped positions,
// summed in single precision in kernel order.
template <int32_t C>
void ReduceFloatRows(TiledImage* image, int32_t level, const VRect& rect) {
  const int32_t dst = level + 1;
  const int32_t maxX = image->levelMaxX[level];
  const int32_t maxY = image->levelMaxY[level];
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      float sum[C] = {};
      for (int32_t r = 0; r < 6; ++r) {
        const int32_t row = ClampIndex(2 * y - 2 + r, maxY);
        for (int32_t c = 0; c < 6; ++c) {
          const int32_t weight = kMipKernel[r][c];
          if (weight == 0) continue;
          float value[C];
          std::memcpy(value, PixelAddress(image, ClampIndex(2 * x - 2 + c, maxX), row, level), sizeof value);
          for (int32_t k = 0; k < C; ++k) sum[k] += float(weight) * value[k];
        }
      }
      for (int32_t k = 0; k < C; ++k) sum[k] = ClampFloat(sum[k] * kFloatNormaliser, 0.0f, kFloatCeiling);
      if (C == 1) {
        ImageSetFloat(x, y, image, dst, sum[0]);
      } else {
        uint32_t bits[4];
        std::memcpy(bits, sum, sizeof bits);
        ImageSetRGBAF(x, y, image, dst, bits[0], bits[1], bits[2], bits[3]);
      }
    }
  }
}

// Three signed channels reduce by a 2 x 2 box; the first two are halved
// rather than quartered, so their per-pixel values double with each level.
void ReduceSignedRows(TiledImage* image, int32_t level, const VRect& rect) {
  const int32_t dst = level + 1;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      int32_t sum[3] = {0, 0, 0};
      for (int32_t dy = 0; dy < 2; ++dy) {
        for (int32_t dx = 0; dx < 2; ++dx) {
          int32_t v[3];
          ImageGetRGB16S(2 * x + dx, 2 * y + dy, image, level, &v[0], &v[1], &v[2]);
          for (int32_t k = 0; k < 3; ++k) sum[k] += v[k];
        }
      }
      const int32_t out[3] = {sum[0] / 2, sum[1] / 2, sum[2] / 4};
      int32_t clamped[3];
      for (int32_t k = 0; k < 3; ++k) clamped[k] = out[k] < -32767 ? -32767 : (out[k] > 32767 ? 32767 : out[k]);
      ImageSetRGB16S(x, y, image, dst, clamped[0], clamped[1], clamped[2]);
    }
  }
}

// The resampling reduction. Each tap is ImageSampleQuad's bilinear lookup:
// four texel corners (u, v), (u + du, v), (u, v + dv), (u + du, v + dv) of
// level L, each folded by the EdgeMode, blended by corner A's fractions. A
// corner inside 0..1 is not folded, so for taps whose corners all lie inside
// the lookup separates: columns and fractions depend on u alone, rows on v
// alone. Those taps are computed here from per-column and per-row tables with
// the same operations in the same order (the results are identical); a pixel
// with a tap outside takes ImageSampleQuad itself.
struct TapAxis {
  int32_t first;   // column (row) of corner A
  int32_t second;  // column of corner B (row of corner C)
  float fraction;  // corner A's fraction
  bool inside;     // no corner along this axis needs folding
};

TapAxis MakeTapAxis(const TiledImage* image, int32_t l, float t, float step, float scale, bool columns,
                    bool wraps) {
  TapAxis axis;
  const float t2 = t + step;
  // u = 1 is inside, v = 1 is not (as FoldCoordinates has it).
  axis.inside = columns ? (t >= 0.0f && t2 <= 1.0f && t2 >= 0.0f && t <= 1.0f)
                        : (t >= 0.0f && t2 < 1.0f && t2 >= 0.0f && t < 1.0f);
  const double p = static_cast<double>(t * scale) - 0.5;
  const double p2 = static_cast<double>(t2 * scale) - 0.5;
  const int32_t i = TruncToInt32(p);
  const int32_t i2 = TruncToInt32(p2);
  axis.fraction = static_cast<float>(p - i);
  // The getters' own rule for a position outside the level.
  axis.first = columns ? SourceColumn(image, l, i, wraps) : SourceRow(image, l, i, wraps);
  axis.second = columns ? SourceColumn(image, l, i2, wraps) : SourceRow(image, l, i2, wraps);
  return axis;
}

// One texel as ImageGetPixelF answers it, for the RGBA types.
inline void LoadTexel(const TiledImage* image, int32_t x, int32_t y, int32_t l, float out[4]) {
  const uint8_t* p = PixelAddress(image, x, y, l);
  switch (image->pixelType) {
    case kPixelRGBA8: {
      uint32_t word;
      std::memcpy(&word, p, sizeof word);
      const uint32_t c[4] = {word >> 24, (word >> 16) & 255u, (word >> 8) & 255u, word & 255u};
      for (int32_t k = 0; k < 4; ++k) out[k] = static_cast<float>(c[k]) * image->invMaxValue;
      return;
    }
    case kPixelRGBA16: {
      uint16_t c[4];
      std::memcpy(c, p, sizeof c);
      for (int32_t k = 0; k < 4; ++k) out[k] = static_cast<float>(c[k]) * image->invMaxValue;
      return;
    }
    default:
      std::memcpy(out, p, 4 * sizeof(float));
      return;
  }
}

void ResampleStrip(TiledImage* image, int32_t level, const VRect& rect) {
  const int32_t dst = level + 1;
  const float invWidth = image->invLevelWidth[dst];
  const float invHeight = image->invLevelHeight[dst];
  const float du = image->invLevelWidth[level];
  const float dv = image->invLevelHeight[level];
  const bool wraps = image->pixelType == kPixelRGBA8;
  const int32_t width = rect.right - rect.left;
  const int32_t positions = 2 * width + 4;
  assert(positions <= kMaxSourceColumns);

  // Tap column positions: tap c of output column x lies at position
  // 2 (x - left) + c, shared with tap c - 2 of column x + 1.
  TapAxis columns[kMaxSourceColumns];
  for (int32_t i = 0; i < positions; ++i) {
    const int32_t x = rect.left + i / 2;
    const int32_t c = i % 2;
    const float u = (float(x) + kResampleOffsets[c] + 0.5f) * invWidth;
    columns[i] = MakeTapAxis(image, level, u, du, image->uScale[level], true, wraps);
  }

  // Horizontal blends of source rows at every position, kept by row: the
  // rows of neighbouring taps and of neighbouring output rows overlap. A row
  // lives in entry row mod 8; the two rows one tap needs are at most two
  // apart, and a ninth entry takes the second when both map to one entry.
  constexpr int32_t kCachedRows = 8;
  float blends[kCachedRows + 1][kMaxSourceColumns][4];
  int32_t blendRow[kCachedRows + 1];
  for (int32_t& row : blendRow) row = -1;
  auto blendsOf = [&](int32_t row, int32_t entry) -> const float(*)[4] {
    if (blendRow[entry] != row) {
      for (int32_t i = 0; i < positions; ++i) {
        float a[4], b[4];
        LoadTexel(image, columns[i].first, row, level, a);
        LoadTexel(image, columns[i].second, row, level, b);
        for (int32_t k = 0; k < 4; ++k) blends[entry][i][k] = a[k] + (b[k] - a[k]) * columns[i].fraction;
      }
      blendRow[entry] = row;
    }
    return blends[entry];
  };

  float sums[kJobTileSide][4];
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    TapAxis rows[6];
    bool rowsInside = true;
    for (int32_t r = 0; r < 6; ++r) {
      const float v = (float(y) + kResampleOffsets[r] + 0.5f) * invHeight;
      rows[r] = MakeTapAxis(image, level, v, dv, image->vScale[level], false, wraps);
      rowsInside = rowsInside && rows[r].inside;
    }
    std::memset(sums, 0, sizeof sums);
    for (int32_t r = 0; rowsInside && r < 6; ++r) {
      // The horizontal blends of both corner rows (A and B, C and D).
      const int32_t firstEntry = rows[r].first % kCachedRows;
      int32_t secondEntry = rows[r].second % kCachedRows;
      if (secondEntry == firstEntry && rows[r].second != rows[r].first) secondEntry = kCachedRows;
      const float(*first)[4] = blendsOf(rows[r].first, firstEntry);
      const float(*second)[4] = blendsOf(rows[r].second, secondEntry);
      // The vertical blends, summed per pixel in kernel order.
      const float fy = rows[r].fraction;
      for (int32_t x = 0; x < width; ++x) {
        for (int32_t c = 0; c < 6; ++c) {
          const int32_t weight = kMipKernel[r][c];
          if (weight == 0) continue;
          const int32_t i = 2 * x + c;
          for (int32_t k = 0; k < 4; ++k) {
            const float tap = first[i][k] + (second[i][k] - first[i][k]) * fy;
            sums[x][k] += float(weight) * tap;
          }
        }
      }
    }
    for (int32_t x = 0; x < width; ++x) {
      bool inside = rowsInside;
      for (int32_t c = 0; inside && c < 6; ++c) inside = columns[2 * x + c].inside;
      float* sum = sums[x];
      if (!inside) {
        // Near the edges: every tap folded as the lookup itself does it.
        std::memset(sum, 0, 4 * sizeof(float));
        for (int32_t r = 0; r < 6; ++r) {
          const float v = (float(y) + kResampleOffsets[r] + 0.5f) * invHeight;
          for (int32_t c = 0; c < 6; ++c) {
            const int32_t weight = kMipKernel[r][c];
            if (weight == 0) continue;
            const float u = (float(rect.left + x) + kResampleOffsets[c] + 0.5f) * invWidth;
            float tap[4];
            ImageSampleQuad(u, v, image, level, tap);
            for (int32_t k = 0; k < 4; ++k) sum[k] += float(weight) * tap[k];
          }
        }
      }
      float pixel[4];
      for (int32_t k = 0; k < 3; ++k) pixel[k] = ClampFloat(sum[k] * kFloatNormaliser, 0.0f, kFloatCeiling);
      pixel[3] = ClampFloat(sum[3] * kFloatNormaliser, 0.0f, 1.0f);
      ImagePutPixelF(rect.left + x, y, image, dst, pixel);
    }
  }
}

}  // namespace

void DownsampleLevel(TiledImage* image, int32_t level, VRect* rect) {
  if (!ClampToLevel(image, level, rect)) return;
  switch (image->pixelType) {
    case kPixelGrey8:
      ReduceIntegerRows<Grey8Format>(image, level, *rect, false);
      break;
    case kPixelGrey16:
      ReduceIntegerRows<Grey16Format>(image, level, *rect, false);
      break;
    case kPixelRGBA8:
      ReduceIntegerRows<RGBA8Format>(image, level, *rect, true);
      break;
    case kPixelRGBA16:
      ReduceIntegerRows<RGBA16Format>(image, level, *rect, false);
      break;
    case kPixelGreyF:
      ReduceFloatRows<1>(image, level, *rect);
      break;
    case kPixelRGBAF:
      ReduceFloatRows<4>(image, level, *rect);
      break;
    case kPixelRGB16S:
      ReduceSignedRows(image, level, *rect);
      break;
    default:
      break;  // no pixels to reduce
  }
}

void DownsampleLevelResampled(TiledImage* image, int32_t level, VRect* rect) {
  if (!ClampToLevel(image, level, rect)) return;
  // Only the RGBA types take the written pixels; the others keep theirs.
  const int32_t type = image->pixelType;
  if (type != kPixelRGBA8 && type != kPixelRGBA16 && type != kPixelRGBAF) return;
  for (int32_t left = rect->left; left < rect->right; left += kJobTileSide) {
    VRect strip = *rect;
    strip.left = left;
    if (strip.right - strip.left > kJobTileSide) strip.right = left + kJobTileSide;
    ResampleStrip(image, level, strip);
  }
}

bool IsMipJob(const TileJob* job) { return job && (job->kind == kJobMipReduce || job->kind == kJobMipResample); }

bool RunMipJob(TileJob* job, int32_t kind) {
  if (kind != kJobMipReduce && kind != kJobMipResample) return false;
  // The tile's rectangle in level coordinates: moved by the area's origin.
  const TilingPlan& plan = job->plan;
  VRect rect = plan.tileRect;
  rect.top += plan.area.top;
  rect.bottom += plan.area.top;
  rect.left += plan.area.left;
  rect.right += plan.area.left;
  if (kind == kJobMipReduce)
    DownsampleLevel(job->spec.image, job->spec.level, &rect);
  else
    DownsampleLevelResampled(job->spec.image, job->spec.level, &rect);
  return true;
}

JobResult PostMipJob(TiledImage* image, int32_t level) {
  const JobSpec spec = {image, level, ImageLevelRect(image, level + 1), nullptr};
  const int32_t kind = image->resampleMips != 0 ? kJobMipResample : kJobMipReduce;
  return RunTiledJob(kind, spec, 0);
}

bool BuildMipmaps(TiledImage* image) {
  if (!image) return false;
  // Each level job has finished all its tiles before the next starts, so
  // level L is complete when level L+1 is computed from it.
  for (int32_t level = 0; level < image->topLevel; ++level) {
    if (PostMipJob(image, level) != kJobCompleted) return false;
  }
  image->mipState = kMipBuilt;
  return true;
}
