// All JPEG data of the system: the encoder writes a TiledImage as a baseline
// RGB JPEG into the caller's memory with the system's own quantisation
// tables and a fixed sequence of head markers (the maker's comment, EXIF in
// APP1, an ICC profile in APP2, IPTC in APP13); the decoder reads a JPEG
// held in memory into an 8-bit image. Both run on libjpeg; any error of the
// library ends that one encode or decode with kJpegFailed.
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

struct TiledImage;
struct MetaBlock;
struct IptcInfo;

constexpr int16_t kJpegOk = 0;
constexpr int16_t kJpegNoImage = 1;  // the image is missing or has no pixels
constexpr int16_t kJpegFailed = 2;   // the library stopped, the stream does not fit, or no usable buffer or image type

// Pictures narrower or lower than this are encoded at this size, the extra
// columns and rows repeating the image's edge.
constexpr int32_t kJpegMinSide = 16;
// Output bytes a caller allows per pixel of the (at least 16 x 16) picture;
// no encoding of this system comes near it.
constexpr int32_t kJpegBufferBytesPerPixel = 6;

// Encodes rect's width x height pixels (each at least 16) read from the
// image's top-left corner at level 0, positions clamped to the image, each
// of red, green and blue clamped to 0..1 and stored as trunc(v x 255).
// Quality 0..99 (clamped) picks the tables and sampling by its tens. The
// blocks are written when given and built (their buffer set); the profile
// when iccData is given. *outLength receives the stream's length, 0 unless
// kJpegOk. A stream that would pass capacity fails.
int16_t CompressImageToJpeg(const TiledImage* image, VRect rect, uint8_t* outBuffer, uint64_t capacity,
                            int16_t quality, uint64_t* outLength, uint32_t iccLength, const uint8_t* iccData,
                            const IptcInfo* app13, const MetaBlock* app1);

// Decodes the stream in buffer (size bytes; it ends at its own end marker)
// into an RGBA8 or grey8 image from the top-left corner: colour into grey
// as (77 R + 150 G + 28 B) >> 8, grey into colour as an opaque grey. A
// stream wider or higher than rect's size or the image fails before any
// pixel is written; after a failure the image may hold the rows decoded
// so far.
int16_t DecompressJpegToImage(TiledImage* image, VRect rect, const uint8_t* buffer, uint64_t size);
