#pragma once
// The source image: engine image 0, a tiled, mip-mapped copy of the host's
// whole filter rectangle at the host's depth. The host hands the image over
// through advanceState, one 512 x 512 tile of level 0 per call in row-major
// tile order, with all planes; after the last tile the pyramid is built.
// Host's thread only, before any render job of the run starts.

#include <cstdint>

struct EngineState;
struct TiledImage;

// The host result of a request the host answered without pixels.
constexpr int16_t kImportNoPixels = -50;

// 9 (RGBA float) for a 32-bit host image, 4 (RGBA 16-bit) for 16-bit,
// else 3 (RGBA 8-bit).
int32_t SourcePixelType();

// Copies the host's image into level 0 of image, one advanceState per tile.
// False when the host answered a request with an error or a cancel (the host
// result keeps the host's code, StatusCode 231) or delivered no pixels; the
// host rectangles are put back either way. Nothing for a null image (true).
bool ReadHostSource(TiledImage* image);

// Reads the host image into engine image 0, sets its wrap and edge modes for
// the input projection, builds its pyramid and marks the source imported.
// An error other than a cancel ends the import: the source is not marked
// imported and the caller must not render from it (false). After a cancel
// the import completes from what was read, so the run does not read the host
// again, and the cancel stays in the host result for the render to stop on.
bool ImportSourceImage(EngineState* engine);

// The image whose geometry frames the output of the current render: the
// Workspace's target image in export renders, else the source image.
TiledImage* OutputFrameImage();
