#include "frame/source_import.h"

#include <algorithm>
#include <cstring>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/preview_area.h"
#include "projection/input_projections.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/tiled_image.h"
#include "render/source_prep.h"

namespace {

constexpr int16_t kHostCancel = -128;

// What one advanceState delivered: the in rect as the host left it, the data
// and its layout.
struct HostBand {
  VRect rect;
  const uint8_t* data;
  int32_t rowBytes;
  int32_t samplesPerPixel;  // inHiPlane - inLoPlane + 1
  int32_t alphaSample;      // index of the transparency sample, -1 none
};

template <typename Sample>
const Sample* BandPixel(const HostBand& band, int32_t row, int32_t column) {
  const uint8_t* line = band.data + static_cast<int64_t>(row) * band.rowBytes;
  return reinterpret_cast<const Sample*>(line) + static_cast<int64_t>(column) * band.samplesPerPixel;
}

// One tile pixel from host samples: grey is expanded to RGB, alpha is full
// unless the host image has editable transparency.
void StorePixel8(uint32_t* out, const uint8_t* s, const HostBand& band, bool grey) {
  const uint32_t r = s[0];
  const uint32_t g = grey ? s[0] : s[1];
  const uint32_t b = grey ? s[0] : s[2];
  const uint32_t a = band.alphaSample >= 0 ? s[band.alphaSample] : 255u;
  *out = r << 24 | g << 16 | b << 8 | a;
}

void StorePixel16(uint16_t* out, const uint16_t* s, const HostBand& band, bool grey) {
  out[0] = s[0];
  out[1] = grey ? s[0] : s[1];
  out[2] = grey ? s[0] : s[2];
  out[3] = band.alphaSample >= 0 ? s[band.alphaSample] : 32768;
}

void StorePixelF(float* out, const float* s, const HostBand& band, bool grey) {
  out[0] = s[0];
  out[1] = grey ? s[0] : s[1];
  out[2] = grey ? s[0] : s[2];
  out[3] = band.alphaSample >= 0 ? s[band.alphaSample] : 1.0f;
}

// Copies the delivered band into tile t. Only the columns and rows that the
// host delivered and that lie inside the image are read; the rest of the
// tile (the columns past the image's right edge, or what a host left out)
// repeats the last copied column and row.
template <typename Sample, typename Store>
void CopyBandToTile(TiledImage* image, int32_t t, const HostBand& hostBand, int32_t copyColumns, int32_t copyRows,
                    int32_t offsetX, int32_t offsetY, int32_t tileWordsPerPixel, Store store) {
  // A local copy: the stores into the tile could alias the band's fields.
  const HostBand band = hostBand;
  ImageTile& tile = image->tiles[t];
  const bool grey = band.samplesPerPixel < 3;
  for (int32_t row = 0; row < tile.rows; ++row) {
    const int32_t sourceRow = std::min(row, copyRows - 1) + offsetY;
    auto* out = static_cast<Sample*>(tile.pixels) + static_cast<int64_t>(row) * kTileSide * tileWordsPerPixel;
    const auto* in = BandPixel<typename Store::SampleType>(band, sourceRow, offsetX);
    int32_t column = 0;
    for (; column < copyColumns; ++column, in += band.samplesPerPixel, out += tileWordsPerPixel)
      store(out, in, band, grey);
    const auto* last = in - band.samplesPerPixel;
    for (; column < kTileSide; ++column, out += tileWordsPerPixel) store(out, last, band, grey);
  }
}

struct Store8 {
  using SampleType = uint8_t;
  void operator()(uint32_t* out, const uint8_t* s, const HostBand& band, bool grey) const {
    StorePixel8(out, s, band, grey);
  }
};
struct Store16 {
  using SampleType = uint16_t;
  void operator()(uint16_t* out, const uint16_t* s, const HostBand& band, bool grey) const {
    StorePixel16(out, s, band, grey);
  }
};
struct StoreF {
  using SampleType = float;
  void operator()(float* out, const float* s, const HostBand& band, bool grey) const {
    StorePixelF(out, s, band, grey);
  }
};

// The host's current input into tile t, whose request was `requested`.
// False when the host delivered no usable pixels for it.
bool CopyHostBandToTile(TiledImage* image, int32_t t, VRect requested) {
  HostBand band;
  band.rect = GetInRect();
  band.data = static_cast<const uint8_t*>(HostInData());
  band.rowBytes = HostInRowBytes();
  band.samplesPerPixel = HostInHiPlane() - HostInLoPlane() + 1;
  band.alphaSample = -1;
  if (HasEditableTransparency() && HostInLayerPlanes() < band.samplesPerPixel) {
    band.alphaSample = HostInLayerPlanes();
  }
  if (band.data == nullptr || band.samplesPerPixel < 1) return false;
  // The delivered rect must hold the request's top-left corner.
  const int32_t offsetX = requested.left - band.rect.left;
  const int32_t offsetY = requested.top - band.rect.top;
  if (offsetX < 0 || offsetY < 0) return false;
  // What to read: the delivered part of the request inside the image.
  const ImageTile& tile = image->tiles[t];
  const int32_t imageColumns = image->levelWidth[0] - tile.left;
  const int32_t copyColumns = std::min({kTileSide, band.rect.right - requested.left, imageColumns});
  const int32_t copyRows = std::min(tile.rows, band.rect.bottom - requested.top);
  if (copyColumns < 1 || copyRows < 1 || tile.pixels == nullptr) return false;
  // The pixels, by the source's type.
  switch (image->pixelType) {
    case kPixelRGBA8:
      CopyBandToTile<uint32_t>(image, t, band, copyColumns, copyRows, offsetX, offsetY, 1, Store8{});
      return true;
    case kPixelRGBA16:
      CopyBandToTile<uint16_t>(image, t, band, copyColumns, copyRows, offsetX, offsetY, 4, Store16{});
      return true;
    case kPixelRGBAF:
      CopyBandToTile<float>(image, t, band, copyColumns, copyRows, offsetX, offsetY, 4, StoreF{});
      return true;
    default:
      return false;
  }
}

// The host's depth decides the source's pixel type; an image of another
// type cannot take the host's samples.
bool TypeMatchesHost(const TiledImage* image) { return image->pixelType == SourcePixelType(); }

}  // namespace

int32_t SourcePixelType() {
  if (Is32BitImage()) return kPixelRGBAF;
  if (Is16BitImage()) return kPixelRGBA16;
  return kPixelRGBA8;
}

bool ReadHostSource(TiledImage* image) {
  if (image == nullptr) return true;
  EngineState* engine = gEngine;
  // Keep the host state; the whole filter rect at zoom 1.
  HostState state;
  SaveHostState(&state, engine);
  gParams->panX = 0;
  gParams->panY = 0;
  SetRenderArea(engine, GetFilterRect(), 1);
  bool ok = ImageHasTiles(image) && TypeMatchesHost(image);
  if (!ok) SetHostResult(kImportNoPixels);
  // One request per tile of level 0, row by row from the top-left.
  for (int32_t t = image->firstTile[0]; ok && t <= image->lastTile[0]; ++t) {
    SetHostRects(ImageTileRect(image, t));
    RequestMinimalOutRect();
    RequestMinimalMaskRect();
    const VRect requested = GetInRect();
    AdvanceHostState();
    if (HostResult() != 0) {
      ok = false;
    } else if (!CopyHostBandToTile(image, t, requested)) {
      SetHostResult(kImportNoPixels);
      ok = false;
    }
  }
  if (!ok) {
    gStatusCode = kStatusImportFailed;
    RestoreHostState(&state, engine);
    return false;
  }
  // Level 0 is loaded; the host state and the preview area as before.
  image->mipState = kMipLevel0Loaded;
  RestoreHostState(&state, engine);
  SetupPreviewArea(engine, gParams->zoomDivisor);
  return true;
}

bool ImportSourceImage(EngineState* engine) {
  TiledImage* source = &engine->images[kSourceImage];
  if (!ReadHostSource(source) && HostResult() != kHostCancel) return false;
  // The input's modes and the pyramid; the source is imported.
  const int32_t input = gParams->input;
  source->wrapMode = InputRowOf(input).wrapMode;
  source->edgeMode = InputRowOf(input).edgeMode;
  BuildMipmaps(source);
  gParams->sourceImported = 1;
  SetupPreviewArea(engine, gParams->zoomDivisor);
  return true;
}

TiledImage* OutputFrameImage() {
  if (gParams->outputMode == kOutputModeExport && gEngine->workspace != nullptr &&
      gEngine->workspace->targetImage != nullptr) {
    return gEngine->workspace->targetImage;
  }
  return &gEngine->images[kSourceImage];
}
