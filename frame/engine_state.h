// The EngineState, the filter's engine object in the host's data handle, and
// the Workspace, the large block it allocates at every start; with the life
// cycle of the engine's memory: sizes at prepare, allocation and start-up at
// start, release after each render and teardown when the run ends.
#pragma once

#include <cstdint>

#include "frame/parameter_record.h"
#include "host/plugin_api.h"
#include "nets/poly_net.h"
#include "projection/brick_model.h"
#include "projection/mapped_point.h"
#include "projection/projection_view.h"
#include "render/imaging/tiled_image.h"

constexpr int32_t kEngineImageCount = 9;
constexpr int32_t kSourceImage = 0;
constexpr int32_t kLutImage = 1;
constexpr int32_t kFirstFaceImage = 3;

constexpr int32_t kThumbnailSide = 128;
constexpr int32_t kDotPreviewSide = 100;
constexpr int32_t kLutImageSide = 50;

constexpr int32_t kCurveTableEntries = 401;
constexpr int32_t kMollweideTableEntries = 400;
// Entry 0 of a lazy table holding this value: the table is not built.
constexpr float kLazyTableUnbuilt = 999.0f;
constexpr int32_t kDialogControlCount = 200;

// One of the two alternating undo states.
struct UndoSlot {
  SettingsSnapshot snapshot;
  uint8_t valid;
  uint8_t fileWritten;
};

struct Workspace {
  // The export job the progress window runs.
  int32_t exportJobKind;
  const PathRecord* exportTargetPath;
  uint8_t exportCancel;
  // The net of net-type output projections.
  PolyNet outputNet;
  // The image that output mode 2 renders into by default, and the one it
  // renders into now.
  TiledImage internalImage;
  TiledImage* targetImage;
  // The memory-dot hover preview (100 x 100, RGBA8).
  TiledImage* dotPreviewImage;
  // Colour counts of the brick sphere, just before its model.
  uint32_t brickColourTotals[kBrickPaletteSize];
  uint32_t brickColourVisible[kBrickPaletteSize];
  BrickModel brickModel;
  // The mirrors output's two offset tables and the spin they were drawn for.
  MirrorOffsets mirrors;
  // Lazy tables: entry 0 kLazyTableUnbuilt until built.
  float curveTable[kCurveTableEntries];
  float mollweideTable[kMollweideTableEntries];
  int32_t dotIndex;  // -1: no memory dot selected
  UndoSlot undoSlots[2];
  uint32_t controlEnables[kDialogControlCount];
  // Further dialog state.
  TiledImage* dotTileImage;
  float faceLayoutCentreX[kNetMaxFaces];
  float faceLayoutCentreY[kNetMaxFaces];
  float faceLayoutAngle[kNetMaxFaces];
  float faceLayoutScale;
};

struct EngineState {
  uint8_t showDialog;
  VRect previewArea;  // in zoomed image coordinates
  uint8_t* previewBuffer;  // planar 8-bit, null when none
  int32_t previewWidth, previewHeight;
  int32_t previewPlaneSize;
  int32_t previewBytes;
  int32_t previewPlanes;
  // The size the PreviewBuffer was allocated for (the preview size may have
  // changed since).
  int32_t previewBufferWidth, previewBufferHeight;
  Workspace* workspace;  // null when not allocated
  VRect previewControlRect;
  int32_t fitZoom;
  int32_t areaBounds[4];  // inclusive: 0, height - 1, 0, width - 1
  int32_t importRow;
  uint8_t sourcePrepared;
  VRect imageRect;  // the filter rect as taken at prepare
  int32_t maxZoom;
  int32_t cellRowBufferSize;  // bytes
  int32_t areaWidth, areaHeight;
  int32_t thumbWidth, thumbHeight;
  int32_t rowCells;  // MappedPoint records in the cell row buffer
  uint8_t firstRun;
  int64_t cellRowBufferHandle;
  int64_t workspaceHandle;
  MappedPoint* cellRowBuffer;
  TiledImage settingsThumbnail;
  TiledImage images[kEngineImageCount];
  int32_t undoSlot;  // 0 or 1
  uint8_t dialogOpen;
  uint8_t dragRightButton;
  uint8_t dragControlKey;
  int64_t polyModelHandle;
  PolyNet* polyModel;  // the model of polyhedron inputs
  int32_t netShapeOption;
  uint32_t exportLayersTotal;
  uint32_t exportLayersDone;
};

// Forgets, without freeing, the buffers and the Workspace of a previous run
// (their pointers may be stale) and re-initialises the images.
void ClearEngineBuffers(EngineState* engine);
void ComputeImageGeometry(EngineState* engine);
void SizeRowCells(EngineState* engine);
void SetBufferSizes(EngineState* engine);
void ResetSessionFlags(EngineState* engine);

// Allocates the cell row buffer and the Workspace; on failure releases what
// it got, reports it (FailEngineAlloc) and answers false.
bool AllocEngineBuffers(EngineState* engine);
void EngineStartup(EngineState* engine);

// Grows the cell row buffer to the RenderArea's width + 4 records.
void EnsureCellRowBuffer(EngineState* engine);
void ReleaseCaches(EngineState* engine);

// Saves the memory-dot map and tears the engine down. Safe to call again
// after a teardown and on an engine whose buffers were never allocated.
void FinishFilter(EngineState* engine);
void EngineTeardown(EngineState* engine);
void FailEngineAlloc();
