#pragma once
// What the views of a render are built from: the settings of the render,
// the sizes of the output and of the source, and the engine's images, nets
// and tables that the views point at. The frame fills it once per render
// from its own records; the projection engine and the renderer read it and
// nothing of the frame.

#include <cstdint>

#include "host/plugin_api.h"

struct BrickModel;
struct MappedPoint;
struct MirrorOffsets;
struct PolyNet;
struct TiledImage;

// Output modes of a render.
constexpr int32_t kOutputModeFinal = 0;    // into the host's image
constexpr int32_t kOutputModePreview = 1;  // into the preview buffer
constexpr int32_t kOutputModeExport = 2;   // into an internal image

struct ViewSettings {
  // The settings.
  int32_t outputId;
  int32_t inputId;
  int32_t altOutputId;  // the projection whose net the net view shows
  int32_t flip;
  int32_t anamorphosis;
  uint8_t viewDefaults;  // the fixed view replaces the settings' own
  int32_t faces;         // net faces in false colours
  int32_t edges;
  int32_t indicatrix;
  int32_t grid2;  // 1: no graticule
  int32_t forceTransparency;
  int32_t transparentGaps;
  float fov, latitude, longitude, spin;  // degrees
  float tabs;
  uint16_t tabColour[3];  // 0..65535
  uint16_t backdropColour[3];
  uint16_t lineColour[3];
  int32_t outputMode;  // kOutputModeFinal, kOutputModePreview or kOutputModeExport
  int32_t zoomDivisor, panX, panY;
  bool hostWritesTransparency;  // the host's image has editable transparency
  // The image the render writes and the source, in pixels.
  float outWidth, outHeight;
  float inWidth, inHeight;
  // The engine's images, nets and tables (null when the engine has none).
  TiledImage* source;
  TiledImage* lut;
  float* curveTable;      // 401 entries
  float* mollweideTable;  // 400 entries
  MirrorOffsets* mirrors;
  PolyNet* pageNet;
  PolyNet* inputNet;
  BrickModel* brick;
  void* netContext;  // handed to the nets' lookups unchanged
  MappedPoint* cellRowBuffer;
  // The polyhedron-face export's layout of the faces on the page.
  const float* faceLayoutCentreX;
  const float* faceLayoutCentreY;
  const float* faceLayoutAngle;
  float faceLayoutScale;
  BufferProcs* bufferProcs;  // the host's, for the nets' arrays
};
