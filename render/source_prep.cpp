#include "render/source_prep.h"

#include <algorithm>
#include <cstring>

#include "nets/poly_net.h"
#include "projection/net_catalogue.h"
#include "platform/memory.h"
#include "projection/input_projections.h"
#include "projection/lazy_tables.h"
#include "projection/output_ids.h"
#include "render/imaging/kernels.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/tiled_image.h"
#include "render/render_settings.h"

namespace {

// Cells of the six faces in a layout (column, row), counted from the
// top-left, for faces 0 to 5, and the order the faces are cut in.
struct FaceLayout {
  int32_t tag;
  int32_t columns, rows;
  int32_t cell[kCubeFaceCount][2];
  int32_t cutOrder[kCubeFaceCount];
};

constexpr FaceLayout kHorizontalCross = {
    kFacesHorizontalCross, 4, 3, {{3, 1}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}}, {5, 2, 4, 1, 3, 0}};
constexpr FaceLayout kVerticalCross = {
    kFacesVerticalCross, 3, 4, {{1, 3}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}}, {5, 2, 4, 1, 3, 0}};
constexpr FaceLayout kSixFrameStrip = {
    kFacesSixFrameStrip, 6, 1, {{5, 0}, {0, 0}, {3, 0}, {4, 0}, {1, 0}, {2, 0}}, {1, 4, 5, 2, 3, 0}};

TiledImage* FaceImage(const RenderSettings& settings, int32_t face) { return &settings.faceImages[face]; }

int32_t KernelKind(const RenderSettings& settings) { return settings.dehalo != 0 ? kKernelGaussian : kKernelLanczos; }

// The six faces hold this layout at this size.
bool FacesAreCut(const RenderSettings& settings, int32_t tag, int32_t width, int32_t height) {
  for (int32_t face = 0; face < kCubeFaceCount; ++face) {
    const TiledImage* image = FaceImage(settings, face);
    if (image->contentState != tag || !ImageHasTiles(image) || image->levelWidth[0] != width ||
        image->levelHeight[0] != height) {
      return false;
    }
  }
  return true;
}

// Level 0 of the rect of `from` starting at (left, top), to the origin of
// `to`, which has the same pixel type and the rect's size.
void CopyLevel0Rect(const TiledImage* from, int32_t left, int32_t top, TiledImage* to) {
  const int32_t bytes = from->bytesPerPixel;
  const int32_t width = to->levelWidth[0];
  const int32_t height = to->levelHeight[0];
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width;) {
      // One run within a tile of the source and of the target.
      const int32_t sx = left + x, sy = top + y;
      const int32_t run = std::min({width - x, kTileSide - (sx & kTileMask), kTileSide - (x & kTileMask)});
      const ImageTile& st = from->tiles[from->firstTile[0] + (sy >> kTileShift) * from->tilesPerRow[0] +
                                        (sx >> kTileShift)];
      const ImageTile& dt = to->tiles[to->firstTile[0] + (y >> kTileShift) * to->tilesPerRow[0] + (x >> kTileShift)];
      const uint8_t* src = static_cast<const uint8_t*>(st.pixels) +
                           (static_cast<int64_t>(sy & kTileMask) * kTileSide + (sx & kTileMask)) * bytes;
      uint8_t* dst = static_cast<uint8_t*>(dt.pixels) +
                     (static_cast<int64_t>(y & kTileMask) * kTileSide + (x & kTileMask)) * bytes;
      std::memcpy(dst, src, static_cast<size_t>(run) * bytes);
      x += run;
    }
  }
}

bool SplitLayout(const RenderSettings& settings, const FaceLayout& layout) {
  const TiledImage* source = settings.view.source;
  if (!ImageHasTiles(source)) return false;
  // Nothing to do when the faces are cut already. The remainder columns and
  // rows of a source not divisible by the layout are ignored.
  const int32_t w = source->levelWidth[0] / layout.columns;
  const int32_t h = source->levelHeight[0] / layout.rows;
  if (FacesAreCut(settings, layout.tag, w, h)) return true;
  if (!CreateFaceImages(settings, w, h, layout.tag)) return false;
  // Each face from its cell, then its pyramid.
  for (int32_t face : layout.cutOrder) {
    TiledImage* image = FaceImage(settings, face);
    CopyLevel0Rect(source, layout.cell[face][0] * w, layout.cell[face][1] * h, image);
    image->mipState = kMipLevel0Loaded;
    BuildMipmaps(image);
  }
  return true;
}

}  // namespace

bool CreateFaceImages(const RenderSettings& settings, int32_t width, int32_t height, int32_t tag) {
  const int32_t type = settings.view.source->pixelType;
  for (int32_t face = 0; face < kCubeFaceCount; ++face) {
    TiledImage* image = FaceImage(settings, face);
    // ImageCreate gives back the tiles of an earlier layout first.
    if (!ImageCreate(image, width, height, type, kWrapClamp, false)) {
      ReleaseFaceImages(settings);
      return false;
    }
    image->contentState = tag;
    image->edgeMode = kEdgeClamp;
    BuildKernelTable(&image->kernel, KernelKind(settings));
  }
  return true;
}

bool SplitHorizontalCross(const RenderSettings& settings) { return SplitLayout(settings, kHorizontalCross); }
bool SplitVerticalCross(const RenderSettings& settings) { return SplitLayout(settings, kVerticalCross); }
bool SplitSixFrameStrip(const RenderSettings& settings) { return SplitLayout(settings, kSixFrameStrip); }

void ReleaseFaceImages(const RenderSettings& settings) {
  for (int32_t face = 0; face < kCubeFaceCount; ++face) ImageRelease(FaceImage(settings, face));
}

void BuildInputPolyhedron(RenderSettings& settings) {
  // The page of the model takes the source's proportions.
  const float aspect = settings.view.inHeight / settings.view.inWidth;
  BufferProcs* procs = settings.view.bufferProcs;
  // A model left from an earlier render is rebuilt in place.
  PolyNet*& model = *settings.inputNetSlot;
  if (model == nullptr) {
    model = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), settings.inputNetHandle, procs));
    if (model == nullptr) return;
  } else {
    FreeNetArrays(model, procs);
  }
  settings.view.inputNet = model;
  InitNet(model);
  SetNetParams(model, aspect, 0.0f);
  ShapeDescriptor shape;
  GetShapeDescriptor(kOutputSoccerBall, &shape);
  BuildNet(model, shape.shapeId, kNetModeSolid, kFitToPage, 0.0, procs, 1);
}

bool PrepareSource(RenderSettings& settings) {
  TiledImage* source = settings.view.source;
  const InputRow& input = InputRowOf(settings.view.inputId);
  BuildKernelTable(&source->kernel, KernelKind(settings));
  // The cube layouts are read from their six faces.
  bool ok = true;
  switch (input.faces) {
    case kInputFacesHorizontalCross:
      ok = SplitHorizontalCross(settings);
      break;
    case kInputFacesVerticalCross:
      ok = SplitVerticalCross(settings);
      break;
    case kInputFacesSixFrameStrip:
      ok = SplitSixFrameStrip(settings);
      break;
    case kInputFacesNone:
      ReleaseFaceImages(settings);
      break;
  }
  // Every pyramid rebuilt from now on resamples.
  source->resampleMips = 1;
  // The input's modes, with a new pyramid when they change.
  if (input.faces == kInputFacesNone && (source->wrapMode != input.wrapMode || source->edgeMode != input.edgeMode)) {
    source->wrapMode = input.wrapMode;
    source->edgeMode = input.edgeMode;
    BuildMipmaps(source);
  }
  if (input.table == kInputTableSoccerNet) BuildInputPolyhedron(settings);
  // Both lazy tables are built anew on first use in this render.
  if (settings.view.mollweideTable != nullptr) MarkLazyTable(settings.view.mollweideTable);
  if (settings.view.curveTable != nullptr) MarkLazyTable(settings.view.curveTable);
  return ok;
}
