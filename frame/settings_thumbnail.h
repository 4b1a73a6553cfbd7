// The settings thumbnail: the engine's 128 x 128 picture of what the current
// settings produce, made from the preview, shown as a grey placeholder while
// none is known, and kept in settings files (presets and memory dots) as a
// JPEG block, so that the preset dialog, the memory-dot buttons and the
// gallery can show what a preset does. Also the JPEG file writer that the
// exports share. Host thread only.
#pragma once

#include <cstdint>

#include "frame/file_io.h"

struct EngineState;
struct IptcInfo;
struct MetaBlock;
struct TiledImage;

constexpr int32_t kThumbnailQuality = 80;

// Results of WriteJpegImage besides the file layer's codes of the data write.
constexpr int16_t kJpegWriteNoImage = 1;
constexpr int16_t kJpegWriteNoTiles = 2;
constexpr int16_t kJpegWriteNoAllocator = 3;
constexpr int16_t kJpegWriteFailed = 4;  // no output buffer, or the encoder failed

// Encodes the image as JPEG in memory and writes it to the open file: with
// header as a thumbnail block (words 1, width, height and length, each side
// at least 16, then the stream), without header as the bare stream (a .jpg
// file). The IPTC and EXIF blocks, when given, are built with their headers
// first and stay built (the caller frees them). With header, a picture that
// cannot be encoded leaves the empty block (the word 0) so that the settings
// stream stays whole; without header nothing is written then and the result
// says why. Otherwise the status of the writes (0 or -20).
int16_t WriteJpegImage(const TiledImage* image, FileHandle file, bool withHeader, int16_t quality,
                       uint32_t iccLength, const uint8_t* iccData, IptcInfo* iptc, MetaBlock* exif);

// Item 85 of the settings stream: the settings thumbnail as a 128 x 128 JPEG
// block at quality 80 when withThumbnail and the engine has one, else the
// empty block. 0 or -20.
int16_t WriteThumbnailBlock(EngineState* engine, FileHandle file, bool withThumbnail);

// Item 66, the raw slot of older files, always written empty.
int16_t WriteEmptyRawThumbnail(FileHandle file);

// What the thumbnail items of one settings read found. It reaches the
// engine only when the whole stream has been read.
struct ThumbnailRead {
  TiledImage* picture;  // the decoded picture, null when none
  bool sizeRead;        // a thumbnail item was read: width and height hold its size
  int32_t width, height;
  bool loaded;
};

void BeginThumbnailRead(ThumbnailRead* read);
// Item 66: a flag, the side of a square RGB picture (clamped to 0..128), an
// unused word and the rows of pixels. Without an engine thumbnail, or for a
// side of 0, the 12,288 bytes of a 64 x 64 slot are skipped.
int16_t ReadRawThumbnail(EngineState* engine, FileHandle file, ThumbnailRead* read);
// Item 85: a flag, width and height (clamped to 0..128), the JPEG's length
// and the JPEG. A stream that does not decode into the block's size loads
// nothing. Blocks of another kind, and streams longer than 49,152 bytes, are
// skipped by their length. -19 when the file ends inside the block.
int16_t ReadThumbnailBlock(EngineState* engine, FileHandle file, ThumbnailRead* read);
// With commit, the picture becomes the settings thumbnail and the sizes the
// engine's thumbWidth and thumbHeight; the picture is released either way.
void EndThumbnailRead(EngineState* engine, ThumbnailRead* read, bool commit);

// Whether the engine's settings thumbnail has pixels.
bool EngineHasThumbnail(const EngineState* engine);

// Row y of the thumbnail becomes grey 255 - y, opaque.
void FillThumbnailPlaceholder(EngineState* engine);
// The thumbnail into image, resampled to image's size.
void CopyThumbnailOut(const EngineState* engine, TiledImage* image);
// image into the thumbnail, resampled to 128 x 128.
void CopyThumbnailIn(EngineState* engine, const TiledImage* image);

// The thumbnail from the centred square of the preview buffer (the
// placeholder when there is no preview to take); nothing without an engine
// thumbnail or a host without advanceState.
void ThumbnailFromPreview(EngineState* engine);
// Pixel (x, y) of the preview buffer, clamped to it, as opaque 0..1 RGBA
// (grey for fewer than three planes); rgba unchanged without a buffer.
void PreviewBufferPixel(const EngineState* engine, int32_t x, int32_t y, float rgba[4]);

// The placeholder, then only the thumbnail of the settings file into the
// settings thumbnail, and from there into image made size x size. False
// when the file holds no thumbnail or image cannot be made.
bool LoadSettingsThumbnail(const PathRecord* record, TiledImage* image, EngineState* engine, int32_t size);

// The thumbnail the preset Open dialog shows beside a file (after drawing
// the placeholder): for a path that contains ".k7k" in any case, that file's
// thumbnail is read. True when the file was read (the dialog then draws the
// thumbnail again; a file without one leaves nothing to draw).
bool ReadPresetThumbnail(EngineState* engine, const PathRecord* record);

// The thumbnail resampled to width x height for drawing into a window, as a
// new image (ImageDestroy frees it); null when there is nothing to draw: no
// thumbnail, none read (thumbWidth or thumbHeight 0) or an empty size.
TiledImage* MakeThumbnailPicture(EngineState* engine, int32_t width, int32_t height);
