/*
 * Keeps one small picture, engine->settingsThumbnail, in step with the settings: it is painted
 * from the preview or as a grey ramp, written to settings files as a JPEG block, and read back. A
 * read goes through a ThumbnailRead: BeginThumbnailRead clears it, the item readers fill it, and
 * EndThumbnailRead copies the result into the engine or drops it, so a load that fails halfway
 * need not disturb the engine. Both copy helpers resample, which lets pictures of other sizes pass
 * in and out.
 */
#include "frame/settings_thumbnail.h"

#include <algorithm>

#include "export/codec/jpeg_codec.h"
#include "export/codec/metadata.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/settings_file.h"
#include "platform/memory.h"
#include "render/imaging/image_copy.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/pixel_access.h"

namespace {

constexpr uint32_t kBlockHoldsJpeg = 1;

// Brings a side read from a file into 0..kThumbnailSide. The word is taken as signed, so
// 0xFFFFFFFF becomes -1 and then 0, while 5000 becomes 128. ReadRawThumbnail relies on the upper
// limit for its row buffer.
int32_t ClampSide(uint32_t stored) {
  const int32_t side = static_cast<int32_t>(stored);
  return side < 0 ? 0 : (side > kThumbnailSide ? kThumbnailSide : side);
}

TiledImage* NewPicture(EngineState* owner, int32_t width, int32_t height) {
  if (width < 1 || height < 1) return nullptr;
  return ImageNew(owner, width, height, kPixelRGBA8, kWrapClamp, false, HostBufferProcs());
}

// A picture that a read has finished becomes the one the read offers.
void OfferPicture(ThumbnailRead* read, TiledImage* picture) {
  // A stream can hold both thumbnail items, so a picture offered by the earlier one is released
  // before the pointer is replaced. From here on the read owns the new picture.
  ImageDestroy(&read->picture);
  BuildMipmaps(picture);
  read->picture = picture;
  read->loaded = true;
}

}  // namespace

bool EngineHasThumbnail(const EngineState* engine) {
  return engine != nullptr && ImageHasTiles(&engine->settingsThumbnail);
}

// ---------------------------------------------------------------------------
// Writing

int16_t WriteJpegImage(const TiledImage* image, FileHandle file, bool withHeader, int16_t quality,
                       uint32_t iccLength, const uint8_t* iccData, IptcInfo* iptc, MetaBlock* exif) {
  // These refusals come before anything is built or written, even with the header;
  // WriteThumbnailBlock depends on that when it writes an empty block instead.
  if (image == nullptr) return kJpegWriteNoImage;
  if (!ImageHasTiles(image)) return kJpegWriteNoTiles;
  if (image->allocator == nullptr) return kJpegWriteNoAllocator;
  if (iptc != nullptr) BuildPhotoshopResourceBlock(iptc, true, false);
  if (exif != nullptr) BuildExifBlock(exif, true, false);
  const int32_t width = std::max(kJpegMinSide, image->levelWidth[0]);
  const int32_t height = std::max(kJpegMinSide, image->levelHeight[0]);
  // Widened before multiplying: 50,000 x 50,000 pixels alone exceed a signed 32-bit number. A
  // capacity that large leaves buffer null and takes the same path as a failed encode.
  const int64_t capacity = static_cast<int64_t>(width) * height * kJpegBufferBytesPerPixel;
  int64_t handle = -1;
  uint8_t* buffer =
      capacity <= INT32_MAX ? static_cast<uint8_t*>(AllocBlock(static_cast<int32_t>(capacity), &handle,
                                                                image->allocator))
                            : nullptr;
  uint64_t length = 0;
  VRect rect;
  MakeVRect(&rect, 0, 0, image->levelWidth[0], image->levelHeight[0]);
  const bool encoded = buffer != nullptr &&
                       CompressImageToJpeg(image, rect, buffer, static_cast<uint64_t>(capacity), quality, &length,
                                           iccLength, iccData, iptc, exif) == kJpegOk;
  if (!encoded) {
    FreeBlock(&buffer, &handle, image->allocator);
    // With header the result is the status of writing the zero word, so a failed encode can still
    // return kFileOk.
    return withHeader ? WriteBE32(0, file) : kJpegWriteFailed;
  }
  int16_t status = kFileOk;
  if (withHeader) {
    for (uint32_t word : {kBlockHoldsJpeg, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                          static_cast<uint32_t>(length)}) {
      if (WriteBE32(word, file) != kFileOk) status = kFileWriteFailed;
    }
  }
  uint32_t count = static_cast<uint32_t>(length);
  if (FileWriteBlock(file, &count, buffer) != kFileOk) status = kFileWriteFailed;
  FreeBlock(&buffer, &handle, image->allocator);
  return status;
}

int16_t WriteThumbnailBlock(EngineState* engine, FileHandle file, bool withThumbnail) {
  if (!withThumbnail || !EngineHasThumbnail(engine)) return WriteBE32(0, file);
  TiledImage* picture = NewPicture(engine, kThumbnailSide, kThumbnailSide);
  if (picture == nullptr) return WriteBE32(0, file);
  CopyThumbnailOut(engine, picture);
  // With header a failed encode has already written its zero word, so just the three early
  // refusals need one here. A second zero word would shift the items that follow by four bytes.
  int16_t status = WriteJpegImage(picture, file, true, kThumbnailQuality, 0, nullptr, nullptr, nullptr);
  // A picture the writer refuses (one without the host's allocator) leaves
  // the empty block in its place.
  if (status == kJpegWriteNoImage || status == kJpegWriteNoTiles || status == kJpegWriteNoAllocator)
    status = WriteBE32(0, file);
  ImageDestroy(&picture);
  return status;
}

int16_t WriteEmptyRawThumbnail(FileHandle file) { return WriteBE32(0, file); }

// ---------------------------------------------------------------------------
// Reading

void BeginThumbnailRead(ThumbnailRead* read) {
  // Must run before the item readers: OfferPicture releases whatever read->picture points to, so
  // the pointer has to start out null.
  read->picture = nullptr;
  read->sizeRead = false;
  read->width = read->height = 0;
  read->loaded = false;
}

int16_t ReadRawThumbnail(EngineState* engine, FileHandle file, ThumbnailRead* read) {
  read->loaded = false;
  // Set before the first read, so an empty slot still counts as a size of 0 x 0, which
  // EndThumbnailRead can pass on.
  read->sizeRead = true;
  read->width = read->height = 0;
  uint32_t flag = 0, size = 0, unused = 0;
  int16_t status = ReadBE32(&flag, file);
  if (status != kFileOk || flag == 0) return status;
  if ((status = ReadBE32(&size, file)) != kFileOk || (status = ReadBE32(&unused, file)) != kFileOk) return status;
  const int32_t side = ClampSide(size);
  read->width = read->height = side;
  TiledImage* picture = EngineHasThumbnail(engine) ? NewPicture(engine, side, side) : nullptr;
  // The pixels must be consumed even with nowhere to put them. For a side of 64 the row loop also
  // takes 64 * 64 * 3 = 12,288 bytes, so both paths end at the next item.
  if (picture == nullptr) return SkipBytes(kRawThumbnailSkip, file);
  uint8_t row[kThumbnailSide * 3];
  for (int32_t y = 0; y < side && status == kFileOk; ++y) {
    // Set again for each row because the read call reports through it how many bytes it got; a
    // short row counts as a failed read.
    uint32_t count = static_cast<uint32_t>(side) * 3;
    status = FileReadBlock(file, &count, row);
    if (status == kFileOk && count != static_cast<uint32_t>(side) * 3) status = kFileReadFailed;
    for (int32_t x = 0; x < side && status == kFileOk; ++x)
      ImageSetRGBA8(x, y, picture, 0, row[3 * x], row[3 * x + 1], row[3 * x + 2], 255);
  }
  if (status == kFileOk) {
    OfferPicture(read, picture);
  } else {
    ImageDestroy(&picture);
  }
  return status;
}

// Reads four words, then either passes over the data or decodes it into a new picture. A bad JPEG
// costs the thumbnail and not the load: the status stays kFileOk once the stream's bytes are
// consumed, so the items behind it can be read.
int16_t ReadThumbnailBlock(EngineState* engine, FileHandle file, ThumbnailRead* read) {
  read->sizeRead = true;
  read->width = read->height = 0;
  uint32_t flag = 0, width = 0, height = 0, length = 0;
  int16_t status = ReadBE32(&flag, file);
  if (status != kFileOk || flag == 0) return status;
  if ((status = ReadBE32(&width, file)) != kFileOk || (status = ReadBE32(&height, file)) != kFileOk ||
      (status = ReadBE32(&length, file)) != kFileOk)
    return status;
  read->width = ClampSide(width);
  read->height = ClampSide(height);
  int64_t handle = -1;
  uint8_t* buffer = nullptr;
  // Flag 0 has already returned and the comparison is signed, so 1 and words from 0x80000000 up go
  // on as JPEG while 2 is skipped. The length test keeps the read inside the fixed buffer.
  if (static_cast<int32_t>(flag) <= static_cast<int32_t>(kBlockHoldsJpeg) && EngineHasThumbnail(engine) &&
      length <= kThumbnailJpegCapacity) {
    buffer = static_cast<uint8_t*>(AllocBlock(static_cast<int32_t>(kThumbnailJpegCapacity), &handle, nullptr));
  }
  if (buffer == nullptr) {
    // Another kind of block, a stream too long for the buffer, or no
    // thumbnail to load into: the data is passed over. A length beyond any
    // file fails as a file that ends early does.
    if (length > static_cast<uint32_t>(INT32_MAX)) return kFileReadFailed;
    return SkipBytes(static_cast<int32_t>(length), file);
  }
  uint32_t count = length;
  status = FileReadBlock(file, &count, buffer);
  if (status == kFileOk && count != length) status = kFileReadFailed;
  // A width or height of 0 gives no picture, yet the stream has been read by now, so the file
  // position is right for the next item.
  TiledImage* picture =
      status == kFileOk ? NewPicture(engine, read->width, read->height) : nullptr;
  if (picture != nullptr) {
    // Opaque black where a smaller stream leaves pixels unwritten.
    for (int32_t y = 0; y < read->height; ++y)
      for (int32_t x = 0; x < read->width; ++x) ImageSetRGBA8(x, y, picture, 0, 0, 0, 0, 255);
    VRect rect;
    MakeVRect(&rect, 0, 0, read->width, read->height);
    if (DecompressJpegToImage(picture, rect, buffer, length) == kJpegOk) {
      OfferPicture(read, picture);
    } else {
      // Nothing of a stream that does not decode is shown.
      ImageDestroy(&picture);
    }
  }
  FreeBlock(&buffer, &handle, nullptr);
  return status;
}

// Call it after a failed read too, since the picture is released here. Sizes are passed on even
// without a picture: an empty block sets them to 0, which makes MakeThumbnailPicture return null.
void EndThumbnailRead(EngineState* engine, ThumbnailRead* read, bool commit) {
  if (commit && engine != nullptr) {
    if (read->picture != nullptr) CopyThumbnailIn(engine, read->picture);
    if (read->sizeRead) {
      engine->thumbWidth = read->width;
      engine->thumbHeight = read->height;
    }
  }
  ImageDestroy(&read->picture);
}

// ---------------------------------------------------------------------------
// The picture itself

void FillThumbnailPlaceholder(EngineState* engine) {
  if (!EngineHasThumbnail(engine)) return;
  TiledImage* thumbnail = &engine->settingsThumbnail;
  for (int32_t y = 0; y < thumbnail->levelHeight[0]; ++y) {
    // For 128 rows this runs from 255 down to 255 - 127 = 128; the max matters for a picture of
    // more than 256 rows.
    const uint32_t grey = static_cast<uint32_t>(std::max(0, 255 - y));
    for (int32_t x = 0; x < thumbnail->levelWidth[0]; ++x) ImageSetRGBA8(x, y, thumbnail, 0, grey, grey, grey, 255);
  }
  BuildMipmaps(thumbnail);
}

void CopyThumbnailOut(const EngineState* engine, TiledImage* image) {
  if (EngineHasThumbnail(engine)) CopyImage(&engine->settingsThumbnail, image);
}

void CopyThumbnailIn(EngineState* engine, const TiledImage* image) {
  if (EngineHasThumbnail(engine) && image != nullptr && ImageHasTiles(image))
    CopyImage(image, &engine->settingsThumbnail);
}

void PreviewBufferPixel(const EngineState* engine, int32_t x, int32_t y, float rgba[4]) {
  if (engine->previewBuffer == nullptr || engine->previewWidth < 1 || engine->previewHeight < 1) return;
  x = std::clamp(x, 0, engine->previewWidth - 1);
  y = std::clamp(y, 0, engine->previewHeight - 1);
  // The planes lie one after another, previewPlaneSize bytes apart. In a 300 x 200 preview, pixel
  // (10, 2) is at 2 * 300 + 10 = 610, and its green value one plane further on.
  const int64_t at = static_cast<int64_t>(y) * engine->previewWidth + x;
  const int64_t plane = engine->previewPlaneSize;
  const uint8_t* p = engine->previewBuffer;
  if (engine->previewPlanes >= 3) {
    rgba[0] = static_cast<float>(p[at]) / 255.0f;
    rgba[1] = static_cast<float>(p[plane + at]) / 255.0f;
    rgba[2] = static_cast<float>(p[2 * plane + at]) / 255.0f;
  } else {
    rgba[0] = rgba[1] = rgba[2] = static_cast<float>(p[at]) / 255.0f;
  }
  rgba[3] = 1.0f;
}

void ThumbnailFromPreview(EngineState* engine) {
  if (!EngineHasThumbnail(engine) || !HasAdvanceState()) return;
  FillThumbnailPlaceholder(engine);
  // Without a preview the placeholder stays.
  if (engine->previewBuffer == nullptr) return;
  const int32_t w = engine->previewArea.right - engine->previewArea.left;
  const int32_t h = engine->previewArea.bottom - engine->previewArea.top;
  // The largest centred square: for 300 x 200, side is 200, top 100 - 100 = 0 and left 150 - 100 =
  // 50, so columns 50 to 249 are taken.
  const int32_t side = std::min(w, h);
  const int32_t top = h / 2 - side / 2;
  const int32_t left = w / 2 - side / 2;
  TiledImage* picture = NewPicture(engine, side, side);
  if (picture == nullptr) return;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      float rgba[4];
      PreviewBufferPixel(engine, left + x, top + y, rgba);
      ImagePutPixelF(x, y, picture, 0, rgba);
    }
  }
  BuildMipmaps(picture);
  CopyThumbnailIn(engine, picture);
  ImageDestroy(&picture);
}

bool LoadSettingsThumbnail(const PathRecord* record, TiledImage* image, EngineState* engine, int32_t size) {
  FillThumbnailPlaceholder(engine);
  bool loaded = false;
  LoadSettingsRecord(nullptr, engine, record, kReadThumbnailOnly, &loaded);
  if (!loaded || image == nullptr) return false;
  if (!ImageCreate(image, size, size, kPixelRGBA8, kWrapClamp, false)) return false;
  CopyThumbnailOut(engine, image);
  return true;
}

// True tells that the path matched and a read was tried; neither the load's result nor loaded is
// passed on. A thumbnail that is found replaces the engine's own.
bool ReadPresetThumbnail(EngineState* engine, const PathRecord* record) {
  if (record == nullptr) return false;
  // ".k7k" anywhere in the path, in any case.
  bool preset = false;
  for (const char* p = record->path; *p != '\0' && !preset; ++p) {
    // The tests stop at the first mismatch, so nothing behind the terminator is read: for a path
    // ending in ".k", p[2] is the terminator and p[3] is not looked at.
    preset = p[0] == '.' && (p[1] == 'k' || p[1] == 'K') && p[2] == '7' && (p[3] == 'k' || p[3] == 'K');
  }
  if (!preset) return false;
  bool loaded = false;
  LoadSettingsRecord(nullptr, engine, record, kReadThumbnailOnly, &loaded);
  return true;
}

TiledImage* MakeThumbnailPicture(EngineState* engine, int32_t width, int32_t height) {
  // These sizes come from the last committed read, not from the picture itself. A 0 keeps the
  // placeholder from being handed out as a real thumbnail.
  if (!EngineHasThumbnail(engine) || engine->thumbWidth == 0 || engine->thumbHeight == 0) return nullptr;
  TiledImage* picture = NewPicture(engine, width, height);
  if (picture != nullptr) CopyThumbnailOut(engine, picture);
  return picture;
}
