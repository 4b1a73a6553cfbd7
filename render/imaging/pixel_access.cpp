/*
 * Moves pixel values between callers and the tiles of an image, at three layers. The getters and
 * setters at the bottom test that a pixel is wide enough, bring the position inside the level or
 * drop the write, and copy bytes at PixelAddress. Above them, the typed and normalised accessors
 * switch on pixelType and scale between stored integers and floats. At the top, ImageSampleQuad
 * folds four corners with FoldCoordinates, reads them through ImageGetPixelF and blends them. The
 * level index is used unchecked throughout, so it must be valid on entry.
 */
#include "render/imaging/pixel_access.h"

#include <cmath>
#include <cstdint>

#include "platform/elementary_math.h"
#include "platform/float_convert.h"
#include "render/imaging/interpolation.h"

namespace {

// True when the image has tiles whose pixels hold at least `bytes` bytes, so
// an accessor of the wrong type never reaches past a pixel or its tile.
inline bool Holds(const TiledImage* image, int32_t bytes) {
  // The test is "at least", not "exactly": a 2-byte read of an 8-byte pixel passes and returns its
  // first channel.
  return image->tiles != nullptr && image->bytesPerPixel >= bytes;
}

// The level maxima are the last valid indices, not sizes, hence the inclusive comparisons. The
// setters use this to reject a position, where the getters move it instead.
inline bool InsideLevel(const TiledImage* image, int32_t l, int32_t x, int32_t y) {
  return x >= 0 && x <= image->levelMaxX[l] && y >= 0 && y <= image->levelMaxY[l];
}

inline void ClampPosition(const TiledImage* image, int32_t l, int32_t* x, int32_t* y) {
  *x = ClampIndex(*x, image->levelMaxX[l]);
  *y = ClampIndex(*y, image->levelMaxY[l]);
}

// Copies the bytes rather than casting the pointer, because pixel addresses need not be aligned
// for T and a cast would break the aliasing rules. The value comes out in the machine's own byte
// order, so Load and Store must be used as a pair.
template <typename T>
inline T Load(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

template <typename T>
inline void Store(uint8_t* p, T value) {
  std::memcpy(p, &value, sizeof(T));
}

// Reinterprets the bits and converts nothing: 1.0f becomes 0x3F800000, not 1. BitsFloat is the
// exact inverse, so a float survives the trip through the integer setters and getters unchanged.
inline uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  return bits;
}

inline float BitsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

// Red takes the highest byte and alpha the lowest: 18, 52, 86, 120 pack to 0x12345678. The masks
// stop an oversized component from spilling into its neighbour, so 300 is kept as 44.
// ImageGetRGBA8 unpacks with the same shifts, and the two must change together.
inline uint32_t PackRGBA8(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (r & 255u) << 24 | (g & 255u) << 16 | (b & 255u) << 8 | (a & 255u);
}

// Each component keeps its low 16 bits, and the four lie in memory in the order r, g, b, a, which
// ImageGetRGBA16 relies on when it copies them back as an array.
inline void StoreRGBA16(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint16_t c[4] = {static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b),
                         static_cast<uint16_t>(a)};
  std::memcpy(p, c, sizeof(c));
}

// fl(t): the next whole number below t, so that t - fl(t) lies in (0, 1] for
// negative t and in [0, 1) otherwise.
inline float FloorForFold(float t) {
  // Subtracting 1 before truncating gives -1 for -0.25, which then folds to 0.75. A negative whole
  // number goes one further: -1.0 gives -2 and folds to 1.0, not 0.0.
  return t >= 0.0f ? std::trunc(t) : std::trunc(t - 1.0f);
}

// NaN fails both comparisons and is returned unchanged.
inline float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// A scaled component truncated toward zero, as the integer setters take it.
// A value beyond 32 bits (an infinite or huge float channel) saturates and
// NaN gives 0, instead of a conversion without a defined result.
inline uint32_t TruncateComponent(float value) { return static_cast<uint32_t>(TruncToInt32(value)); }

}  // namespace

// The period is the last index plus one, and it is applied once. In a level 1000 columns wide,
// 1005 becomes 5, while 2000 becomes 1000, is still outside, and ends at 999. Either way the
// result lies inside the level, which PixelAddress needs.
void WrapPosition(const TiledImage* image, int32_t l, int32_t* x, int32_t* y) {
  switch (image->wrapMode) {
    case kWrapBoth:
      *x = WrapIndexOnce(*x, image->levelMaxX[l] + 1);
      *y = WrapIndexOnce(*y, image->levelMaxY[l] + 1);
      break;
    case kWrapColumns:
      *x = WrapIndexOnce(*x, image->levelMaxX[l] + 1);
      *y = ClampIndex(*y, image->levelMaxY[l]);
      break;
    // A mode without a case of its own also clamps, so an unexpected wrapMode value still yields a
    // position inside the level.
    default:
      ClampPosition(image, l, x, y);
      break;
  }
}

// ---------------------------------------------------------------------------
// Getters.

int32_t ImageGetGrey8(int32_t x, int32_t y, const TiledImage* image, int32_t l) {
  // This test has to come before PixelAddress, which reads the tile table without checking that
  // there is one.
  if (!Holds(image, 1)) return 0;
  ClampPosition(image, l, &x, &y);
  return *PixelAddress(image, x, y, l);
}

int32_t ImageGetGrey16(int32_t x, int32_t y, const TiledImage* image, int32_t l) {
  if (!Holds(image, 2)) return 0;
  ClampPosition(image, l, &x, &y);
  return Load<uint16_t>(PixelAddress(image, x, y, l));
}

// The cast loses nothing, since ImageGetGrey16 zero-extends a 16-bit value and so returns
// 0..65535.
uint16_t ImageGetGrey16Short(int32_t x, int32_t y, const TiledImage* image, int32_t l) {
  return static_cast<uint16_t>(ImageGetGrey16(x, y, image, l));
}

// Clamps whatever the wrapMode is; ImageGetPixel32Wrapped is the variant that follows it. A word
// with its top bit set comes back negative, so cast it to uint32_t before shifting or comparing.
int32_t ImageGetPixel32(int32_t x, int32_t y, const TiledImage* image, int32_t l) {
  if (!Holds(image, 4)) return 0;
  ClampPosition(image, l, &x, &y);
  return static_cast<int32_t>(Load<uint32_t>(PixelAddress(image, x, y, l)));
}

// Stores into *word on both paths, so the callers that unpack it get a defined value even for an
// image without tiles.
void ImageGetPixel32Wrapped(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* word) {
  if (!Holds(image, 4)) {
    *word = 0;
    return;
  }
  WrapPosition(image, l, &x, &y);
  *word = Load<uint32_t>(PixelAddress(image, x, y, l));
}

// Built on the wrapped read, so it follows the wrapMode, while the 16-bit and float RGBA getters
// below clamp. Code that handles several pixel types can therefore see different neighbours across
// an edge.
void ImageGetRGBA8(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* r, uint32_t* g,
                   uint32_t* b, uint32_t* a) {
  uint32_t word = 0;
  ImageGetPixel32Wrapped(x, y, image, l, &word);
  *r = word >> 24;
  *g = (word >> 16) & 255u;
  *b = (word >> 8) & 255u;
  *a = word & 255u;
}

void ImageGetRGBA16(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* r, uint32_t* g,
                    uint32_t* b, uint32_t* a) {
  // These zeros are the answer when the pixel is too narrow or there are no tiles; otherwise the
  // copy overwrites all four.
  uint16_t c[4] = {0, 0, 0, 0};
  if (Holds(image, 8)) {
    ClampPosition(image, l, &x, &y);
    std::memcpy(c, PixelAddress(image, x, y, l), sizeof(c));
  }
  *r = c[0];
  *g = c[1];
  *b = c[2];
  *a = c[3];
}

// Hands over the bit patterns of the float channels, not their numeric values; ImageGetPixelF
// turns them back into floats.
void ImageGetRGBAF(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* r, uint32_t* g,
                   uint32_t* b, uint32_t* a) {
  uint32_t c[4] = {0, 0, 0, 0};
  if (Holds(image, 16)) {
    ClampPosition(image, l, &x, &y);
    std::memcpy(c, PixelAddress(image, x, y, l), sizeof(c));
  }
  *r = c[0];
  *g = c[1];
  *b = c[2];
  *a = c[3];
}

// The channels are read as int16_t, so widening them to int32_t keeps the sign. Only 6 bytes are
// copied, as a pixel of this type has no fourth channel.
void ImageGetRGB16S(int32_t x, int32_t y, const TiledImage* image, int32_t l, int32_t* r, int32_t* g,
                    int32_t* b) {
  int16_t c[3] = {0, 0, 0};
  if (Holds(image, 6)) {
    ClampPosition(image, l, &x, &y);
    std::memcpy(c, PixelAddress(image, x, y, l), sizeof(c));
  }
  *r = c[0];
  *g = c[1];
  *b = c[2];
}

float ImageGetFloatWrapped(int32_t x, int32_t y, const TiledImage* image, int32_t l) {
  uint32_t word = 0;
  ImageGetPixel32Wrapped(x, y, image, l, &word);
  return BitsFloat(word);
}

// Signed channels are passed through uint32_t with their sign extension intact: -5 arrives as
// 0xFFFFFFFB and becomes -5 again when cast to int32_t.
void ImageGetComponents(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* c0,
                        uint32_t* c1, uint32_t* c2, uint32_t* c3) {
  switch (image->pixelType) {
    case kPixelRGBA8:
      ImageGetRGBA8(x, y, image, l, c0, c1, c2, c3);
      break;
    case kPixelRGBA16:
      ImageGetRGBA16(x, y, image, l, c0, c1, c2, c3);
      break;
    case kPixelRGBAF:
      ImageGetRGBAF(x, y, image, l, c0, c1, c2, c3);
      break;
    case kPixelRGB16S: {
      int32_t r = 0, g = 0, b = 0;
      ImageGetRGB16S(x, y, image, l, &r, &g, &b);
      *c0 = static_cast<uint32_t>(r);
      *c1 = static_cast<uint32_t>(g);
      *c2 = static_cast<uint32_t>(b);
      break;
    }
    default:
      // Grey pixels have no four components; reading them as RGBA would
      // reach past the pixel.
      *c0 = *c1 = *c2 = *c3 = 0;
      break;
  }
}

// ---------------------------------------------------------------------------
// Setters.

void ImageSetGrey8(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t value) {
  // A position outside the level is dropped, not clamped as in the getters, because clamping would
  // overwrite an edge pixel with a value meant for somewhere else.
  if (!Holds(image, 1) || !InsideLevel(image, l, x, y)) return;
  *PixelAddress(image, x, y, l) = static_cast<uint8_t>(value);
}

void ImageSetGrey16(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t value) {
  if (!Holds(image, 2) || !InsideLevel(image, l, x, y)) return;
  Store<uint16_t>(PixelAddress(image, x, y, l), static_cast<uint16_t>(value));
}

void ImageSetPixel32(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t word) {
  if (!Holds(image, 4) || !InsideLevel(image, l, x, y)) return;
  Store<uint32_t>(PixelAddress(image, x, y, l), word);
}

// Stores the float's bit pattern through ImageSetPixel32, which also supplies the tile and bounds
// tests.
void ImageSetFloat(int32_t x, int32_t y, TiledImage* image, int32_t l, float value) {
  ImageSetPixel32(x, y, image, l, FloatBits(value));
}

void ImageSetRGBA8(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g, uint32_t b,
                   uint32_t a) {
  if (!Holds(image, 4) || !InsideLevel(image, l, x, y)) return;
  Store<uint32_t>(PixelAddress(image, x, y, l), PackRGBA8(r, g, b, a));
}

// The caller must guarantee what ImageSetRGBA8 tests: tiles present, pixels of at least 4 bytes
// and a position inside the level. Otherwise the write lands in the wrong pixel or outside the
// tile memory.
void ImageSetRGBA8Unguarded(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g,
                            uint32_t b, uint32_t a) {
  Store<uint32_t>(PixelAddress(image, x, y, l), PackRGBA8(r, g, b, a));
}

void ImageSetRGBA16(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g, uint32_t b,
                    uint32_t a) {
  if (!Holds(image, 8) || !InsideLevel(image, l, x, y)) return;
  StoreRGBA16(PixelAddress(image, x, y, l), r, g, b, a);
}

// Same duties for the caller as ImageSetRGBA8Unguarded, but with pixels of at least 8 bytes.
void ImageSetRGBA16Unguarded(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g,
                             uint32_t b, uint32_t a) {
  StoreRGBA16(PixelAddress(image, x, y, l), r, g, b, a);
}

// Takes float channels as bit patterns. Passing the integer 1 would store a tiny denormal, not
// 1.0.
void ImageSetRGBAF(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g, uint32_t b,
                   uint32_t a) {
  if (!Holds(image, 16) || !InsideLevel(image, l, x, y)) return;
  const uint32_t c[4] = {r, g, b, a};
  std::memcpy(PixelAddress(image, x, y, l), c, sizeof(c));
}

void ImageSetRGB16S(int32_t x, int32_t y, TiledImage* image, int32_t l, int32_t r, int32_t g, int32_t b) {
  if (!Holds(image, 6) || !InsideLevel(image, l, x, y)) return;
  const int16_t c[3] = {static_cast<int16_t>(r), static_cast<int16_t>(g), static_cast<int16_t>(b)};
  std::memcpy(PixelAddress(image, x, y, l), c, sizeof(c));
}

// ---------------------------------------------------------------------------
// Typed and normalised accessors.

void ImageSetPixel(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t c0, uint32_t c1,
                   uint32_t c2, uint32_t c3) {
  // Grey types use c0 alone and ignore the rest. For the float types the components must already
  // be bit patterns, since nothing is converted here.
  switch (image->pixelType) {
    case kPixelRGBA8: ImageSetRGBA8(x, y, image, l, c0, c1, c2, c3); break;
    case kPixelRGBA16: ImageSetRGBA16(x, y, image, l, c0, c1, c2, c3); break;
    case kPixelRGBAF: ImageSetRGBAF(x, y, image, l, c0, c1, c2, c3); break;
    case kPixelGrey8: ImageSetGrey8(x, y, image, l, c0); break;
    case kPixelGreyF: ImageSetPixel32(x, y, image, l, c0); break;
    default: ImageSetGrey16(x, y, image, l, c0); break;  // one 16-bit value (nothing for types without bytes)
  }
}

// Integer channels are multiplied by invMaxValue; float channels are returned as stored, so they
// may lie outside 0..1. Grey types repeat their value in the first three entries and report an
// alpha of 1.
void ImageGetPixelF(int32_t x, int32_t y, const TiledImage* image, int32_t l, float out[4]) {
  const float scale = image->invMaxValue;
  uint32_t c[4] = {0, 0, 0, 0};
  switch (image->pixelType) {
    case kPixelRGBA8:
      ImageGetRGBA8(x, y, image, l, &c[0], &c[1], &c[2], &c[3]);
      for (int32_t k = 0; k < 4; ++k) out[k] = static_cast<float>(c[k]) * scale;
      return;
    case kPixelRGBA16:
      ImageGetRGBA16(x, y, image, l, &c[0], &c[1], &c[2], &c[3]);
      for (int32_t k = 0; k < 4; ++k) out[k] = static_cast<float>(c[k]) * scale;
      return;
    case kPixelRGBAF:
      ImageGetRGBAF(x, y, image, l, &c[0], &c[1], &c[2], &c[3]);
      for (int32_t k = 0; k < 4; ++k) out[k] = BitsFloat(c[k]);
      return;
    case kPixelGreyF: {
      const float f = BitsFloat(static_cast<uint32_t>(ImageGetPixel32(x, y, image, l)));
      out[0] = out[1] = out[2] = f;
      out[3] = 1.0f;
      return;
    }
    case kPixelGrey8: {
      const float g = static_cast<float>(ImageGetGrey8(x, y, image, l)) * scale;
      out[0] = out[1] = out[2] = g;
      out[3] = 1.0f;
      return;
    }
    default: {
      // Grey 16-bit and every other type read one 16-bit value; the types
      // without bytes read 0.
      const float g = static_cast<float>(ImageGetGrey16(x, y, image, l)) * scale;
      out[0] = out[1] = out[2] = g;
      out[3] = 1.0f;
      return;
    }
  }
}

// Integer types truncate: 0.5 in an 8-bit image is 127.5 and stores 127. Input outside 0..1 is not
// limited, and the setter keeps only the low bits, so 2.0 becomes 510 and stores 254. Clamp
// beforehand if that matters.
void ImagePutPixelF(int32_t x, int32_t y, TiledImage* image, int32_t l, const float in[4]) {
  switch (image->pixelType) {
    case kPixelRGBA8:
    case kPixelRGBA16: {
      uint32_t c[4];
      for (int32_t k = 0; k < 4; ++k) {
        c[k] = TruncateComponent(in[k] * image->maxValue);
      }
      ImageSetPixel(x, y, image, l, c[0], c[1], c[2], c[3]);
      return;
    }
    case kPixelRGBAF:
      ImageSetPixel(x, y, image, l, FloatBits(in[0]), FloatBits(in[1]), FloatBits(in[2]), FloatBits(in[3]));
      return;
    default:
      return;
  }
}

// Scales by fixed factors, not by image->maxValue: 0.25 in a 16-bit image stores 8192.
// ImageLevelValue divides by the same factors, so change them in both places.
void ImagePutGreyF(int32_t x, int32_t y, TiledImage* image, int32_t l, float value) {
  switch (image->pixelType) {
    case kPixelGrey8:
      ImageSetGrey8(x, y, image, l, TruncateComponent(value * 255.0f));
      return;
    case kPixelGreyF:
      ImageSetFloat(x, y, image, l, value);
      return;
    case kPixelGrey16:
    case kPixelChannel16:
      ImageSetGrey16(x, y, image, l, TruncateComponent(value * 32768.0f));
      return;
    default:
      return;  // RGBA images take colour through ImagePutPixelF
  }
}

// The float grey type follows the wrapMode here, while the 8-bit and 16-bit types clamp.
float ImageLevelValue(int32_t x, int32_t y, const TiledImage* image, int32_t l) {
  switch (image->pixelType) {
    case kPixelGrey8: return static_cast<float>(ImageGetGrey8(x, y, image, l)) * (1.0f / 255.0f);
    case kPixelGreyF: return ImageGetFloatWrapped(x, y, image, l);
    case kPixelGrey16:
    case kPixelChannel16: return static_cast<float>(ImageGetGrey16(x, y, image, l)) * (1.0f / 32768.0f);
    default: return 0.0f;  // no grey value in a colour image
  }
}

// For grey types alpha is set to the full-scale value of the type, 255 or 32768, so that it is in
// the same units as the colour and ImageLevelRGBANorm can scale all four alike.
void ImageLevelRGBA(const TiledImage* image, int32_t level, float frac, float u, float v, float* r, float* g,
                    float* b, float* a) {
  switch (image->pixelType) {
    case kPixelRGBA8: LevelLookupRGBA8(image, level, frac, u, v, r, g, b, a); return;
    case kPixelRGBA16: LevelLookupRGBA16(image, level, frac, u, v, r, g, b, a); return;
    case kPixelRGBAF: LevelLookupRGBAF(image, level, frac, u, v, r, g, b, a); return;
    case kPixelGrey8:
      *r = *g = *b = LevelLookupGrey8(image, level, frac, u, v);
      *a = 255.0f;
      return;
    case kPixelGrey16:
      *r = *g = *b = LevelLookupGrey16(image, level, frac, u, v);
      *a = 32768.0f;
      return;
    default:
      *r = *g = *b = *a = 0.0f;
      return;
  }
}

void ImageLevelRGBANorm(const TiledImage* image, int32_t level, float frac, float u, float v, float out[4]) {
  ImageLevelRGBA(image, level, frac, u, v, &out[0], &out[1], &out[2], &out[3]);
  for (int32_t k = 0; k < 4; ++k) out[k] *= image->invMaxValue;
}

void ImageLevelRGBAAtPixel(const TiledImage* image, int32_t level, float frac, float x, float y,
                           float out[4]) {
  // The added half moves from a pixel index to that pixel's centre: column 0 of a level 4 wide
  // becomes u = 0.125.
  const float u = (x + 0.5f) * image->invLevelWidth[level];
  const float v = (y + 0.5f) * image->invLevelHeight[level];
  ImageLevelRGBANorm(image, level, frac, u, v, out);
}

void ImageSampleQuad(float u, float v, const TiledImage* image, int32_t l, float out[4]) {
  // The four texel corners.
  const float du = image->invLevelWidth[l];
  const float dv = image->invLevelHeight[l];
  // Corner order matters to the blend below: 0 is the given point, 1 one texel along u, 2 one
  // texel along v, 3 both.
  float cu[4] = {u, u + du, u, u + du};
  float cv[4] = {v, v, v + dv, v + dv};
  float texel[4][4];
  float fx = 0.0f;
  float fy = 0.0f;
  for (int32_t i = 0; i < 4; ++i) {
    // Fold each corner by itself, so a seam is crossed per corner.
    float level = static_cast<float>(l);
    // The returned flags and any raised level are dropped, as level is a fresh local for each
    // corner. The lookup stays on level l.
    FoldCoordinates(&cu[i], &cv[i], &level, image->edgeMode, image);
    // The texel under the corner.
    const double px = static_cast<double>(cu[i] * image->uScale[l]) - 0.5;
    // Subtracting a half puts texel centres on whole numbers. With a scale of 4, u = 0.5 gives
    // 1.5: column 1, and a fraction of 0.5 toward column 2.
    const double py = static_cast<double>(cv[i] * image->vScale[l]) - 0.5;
    const int32_t column = TruncToInt32(px);
    const int32_t row = TruncToInt32(py);
    ImageGetPixelF(column, row, image, l, texel[i]);
    // The fractions come from corner A.
    if (i == 0) {
      // A corner that was mirrored or sent over a pole runs backwards, so its own fraction would
      // not fit the other three.
      fx = static_cast<float>(px - column);
      fy = static_cast<float>(py - row);
    }
  }
  // Bilinear blend of the four texels.
  for (int32_t k = 0; k < 4; ++k) {
    const float top = texel[0][k] + (texel[1][k] - texel[0][k]) * fx;
    const float bottom = texel[2][k] + (texel[3][k] - texel[2][k]) * fx;
    out[k] = top + (bottom - top) * fy;
  }
}

int32_t FoldCoordinates(float* u, float* v, float* level, int32_t edgeMode, const TiledImage* image) {
  // Most of the work is skipped for a position already inside. v = 1 goes on to the switch, where
  // the tiling modes turn it into 0.
  if (*u >= 0.0f && *u <= 1.0f && *v >= 0.0f && *v < 1.0f) return 0;
  switch (edgeMode) {
    case kEdgeTransparent:
      // The coordinates stay outside 0..1 here, so the caller has to look at the flag before using
      // them.
      return kFoldTransparent | kFoldOutside;
    case kEdgeMirrorFade: {
      float d = 0.0f;
      if (*v < 0.0f) {
        // The distance must be taken before v is overwritten with 0, since it decides how far the
        // level rises.
        d = -*v;
        *v = 0.0f;
      } else if (*v > 1.0f) {
        *v = 1.0f;
      }
      // Reflects at 0 first and then at 1: -0.25 becomes 0.25 and 1.25 becomes 0.75. One
      // reflection at each side is not enough for 2.5, which ends at -0.5, so the clamp after
      // these lines brings it to 0.
      if (*u < 0.0f) *u = -*u;
      if (*u > 1.0f) *u = static_cast<float>(2.0 - static_cast<double>(*u));
      *u = Clamp01(*u);
      if (d > 1.0f) d = 1.0f;
      // With topLevel 6, level 1 and d = 1, the factor is 1 - 1/8 = 0.875 and the level becomes 1
      // + 0.875 * 5 = 5.375. Beyond v = 1 d stays 0 and the level is untouched.
      if (d > 0.0f) {
        // Farther below the edge, coarser: half-way to the top level at
        // d = 1/3, seven eighths at d = 1.
        const float top = static_cast<float>(image->topLevel);
        *level = *level + (1.0f - PortableExp2(-3.0f * d)) * (top - *level);
        return kFoldLevelRaised | kFoldOutside;
      }
      return kFoldOutside;
    }
    case kEdgeClamp:
      *u = Clamp01(*u);
      *v = Clamp01(*v);
      return kFoldOutside;
    case kEdgeTileU:
      *u = *u - FloorForFold(*u);
      *v = Clamp01(*v);
      return kFoldOutside;
    case kEdgeTileBoth:
    case kEdgeTileBothAlt:
      *u = *u - FloorForFold(*u);
      *v = *v - FloorForFold(*v);
      return kFoldOutside;
    case kEdgeOverPoles: {
      // Every odd period of v lies beyond a pole: the row runs back and the
      // longitude is half a turn away.
      const float k = FloorForFold(*v);
      *v = *v - k;
      // fmod keeps the sign of k, so an odd negative period gives -1; comparing with 0 catches
      // both signs. For v = 1.2, k is 1, v runs back from 0.2 to 0.8 and u = 0.1 moves to 0.6. u
      // is folded only afterwards, because the half turn can push it past 1.
      if (std::fmod(k, 2.0f) != 0.0f) {
        *v = static_cast<float>(1.0 - static_cast<double>(*v));
        *u = static_cast<float>(static_cast<double>(*u) + 0.5);
      }
      *u = *u - FloorForFold(*u);
      return kFoldOutside;
    }
    // Returns 0 with the coordinates untouched, even when they lie outside, so a result of 0 does
    // not prove that they are within 0..1.
    default:
      return 0;
  }
}
