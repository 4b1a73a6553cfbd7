#pragma once
// The cell renderer: a tile's mapped lattice to one colour per output pixel.
// A pixel is a cell whose four corners are lattice points. Where the corners
// agree (same status, region and out-of-range flag) the pixel takes one
// filtered sample at the corners' mean input point with the footprint they
// span; where they disagree a seam, a projection edge or a hole runs through
// the pixel, and the best quality traces the seam by bisection and mixes one
// sample from each side by area, or falls back to up to 49 sub-samples.
// Runs on the tile's worker after the lattice was mapped.

#include <cstdint>

struct MappedPoint;
struct ProjectionView;
struct RenderTile;
struct TiledImage;

// Render qualities.
constexpr int32_t kQualityGood = 1;     // one isotropic sample per cell
constexpr int32_t kQualityBetter = 2;   // one anisotropic sample per cell
constexpr int32_t kQualityBest = 3;     // adaptive: seams traced, supersampling where needed
constexpr int32_t kQualityBetterAlt = 5;

// Sample modes of RenderCellSamples.
constexpr int32_t kSampleCentre = 2;          // SampleCellCentre
constexpr int32_t kSampleCorners = 1;         // SampleCellFromCorners
constexpr int32_t kSampleCornersAlt = -3;     // the same
constexpr int32_t kSamplePattern = 0;         // sub-samples of the flags' pattern
constexpr int32_t kSampleSubpixelSingle = -1; // one re-mapped sub-sample

// Corner flags.
constexpr int32_t kCellSplitLeftRight = 1;  // a left corner differs from the right one of its row
constexpr int32_t kCellSplitTopBottom = 2;  // a top corner differs from the bottom one of its column

// One scratch record per tile pass, rebuilt for every cell.
struct CellContext {
  int32_t flags;
  int32_t cornerCase;  // ClassifyCellCorners, 0..7
  float topX, bottomX;  // where a seam crosses the top and bottom edge (a)
  float leftY, rightY;  // where a seam crosses the left and right edge (b)
  float keyBR, keyBL, keyTR, keyTL;
  int32_t statusBR, statusBL, statusTR, statusTL;
  int32_t regionBR, regionBL, regionTR, regionTL;
  int32_t outBR, outBL, outTR, outTL;
  float rgba[4];
  // The tile's CentreFollowsValidCorners.
  bool centreFollowsCorners;
};

// The quality a render uses: the preview quality in previews (an unknown
// value counts as best), else best.
int32_t RenderQuality(int32_t outputMode, int32_t previewQuality);

// Renders every cell of the tile from its mapped lattice.
void RenderTileCells(RenderTile* tile);
// One cell (pixel (x, y)); the context holds its corner data afterwards.
void RenderCell(float rgbaOut[4], float sharpen, const TiledImage* frameImage, int32_t x, int32_t y,
                ProjectionView* view, int32_t quality, CellContext& context, RenderTile* job);

// The key of a corner: region x 0.707192 + status + outOfRange x 3.1415925.
float CornerKey(const MappedPoint& point);
// 0 all four corner keys equal; 1 a seam from left to right; 2 from top to
// bottom; 3..6 the TL, TR, BL or BR corner alone differs; 7 any other.
int32_t ClassifyCellCorners(const CellContext& context);

// Seam search between cell positions p0 and p1 (a, b in 0..1): six
// bisections; false when a mapped point has neither key.
bool FindSeamCrossing(int32_t x, int32_t y, const double p0[2], const double p1[2], float keyA, float keyB,
                      ProjectionView* view, const TiledImage* frameImage, RenderTile* job, double* t,
                      double crossing[2]);

// Means of two texture coordinates, across the wrap of the image; -1 is a
// missing value.
float AverageWrappedU(float a, float b, int32_t wrapMode);
float AverageWrappedV(float a, float b, int32_t wrapMode);
float WrapDelta(float d, int32_t wrapMode);
