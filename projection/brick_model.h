// The brick sphere: a voxel model of the sphere of directions built from
// bricks or plates stacked in layers. It lives with the projection engine
// because the live "brick preview" output maps its points by marching rays
// through it; the exports write it as a plan, an LDraw model and a
// statistics page.
//
// Cells are counted x across a layer (columns), y across a layer at right
// angles to x (rows) and z up the layers (0 the bottom). Cell (x, y, z) is
// at index (depth z + y) width + x; the accessors read (and write) cell 0 in
// place of a position outside the model.
#pragma once

#include <cstdint>

struct FaceLookup;
struct ProjectionView;
struct TiledImage;
struct ViewRotation;

// One cell: bits 0-4 the palette colour (0 empty), then the flags below; the
// number of empty face neighbours in the solid sphere and the colour error
// diffused into the cell (diffusion only).
struct BrickCell {
  uint8_t state;
  uint8_t openFaces;
  int16_t errorRed, errorGreen, errorBlue;
};

constexpr uint8_t kBrickColourMask = 0x1F;
constexpr uint8_t kBrickColoured = 0x20;     // the diffusion pass has coloured the cell
constexpr uint8_t kBrickNearSurface = 0x40;  // a filled cell or one of its 26 neighbours
constexpr uint8_t kBrickVisible = 0x80;      // filled, with an empty face neighbour in the solid sphere
constexpr uint8_t kBrickFlagMask = 0xE0;

constexpr int32_t kBrickPreviewViews = 4;
constexpr int32_t kBrickPaletteSize = 13;
// Light grey: what a cell shows when nothing better is known.
constexpr int32_t kBrickFallbackColour = 7;
// Every colour of the palette, bit c - 1 for colour c.
constexpr uint32_t kBrickAllColours = 0xFFF;
// The layer counts a model is built with; any other count is clamped.
constexpr int32_t kBrickMinLayers = 3;
constexpr int32_t kBrickMaxLayers = 150;
// Height of a layer in LDraw units.
constexpr int32_t kBrickPlateHeight = 8;
constexpr int32_t kBrickBrickHeight = 24;

struct BrickModel {
  BrickCell* cells;  // null when not built or when its allocation failed
  int64_t blockHandle;
  int32_t layerCount;
  int32_t width;   // cells across a layer in x
  int32_t depth;   // cells across a layer in y, the same
  int32_t layers;  // layerCount again
  float centreX, centreY, centreZ;  // the sphere's centre in normalised space
  float viewDirection[kBrickPreviewViews][3];
  float viewRight[kBrickPreviewViews][3];
  float viewUp[kBrickPreviewViews][3];
  uint8_t diffuse;
  uint8_t plates;  // 1 plates, 0 bricks
  // The last source sample that reached the source (0..255); after a cell's
  // sampling its red, green and blue hold the cell's mean.
  int32_t sampleRed, sampleGreen, sampleBlue, sampleAlpha;
  uint32_t colourMask;  // bit c - 1 enables colour c
  int32_t layerHeight;  // kBrickPlateHeight or kBrickBrickHeight
  // The LDraw writer's state.
  int32_t currentLayer;
  int32_t originX, originZ, originY;
  void* ldrawFile;
};

// One palette colour: its name, the RGB that source colours are matched
// against, the RGB that plans and the preview draw, its LDraw colour.
struct BrickPaletteEntry {
  const char* name;
  uint8_t match[3];
  uint8_t display[3];
  int32_t ldraw;
};

// Colour 0 (empty) and the twelve brick colours; colour clamped to 0..12.
const BrickPaletteEntry& BrickPaletteColour(int32_t colour);
// The matching RGB of a colour clamped to 0..12.
void BrickPaletteRgb(int32_t colour, int32_t* red, int32_t* green, int32_t* blue);
// The LDraw colour: 16 for a negative colour, colour 12's above 12.
int32_t BrickLDrawColour(int32_t colour);
// The enabled colour nearest to an RGB (0..255), the lower colour on a tie;
// light grey when no colour is enabled.
int32_t NearestBrickColour(int32_t red, int32_t green, int32_t blue, uint32_t colourMask);

int32_t ClampBrickLayers(int32_t layers);
// Cells across a layer: 2/5 of the (clamped) layer count for plates, 6/5 for
// bricks, rounded down, so that plates and bricks come out round.
int32_t BrickLayerWidth(int32_t layers, uint8_t plates);

// Sizes, views and a zeroed cell block (cells stays null when it cannot be
// allocated). Nothing for a null model.
void CreateBrickModel(BrickModel* model, int32_t layers, uint8_t plates, uint8_t diffusion, uint32_t colourMask);
// Shapes the sphere and colours its shell from the source that the view
// samples (its input projection, flip and hemisphere squash), seen through
// the rotation. faceImages are the six face images of the inputs that are
// cut into cube faces (null: every sample reads the view's source).
// Nothing for a model without cells.
void FillBrickModel(BrickModel* model, const ProjectionView& view, const ViewRotation& rotation,
                    const TiledImage* faceImages);
void FreeBrickModel(BrickModel* model);

// Counts of each colour over all cells (empty ones under 0) and over the
// visible cells. A model without cells leaves both arrays as they are.
void CountBrickColours(const BrickModel* model, uint32_t totals[kBrickPaletteSize],
                       uint32_t visible[kBrickPaletteSize]);

// Cell accessors: the colour bits and the flag bits (7 for a model without
// cells); the colour setter keeps the flags.
int32_t GetBrickCellColour(const BrickModel* model, int32_t x, int32_t y, int32_t z);
int32_t GetBrickCellFlags(const BrickModel* model, int32_t x, int32_t y, int32_t z);
void SetBrickCellColour(BrickModel* model, int32_t x, int32_t y, int32_t z, int32_t colour);

// What one source sample of the model reads: the view (its input projection,
// flip, squash and source), the rotation, the face images and the face
// lookup of the polyhedral input.
struct BrickSource {
  const ProjectionView* view;
  const ViewRotation* rotation;
  const TiledImage* faceImages;
  FaceLookup* inputLookup;
};
// The colour of the source at an offset from the sphere's centre in
// normalised space; light grey outside the source or where it is
// transparent. A sample that reaches the source is kept in the model.
int32_t SampleBrickPoint(BrickModel* model, const BrickSource& source, float offsetX, float offsetY,
                         float offsetZ);
// The colour a hidden cell takes from the visible cells around it.
int32_t VoteHiddenCellColour(const BrickModel* model, int32_t x, int32_t y, int32_t z);
// Hands w times the colour error e of cell (x, y, z) on to its uncoloured
// neighbours inside the model, each by its share of open faces out of
// total; the stored errors are clamped to 16 bits.
void DiffuseBrickError(BrickModel* model, int32_t x, int32_t y, int32_t z, int32_t w, const int32_t e[3],
                       int32_t total);

// The ray of the brick preview: one of the four views and a point on its
// picture plane in [-1, 1] (x across, y down).
struct BrickRay {
  int32_t view;
  float x;
  float y;
};

// View k (clamped to 0..3) looks along -(a, b, c); its right and up vectors
// span the picture plane, scaled up for small models so that their sphere
// keeps some margin.
void SetBrickPreviewView(BrickModel* model, int32_t k, float a, float b, float c);
// Marches the ray through the model; false and code = colour x 6 + shade on
// the first filled cell, true (code -5) when nothing is hit.
bool RayMarchBrickModel(const BrickModel* model, BrickRay ray, int32_t* code);
// The shade index of a cell (i, j, k) entered from the previous cell.
int32_t FaceShade(int32_t i, int32_t j, int32_t k, int32_t previousI, int32_t previousJ, int32_t previousK);

// The preview colour of a ray-march code: palette colour min(code / 6, 12)
// shaded by code mod 6. Nothing for a negative code.
void BrickPreviewColour(int32_t code, float out[4]);
