#include "render/source_prep.h"

#include <algorithm>
#include <cstring>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/memory.h"
#include "frame/parameter_record.h"
#include "frame/plugin_main.h"
#include "nets/poly_net.h"
#include "projection/input_projections.h"
#include "projection/lazy_tables.h"
#include "projection/output_ids.h"
#include "render/kernels.h"
#include "render/mipmap.h"
#include "render/tiled_image.h"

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

TiledImage* FaceImage(EngineState* engine, int32_t face) { return &engine->images[kFirstFaceImage + face]; }

int32_t KernelKind() { return gParams->dehalo != 0 ? kKernelGaussian : kKernelLanczos; }

// The six faces hold this layout at this size.
bool FacesAreCut(EngineState* engine, int32_t tag, int32_t width, int32_t height) {
  for (int32_t face = 0; face < kCubeFaceCount; ++face) {
    const TiledImage* image = FaceImage(engine, face);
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

bool SplitLayout(EngineState* engine, const FaceLayout& layout) {
  const TiledImage* source = &engine->images[kSourceImage];
  if (!ImageHasTiles(source)) return false;
  // Step 1: nothing to do when the faces are cut already. The remainder
  // columns and rows of a source not divisible by the layout are ignored.
  const int32_t w = source->levelWidth[0] / layout.columns;
  const int32_t h = source->levelHeight[0] / layout.rows;
  if (FacesAreCut(engine, layout.tag, w, h)) return true;
  // Step 2.
  if (!CreateFaceImages(engine, w, h, layout.tag)) return false;
  // Step 3: each face from its cell, then its pyramid.
  for (int32_t face : layout.cutOrder) {
    TiledImage* image = FaceImage(engine, face);
    CopyLevel0Rect(source, layout.cell[face][0] * w, layout.cell[face][1] * h, image);
    image->mipState = kMipLevel0Loaded;
    BuildMipmaps(image);
  }
  return true;
}

}  // namespace

bool CreateFaceImages(EngineState* engine, int32_t width, int32_t height, int32_t tag) {
  const int32_t type = engine->images[kSourceImage].pixelType;
  for (int32_t face = 0; face < kCubeFaceCount; ++face) {
    TiledImage* image = FaceImage(engine, face);
    // ImageCreate gives back the tiles of an earlier layout first.
    if (!ImageCreate(image, width, height, type, kWrapClamp, false)) {
      ReleaseFaceImages(engine);
      return false;
    }
    image->contentState = tag;
    image->edgeMode = kEdgeClamp;
    BuildKernelTable(&image->kernel, KernelKind());
  }
  return true;
}

bool SplitHorizontalCross(EngineState* engine) { return SplitLayout(engine, kHorizontalCross); }
bool SplitVerticalCross(EngineState* engine) { return SplitLayout(engine, kVerticalCross); }
bool SplitSixFrameStrip(EngineState* engine) { return SplitLayout(engine, kSixFrameStrip); }

void ReleaseFaceImages(EngineState* engine) {
  for (int32_t face = 0; face < kCubeFaceCount; ++face) ImageRelease(FaceImage(engine, face));
}

void BuildInputPolyhedron(EngineState* engine, int32_t input) {
  // The page of the model takes the source's proportions.
  const VRect& r = engine->imageRect;
  const float aspect = static_cast<float>(r.bottom - r.top) / static_cast<float>(r.right - r.left);
  // A model left from an earlier render is rebuilt in place.
  if (engine->polyModel == nullptr) {
    engine->polyModel = static_cast<PolyNet*>(
        AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &engine->polyModelHandle, HostBufferProcs()));
    if (engine->polyModel == nullptr) return;
  } else {
    FreeNetArrays(engine->polyModel, HostBufferProcs());
  }
  PolyNet* net = engine->polyModel;
  InitNet(net);
  SetNetParams(net, aspect, 0.0f);
  ShapeDescriptor shape;
  GetShapeDescriptor(kOutputSoccerBall, &shape);
  BuildNet(net, shape.shapeId, 6, 0, 0.0, 0, HostBufferProcs(), 1);
}

bool PrepareSource(EngineState* engine) {
  TiledImage* source = &engine->images[kSourceImage];
  const InputRow& input = InputRowOf(gParams->input);
  // The cell row buffer and the source's kernel.
  EnsureCellRowBuffer(engine);
  BuildKernelTable(&source->kernel, KernelKind());
  // The cube layouts are read from their six faces.
  bool ok = true;
  switch (input.faces) {
    case kInputFacesHorizontalCross:
      ok = SplitHorizontalCross(engine);
      break;
    case kInputFacesVerticalCross:
      ok = SplitVerticalCross(engine);
      break;
    case kInputFacesSixFrameStrip:
      ok = SplitSixFrameStrip(engine);
      break;
    case kInputFacesNone:
      ReleaseFaceImages(engine);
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
  if (input.table == kInputTableSoccerNet) BuildInputPolyhedron(engine, input.id);
  // Both lazy tables are built anew on first use in this render.
  if (engine->workspace != nullptr) {
    MarkLazyTable(engine->workspace->mollweideTable);
    MarkLazyTable(engine->workspace->curveTable);
  }
  engine->importRow = 0;
  engine->sourcePrepared = 1;
  return ok;
}
