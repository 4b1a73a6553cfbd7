// The brick sphere: its palette, the model's cells and their accessors, the
// passes that shape and colour the sphere from the source, and the preview's
// views, ray march and colours.
#include "projection/brick_model.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "nets/poly_net.h"
#include "platform/memory.h"
#include "projection/input_projections.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "projection/sphere/rotation.h"
#include "render/imaging/pixel_access.h"

namespace {

const BrickPaletteEntry kBrickPalette[kBrickPaletteSize] = {
    {"(empty)", {0, 0, 0}, {255, 255, 255}, 16},
    {"black", {0, 0, 0}, {50, 50, 50}, 0},
    {"blue", {52, 77, 153}, {0, 0, 255}, 1},
    {"green", {0, 143, 81}, {0, 150, 80}, 2},
    {"red", {242, 0, 42}, {255, 0, 0}, 4},
    {"white", {255, 255, 255}, {250, 250, 250}, 15},
    {"yellow", {251, 225, 11}, {255, 223, 0}, 14},
    {"light grey", {193, 193, 193}, {210, 210, 210}, 7},
    {"dark grey", {85, 85, 85}, {128, 128, 128}, 8},
    {"brown", {81, 43, 32}, {102, 51, 0}, 6},
    {"sand red", {203, 149, 197}, {203, 149, 137}, 12},
    {"tan", {240, 194, 129}, {204, 170, 102}, 13},
    {"green-gray", {139, 172, 150}, {139, 172, 150}, 10},
};

// Shading of a cell by the face its ray entered through.
const float kBrickShade[6] = {1.0f, 0.85f, 0.7f, 0.25f, 0.4f, 0.55f};

// The four preview views look at the sphere from four corners of its cube.
const float kPreviewDirections[kBrickPreviewViews][3] = {{1, 1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}};

constexpr int32_t kRayMiss = -5;

bool InsideModel(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  return x >= 0 && x < m->width && y >= 0 && y < m->depth && z >= 0 && z < m->layers;
}

// The cell at a position, or cell 0 for a position outside the model. The
// model must have cells.
BrickCell& CellAt(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  if (!InsideModel(m, x, y, z)) return m->cells[0];
  const int64_t index = (static_cast<int64_t>(m->depth) * z + y) * m->width + x;
  return m->cells[index];
}

int32_t ColourOf(const BrickCell& cell) { return cell.state & kBrickColourMask; }

void SetColour(BrickCell& cell, int32_t colour) {
  cell.state = static_cast<uint8_t>((cell.state & kBrickFlagMask) | (colour & kBrickColourMask));
}

bool Filled(const BrickModel* m, int32_t x, int32_t y, int32_t z) { return ColourOf(CellAt(m, x, y, z)) != 0; }

// The six face neighbours, in the order x-1, x+1, y+1, y-1, z-1, z+1.
const int32_t kFaceSteps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};

int32_t CountOpenFaces(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  if (!Filled(m, x, y, z)) return 0;
  int32_t open = 0;
  for (const auto& s : kFaceSteps)
    if (!Filled(m, x + s[0], y + s[1], z + s[2])) ++open;
  return open;
}

// All six face neighbours filled.
bool IsBrickEnclosed(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  for (const auto& s : kFaceSteps)
    if (!Filled(m, x + s[0], y + s[1], z + s[2])) return false;
  return true;
}

// All 26 neighbours filled; the cell itself is not looked at.
bool IsBrickInterior(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if ((dx != 0 || dy != 0 || dz != 0) && !Filled(m, x + dx, y + dy, z + dz)) return false;
  return true;
}

void MarkNearSurface(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) CellAt(m, x + dx, y + dy, z + dz).state |= kBrickNearSurface;
}

// The colour with the most votes, the lowest colour on a tie.
int32_t MostVoted(const int32_t votes[kBrickPaletteSize]) {
  int32_t best = 0;
  for (int32_t c = 1; c < kBrickPaletteSize; ++c)
    if (votes[c] > votes[best]) best = c;
  return best;
}

// One source component on the 0..255 scale by the image's pixel type; a
// float that is not a number counts as 0.
int32_t ComponentTo255(uint32_t c, int32_t pixelType) {
  switch (pixelType) {
    case kPixelRGBA16:
      return std::min(static_cast<int32_t>(((c + 1) >> 7) & 511), 255);
    case kPixelRGBAF: {
      const float v = std::bit_cast<float>(c) * 255.0f;
      if (!(v > 0.0f)) return 0;
      return v >= 255.0f ? 255 : static_cast<int32_t>(v);
    }
    default:
      return static_cast<int32_t>(c);
  }
}

// trunc(t x max) kept inside 0..max (the pixel getters clamp there anyway).
int32_t PixelIndex(float t, float max) {
  const float f = t * max;
  if (!(f > 0.0f)) return 0;
  return f >= max ? static_cast<int32_t>(max) : static_cast<int32_t>(f);
}

// The image a sample reads: the cube face image of the inputs cut into
// faces, else the source.
const TiledImage* SampledImage(const BrickSource& source, int32_t imageIndex) {
  if (imageIndex >= 0 && imageIndex < 6 && source.faceImages != nullptr &&
      ImageHasTiles(&source.faceImages[imageIndex]))
    return &source.faceImages[imageIndex];
  return source.view->source;
}

// 27 sub-samples at 1/6, 1/3 and 1/2 of the cell along each axis; the
// model's sample becomes their mean, the result their most voted colour.
int32_t SampleBrickCell(BrickModel* m, const BrickSource& source, int32_t x, int32_t y, int32_t z) {
  int32_t votes[kBrickPaletteSize] = {};
  int32_t sum[3] = {0, 0, 0};
  int32_t count = 0;
  const float w = static_cast<float>(m->width);
  const float d = static_cast<float>(m->depth);
  const float l = static_cast<float>(m->layers);
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t b = 0; b < 3; ++b)
      for (int32_t c = 0; c < 3; ++c) {
        const float px = static_cast<float>(x) + static_cast<float>(a + 1) / 6.0f;
        const float py = static_cast<float>(y) + static_cast<float>(b + 1) / 6.0f;
        const float pz = static_cast<float>(z) + static_cast<float>(c + 1) / 6.0f;
        const int32_t colour =
            SampleBrickPoint(m, source, px / w - m->centreX, py / d - m->centreY, pz / l - m->centreZ);
        ++votes[colour];
        // A sub-sample outside the source leaves the last sample in place,
        // which then counts again.
        if (m->sampleAlpha != 0) {
          sum[0] += m->sampleRed;
          sum[1] += m->sampleGreen;
          sum[2] += m->sampleBlue;
          ++count;
        }
      }
  if (count == 0) {
    BrickPaletteRgb(kBrickFallbackColour, &m->sampleRed, &m->sampleGreen, &m->sampleBlue);
    return kBrickFallbackColour;
  }
  m->sampleRed = sum[0] / count;
  m->sampleGreen = sum[1] / count;
  m->sampleBlue = sum[2] / count;
  return MostVoted(votes);
}

// Sum of the open faces of the uncoloured neighbours inside the model.
int32_t SumOpenNeighbourWeights(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  int32_t total = 0;
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0 && dz == 0) || !InsideModel(m, x + dx, y + dy, z + dz)) continue;
        const BrickCell& n = CellAt(m, x + dx, y + dy, z + dz);
        if ((n.state & kBrickColoured) == 0) total += n.openFaces;
      }
  return total;
}

int16_t ClampToInt16(int32_t v) { return static_cast<int16_t>(std::clamp(v, INT16_MIN, INT16_MAX)); }

// One cell of the diffusion pass: its mean colour plus the error it was
// given picks its colour, and its own error goes on to its neighbours.
void ColourBrickCell(BrickModel* m, const BrickSource& source, int32_t x, int32_t y, int32_t z) {
  if (!Filled(m, x, y, z) || IsBrickEnclosed(m, x, y, z)) return;
  SampleBrickCell(m, source, x, y, z);
  BrickCell& cell = CellAt(m, x, y, z);
  m->sampleRed = std::clamp(m->sampleRed + cell.errorRed, 0, 255);
  m->sampleGreen = std::clamp(m->sampleGreen + cell.errorGreen, 0, 255);
  m->sampleBlue = std::clamp(m->sampleBlue + cell.errorBlue, 0, 255);
  const int32_t colour = NearestBrickColour(m->sampleRed, m->sampleGreen, m->sampleBlue, m->colourMask);
  SetColour(cell, colour);
  cell.state |= kBrickColoured;
  int32_t r, g, b;
  BrickPaletteRgb(colour, &r, &g, &b);
  const int32_t e[3] = {m->sampleRed - r, m->sampleGreen - g, m->sampleBlue - b};
  DiffuseBrickError(m, x, y, z, cell.openFaces, e, SumOpenNeighbourWeights(m, x, y, z));
}

// Runs fn(x, y, z) over every cell, layer by layer, row by row.
template <typename Fn>
void ForEachCell(const BrickModel* m, Fn fn) {
  for (int32_t z = 0; z < m->layers; ++z)
    for (int32_t y = 0; y < m->depth; ++y)
      for (int32_t x = 0; x < m->width; ++x) fn(x, y, z);
}

// The diffusion visits each layer in a serpentine, turned by a quarter from
// one layer to the next so that the error does not drift one way.
void ColourWithDiffusion(BrickModel* m, const BrickSource& source) {
  const int32_t w = m->width;
  const int32_t d = m->depth;
  for (int32_t z = 0; z < m->layers; ++z)
    for (int32_t r = 0; r < d; ++r)
      for (int32_t c = 0; c < w; ++c) {
        const int32_t cs = (r % 2 == 0) ? c : w - 1 - c;
        switch (z % 4) {
          case 0: ColourBrickCell(m, source, cs, r, z); break;
          case 1: ColourBrickCell(m, source, r, cs, z); break;
          case 2: ColourBrickCell(m, source, w - 1 - cs, d - 1 - r, z); break;
          default: ColourBrickCell(m, source, w - 1 - r, d - 1 - cs, z); break;
        }
      }
}

// The cell of a model-space coordinate (-1..1 over n cells) on one axis; far
// beyond the model (or not a number) any index outside -1..n will do.
int32_t MarchIndex(float coordinate, int32_t n) {
  float f = ((coordinate + 1.0f) * 0.5f) * static_cast<float>(n);
  if (f < 0.0f) f -= 1.0f;
  if (!(f > -2.0f)) return -2;
  if (f > static_cast<float>(n) + 1.0f) return n + 1;
  return static_cast<int32_t>(f);
}

struct MarchCell {
  int32_t i, j, k;
  bool outside;
};

MarchCell CellOfPoint(const BrickModel* m, const float p[3]) {
  MarchCell c;
  c.i = MarchIndex(p[0], m->width);
  c.j = MarchIndex(p[1], m->depth);
  c.k = MarchIndex(p[2], m->layers);
  c.outside = !InsideModel(m, c.i, c.j, c.k);
  return c;
}

}  // namespace

const BrickPaletteEntry& BrickPaletteColour(int32_t colour) {
  return kBrickPalette[std::clamp(colour, 0, kBrickPaletteSize - 1)];
}

void BrickPaletteRgb(int32_t colour, int32_t* red, int32_t* green, int32_t* blue) {
  const BrickPaletteEntry& e = BrickPaletteColour(colour);
  *red = e.match[0];
  *green = e.match[1];
  *blue = e.match[2];
}

int32_t BrickLDrawColour(int32_t colour) {
  if (colour < 0) return 16;
  return BrickPaletteColour(colour).ldraw;
}

int32_t NearestBrickColour(int32_t red, int32_t green, int32_t blue, uint32_t colourMask) {
  float best = 2.0e9f;
  int32_t result = kBrickFallbackColour;
  for (int32_t c = 1; c < kBrickPaletteSize; ++c) {
    if ((colourMask & (1u << (c - 1))) == 0) continue;
    const uint8_t* rgb = kBrickPalette[c].match;
    const int32_t dr = red - rgb[0], dg = green - rgb[1], db = blue - rgb[2];
    const float d = static_cast<float>(dr * dr + dg * dg + db * db);
    if (d < best) {
      best = d;
      result = c;
    }
  }
  return result;
}

int32_t ClampBrickLayers(int32_t layers) { return std::clamp(layers, kBrickMinLayers, kBrickMaxLayers); }

int32_t BrickLayerWidth(int32_t layers, uint8_t plates) {
  const double n = static_cast<double>(ClampBrickLayers(layers));
  return static_cast<int32_t>(n * (plates != 0 ? 0.4 : 1.2));
}

void CreateBrickModel(BrickModel* model, int32_t layers, uint8_t plates, uint8_t diffusion, uint32_t colourMask) {
  if (model == nullptr) return;
  const int32_t n = ClampBrickLayers(layers);
  model->layerCount = n;
  model->layers = n;
  model->plates = plates;
  model->layerHeight = plates != 0 ? kBrickPlateHeight : kBrickBrickHeight;
  model->width = model->depth = BrickLayerWidth(n, plates);
  model->diffuse = diffusion;
  model->colourMask = colourMask;
  const int64_t bytes = static_cast<int64_t>(model->width) * model->depth * model->layers *
                        static_cast<int64_t>(sizeof(BrickCell));
  model->cells = bytes <= INT32_MAX
                     ? static_cast<BrickCell*>(AllocBlock(static_cast<int32_t>(bytes), &model->blockHandle, nullptr))
                     : nullptr;
  if (model->cells != nullptr) std::memset(model->cells, 0, static_cast<size_t>(bytes));
  model->sampleRed = model->sampleGreen = model->sampleBlue = model->sampleAlpha = 0;
  model->centreX = static_cast<float>(model->width * 0.5 / model->width);
  model->centreY = static_cast<float>(model->depth * 0.5 / model->depth);
  model->centreZ = static_cast<float>(model->layers * 0.5 / model->layers);
  for (int32_t k = 0; k < kBrickPreviewViews; ++k) {
    const float* d = kPreviewDirections[k];
    SetBrickPreviewView(model, k, d[0], d[1], d[2]);
  }
}

int32_t SampleBrickPoint(BrickModel* model, const BrickSource& source, float offsetX, float offsetY,
                         float offsetZ) {
  const ProjectionView& view = *source.view;
  // The rows follow the first direction component, the layers the second,
  // the columns the third.
  Vec3F d = {offsetY, offsetZ, offsetX};
  Normalize3fSafe2(d);
  if (view.hemisphereMode != kHemisphereNone) SquashHemisphere(d);
  ApplyRotation3(*source.rotation, -1, d);
  const InputProjection input = {view.inputId, view.flip, view.inAspect, view.mollweideTable, view.inputNet,
                                 source.inputLookup};
  InputPoint point;
  ProjectToInput(input, d, point);
  const TiledImage* image = SampledImage(source, point.imageIndex);
  if (point.outside || image == nullptr) return kBrickFallbackColour;
  const int32_t column = PixelIndex(point.u, static_cast<float>(image->levelWidth[0] - 1));
  const int32_t row = PixelIndex(point.v, static_cast<float>(image->levelHeight[0] - 1));
  uint32_t c[4];
  ImageGetComponents(column, row, image, 0, &c[0], &c[1], &c[2], &c[3]);
  model->sampleRed = ComponentTo255(c[0], image->pixelType);
  model->sampleGreen = ComponentTo255(c[1], image->pixelType);
  model->sampleBlue = ComponentTo255(c[2], image->pixelType);
  model->sampleAlpha = ComponentTo255(c[3], image->pixelType);
  if (model->sampleAlpha == 0) return kBrickFallbackColour;
  return NearestBrickColour(model->sampleRed, model->sampleGreen, model->sampleBlue, model->colourMask);
}

int32_t VoteHiddenCellColour(const BrickModel* m, int32_t x, int32_t y, int32_t z) {
  if (m == nullptr || m->cells == nullptr) return kBrickFallbackColour;
  // Rings of four positions in the layer at distance 1, 2 and 3, then the
  // two cells above and below; the first ring with a vote decides.
  const int32_t rings[4][4][3] = {
      {{x + 1, y, z}, {x - 1, y, z}, {x, y + 1, z}, {x, y - 1, z}},
      {{x + 2, y, z}, {x - 2, y, z}, {x, y + 2, z}, {x, y - 2, z}},
      {{x + 3, y, z}, {x - 3, y, z}, {x, y + 3, z}, {x, y - 3, z}},
      {{x, y, z + 1}, {x, y, z - 1}},
  };
  const int32_t ringSizes[4] = {4, 4, 4, 2};
  int32_t votes[kBrickPaletteSize] = {};
  for (int32_t r = 0; r < 4; ++r) {
    bool voted = false;
    for (int32_t p = 0; p < ringSizes[r]; ++p) {
      const BrickCell& cell = CellAt(m, rings[r][p][0], rings[r][p][1], rings[r][p][2]);
      if (ColourOf(cell) != 0 && (cell.state & kBrickVisible) != 0) {
        ++votes[ColourOf(cell)];
        voted = true;
      }
    }
    if (voted) return MostVoted(votes);
  }
  return kBrickFallbackColour;
}

void DiffuseBrickError(BrickModel* m, int32_t x, int32_t y, int32_t z, int32_t w, const int32_t e[3],
                       int32_t total) {
  if (total == 0) return;
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0 && dz == 0) || !InsideModel(m, x + dx, y + dy, z + dz)) continue;
        BrickCell& n = CellAt(m, x + dx, y + dy, z + dz);
        const int32_t wn = n.openFaces;
        if ((n.state & kBrickColoured) != 0 || wn == 0) continue;
        n.errorRed = ClampToInt16(n.errorRed + wn * (w * e[0]) / total);
        n.errorGreen = ClampToInt16(n.errorGreen + wn * (w * e[1]) / total);
        n.errorBlue = ClampToInt16(n.errorBlue + wn * (w * e[2]) / total);
      }
}

void FillBrickModel(BrickModel* model, const ProjectionView& view, const ViewRotation& rotation,
                    const TiledImage* faceImages) {
  if (model == nullptr || model->cells == nullptr) return;
  BrickModel* m = model;
  FaceLookup inputLookup{};
  InitGeomList(&inputLookup.sweep);
  InitLevelRecord(&inputLookup);
  const BrickSource source = {&view, &rotation, faceImages, &inputLookup};

  // The solid sphere: cells whose centre lies within 0.5 of the centre.
  ForEachCell(m, [m](int32_t x, int32_t y, int32_t z) {
    const float dx = static_cast<float>((x + 0.5) / m->width) - m->centreX;
    const float dy = static_cast<float>((y + 0.5) / m->depth) - m->centreY;
    const float dz = static_cast<float>((z + 0.5) / m->layers) - m->centreZ;
    SetColour(CellAt(m, x, y, z), dx * dx + dy * dy + dz * dz < 0.25f ? 1 : 0);
  });
  if (m->diffuse != 0) {
    ForEachCell(m, [m](int32_t x, int32_t y, int32_t z) {
      BrickCell& cell = CellAt(m, x, y, z);
      cell.openFaces = static_cast<uint8_t>(CountOpenFaces(m, x, y, z));
      cell.errorRed = cell.errorGreen = cell.errorBlue = 0;
      cell.state &= static_cast<uint8_t>(~kBrickColoured);
    });
  }
  // Interior cells are marked, then the visible ones, then the interior is
  // hollowed out: the shell keeps the visibility of the solid sphere.
  ForEachCell(m, [m](int32_t x, int32_t y, int32_t z) {
    if (IsBrickInterior(m, x, y, z)) SetColour(CellAt(m, x, y, z), 2);
  });
  ForEachCell(m, [m](int32_t x, int32_t y, int32_t z) {
    BrickCell& cell = CellAt(m, x, y, z);
    if (ColourOf(cell) != 0 && !IsBrickEnclosed(m, x, y, z))
      cell.state |= kBrickVisible;
    else
      cell.state &= static_cast<uint8_t>(~kBrickVisible);
  });
  ForEachCell(m, [m](int32_t x, int32_t y, int32_t z) {
    BrickCell& cell = CellAt(m, x, y, z);
    if (ColourOf(cell) == 2) SetColour(cell, 0);
  });
  ForEachCell(m, [m](int32_t x, int32_t y, int32_t z) {
    if (Filled(m, x, y, z)) MarkNearSurface(m, x, y, z);
  });
  // The visible cells take the source's colours.
  if (m->diffuse != 0) {
    ColourWithDiffusion(m, source);
  } else {
    ForEachCell(m, [m, &source](int32_t x, int32_t y, int32_t z) {
      if ((CellAt(m, x, y, z).state & kBrickVisible) != 0)
        SetColour(CellAt(m, x, y, z), SampleBrickCell(m, source, x, y, z));
    });
  }
  // The hidden cells take the colours of the visible cells around them.
  ForEachCell(m, [m](int32_t x, int32_t y, int32_t z) {
    const BrickCell& cell = CellAt(m, x, y, z);
    if (ColourOf(cell) != 0 && (cell.state & kBrickVisible) == 0)
      SetColour(CellAt(m, x, y, z), VoteHiddenCellColour(m, x, y, z));
  });
}

void FreeBrickModel(BrickModel* model) {
  if (model == nullptr) return;
  FreeBlock(&model->cells, &model->blockHandle, nullptr);
}

void CountBrickColours(const BrickModel* model, uint32_t totals[kBrickPaletteSize],
                       uint32_t visible[kBrickPaletteSize]) {
  if (model == nullptr || model->cells == nullptr) return;
  std::fill(totals, totals + kBrickPaletteSize, 0u);
  std::fill(visible, visible + kBrickPaletteSize, 0u);
  ForEachCell(model, [model, totals, visible](int32_t x, int32_t y, int32_t z) {
    const BrickCell& cell = CellAt(model, x, y, z);
    const int32_t c = std::min(ColourOf(cell), kBrickPaletteSize - 1);
    ++totals[c];
    if ((cell.state & kBrickVisible) != 0) ++visible[c];
  });
}

int32_t GetBrickCellColour(const BrickModel* model, int32_t x, int32_t y, int32_t z) {
  if (model == nullptr || model->cells == nullptr) return kBrickFallbackColour;
  return ColourOf(CellAt(model, x, y, z));
}

int32_t GetBrickCellFlags(const BrickModel* model, int32_t x, int32_t y, int32_t z) {
  if (model == nullptr || model->cells == nullptr) return kBrickFallbackColour;
  return CellAt(model, x, y, z).state & kBrickFlagMask;
}

void SetBrickCellColour(BrickModel* model, int32_t x, int32_t y, int32_t z, int32_t colour) {
  if (model == nullptr || model->cells == nullptr) return;
  SetColour(CellAt(model, x, y, z), colour);
}

void SetBrickPreviewView(BrickModel* model, int32_t k, float a, float b, float c) {
  if (model == nullptr) return;
  k = std::clamp(k, 0, kBrickPreviewViews - 1);
  Vec3F right = {b, -a, 0.0f};  // (0, 0, -1) x (a, b, c)
  Normalize3fSafe(right);
  Vec3F up = {b * right.z - c * right.y, c * right.x - a * right.z, a * right.y - b * right.x};
  Normalize3fSafe(up);
  // Small models are shown smaller, with a margin around their few cells.
  const float scale = model->layers < 5 ? 1.6f : (model->layers < 8 ? 1.25f : 1.1f);
  const float d[3] = {a, b, c};
  const float r[3] = {right.x, right.y, right.z};
  const float u[3] = {up.x, up.y, up.z};
  for (int32_t i = 0; i < 3; ++i) {
    model->viewDirection[k][i] = d[i];
    model->viewRight[k][i] = r[i] * scale;
    model->viewUp[k][i] = u[i] * scale;
  }
}

int32_t FaceShade(int32_t i, int32_t j, int32_t k, int32_t previousI, int32_t previousJ, int32_t previousK) {
  if (i > previousI) return 0;
  if (j < previousJ) return 1;
  if (k < previousK) return 2;
  if (i < previousI) return 3;
  if (j > previousJ) return 4;
  if (k > previousK) return 5;
  return 0;
}

bool RayMarchBrickModel(const BrickModel* model, BrickRay ray, int32_t* code) {
  *code = kRayMiss;
  if (model == nullptr || model->cells == nullptr) return true;
  const int32_t k = std::clamp(ray.view, 0, kBrickPreviewViews - 1);
  const float* d = model->viewDirection[k];
  const float* r = model->viewRight[k];
  const float* w = model->viewUp[k];
  // The ray starts beyond the model's corner and travels against the view
  // direction: whole steps of half a cell in the largest axis through empty
  // space, quarter steps near the surface and at the model's border.
  const int32_t n = std::max({model->width, model->depth, model->layers});
  const double nd = static_cast<double>(n);
  float p[3], whole[3], fine[3];
  for (int32_t c = 0; c < 3; ++c) {
    p[c] = static_cast<float>(1.2 * static_cast<double>(d[c])) + ray.x * r[c] + ray.y * w[c];
    whole[c] = static_cast<float>(-static_cast<double>(d[c]) / nd);
    fine[c] = whole[c] * 0.25f;
  }
  const float limit = static_cast<float>(1.3 * nd + 4.0);
  MarchCell cell = CellOfPoint(model, p);
  bool fineStep = true;
  float travelled = 0.0f;
  do {
    const MarchCell previous = cell;
    const float* step = fineStep ? fine : whole;
    for (int32_t c = 0; c < 3; ++c) p[c] += step[c];
    travelled += fineStep ? 0.25f : 1.0f;
    cell = CellOfPoint(model, p);
    fineStep = false;
    const bool nearModel = cell.i >= -1 && cell.i <= model->width && cell.j >= -1 && cell.j <= model->depth &&
                           cell.k >= -1 && cell.k <= model->layers;
    if (nearModel) {
      if (cell.i == -1 || cell.i == model->width || cell.j == -1 || cell.j == model->depth || cell.k == -1 ||
          cell.k == model->layers)
        fineStep = true;
      else
        fineStep = (CellAt(model, cell.i, cell.j, cell.k).state & kBrickNearSurface) != 0;
    }
    // Out of the model again: the ray has crossed it without a hit.
    if (cell.outside && !previous.outside) return true;
    const int32_t colour = ColourOf(CellAt(model, cell.i, cell.j, cell.k));
    if (colour != 0) {
      *code = colour * 6 + FaceShade(cell.i, cell.j, cell.k, previous.i, previous.j, previous.k);
      return false;
    }
  } while (limit > travelled);
  return true;
}

void BrickPreviewColour(int32_t code, float out[4]) {
  if (code < 0) return;
  const int32_t colour = std::min(code / 6, kBrickPaletteSize - 1);
  const float shade = kBrickShade[code % 6];
  const uint8_t* rgb = kBrickPalette[colour].display;
  for (int32_t c = 0; c < 3; ++c) {
    // Truncate the shaded channel to a whole 0..255 value, then normalise.
    const int32_t value = static_cast<int32_t>(static_cast<float>(rgb[c]) * shade);
    out[c] = static_cast<float>(value * (1.0 / 255.0));
  }
  out[3] = 1.0f;
}
