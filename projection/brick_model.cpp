// The brick preview colours, and stand-ins of the brick model until the
// brick sphere lands: no model is ever built, so the ray march hits nothing.
#include "projection/brick_model.h"

#include <algorithm>

#include "platform/memory.h"

// Display colours of the 13 palette entries (RGB 0..255).
static const uint8_t kBrickPreviewRgb[kBrickPaletteSize][3] = {
    {255, 255, 255}, {50, 50, 50},    {0, 0, 255},     {0, 150, 80},    {255, 0, 0},
    {250, 250, 250}, {255, 223, 0},   {210, 210, 210}, {128, 128, 128}, {102, 51, 0},
    {203, 149, 137}, {204, 170, 102}, {139, 172, 150}};

// Shading of the six face directions of a cell.
static const float kBrickShade[6] = {1.0f, 0.85f, 0.7f, 0.25f, 0.4f, 0.55f};

void CreateBrickModel(BrickModel*, int32_t, uint8_t, uint8_t, uint32_t) {}

void FillBrickModel(BrickModel*, const ProjectionView&, const ViewRotation&) {}

void FreeBrickModel(BrickModel* model) {
  if (model == nullptr) return;
  FreeBlock(&model->cells, &model->blockHandle, nullptr);
}

bool RayMarchBrickModel(BrickModel*, BrickRay, int32_t* code) {
  *code = -5;
  return true;
}

void BrickPreviewColour(int32_t code, float out[4]) {
  if (code < 0) return;
  const int32_t colour = std::min(code / 6, kBrickPaletteSize - 1);
  const float shade = kBrickShade[code % 6];
  for (int32_t c = 0; c < 3; ++c) {
    // Truncate the shaded channel to a whole 0..255 value, then normalise.
    const int32_t value = static_cast<int32_t>(static_cast<float>(kBrickPreviewRgb[colour][c]) * shade);
    out[c] = static_cast<float>(value) / 255.0f;
  }
  out[3] = 1.0f;
}
