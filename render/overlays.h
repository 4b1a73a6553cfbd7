#pragma once
// Overlays of the rendered cells and the colour operators they and the cell
// renderer share. Colours are straight RGBA floats.
//
// No overlay line is drawn as geometry: every line is cut into segments
// inside single cells, and each segment adds its length times a width as a
// weight into one of the three line-weight words of the four cells around
// its midpoint. The cell renderer then lays the line colour over each cell
// with the accumulated weight as alpha, so the lines come out antialiased
// and one output pixel wide at any projection.
//
// Positions inside the cell of pixel (x, y) are (a, b) in 0..1, a to the
// right and b downward: lattice position (x - 1 + a, y - 1 + b).

#include <cstdint>

struct CellContext;
struct ProjectionView;

// The line-weight word a splat adds to.
constexpr int32_t kLineGraticule = 0;
constexpr int32_t kLineEdges = 1;
constexpr int32_t kLineContours = 2;

// The contour fields of DrawContourCell.
constexpr int32_t kFieldReferenceDots = 0;
constexpr int32_t kFieldNetVertices = 1;

// A corner value that stands for "none" in the graticule.
constexpr float kNoGridValue = -2.0f;

// dst = src over dst, in place; nothing for a transparent src.
void CompositeOver(const float src[4], float dst[4]);
// src over dst as if dst were opaque: dst's colour moves toward src by src's
// alpha and dst keeps its own alpha.
void CompositeOverOpaque(const float src[4], float dst[4]);
// The alpha-weighted mix of a and b with b's share w.
void MixRGBA(float out[4], const float a[4], const float b[4], float w);

// Adds weight around position (a, b) of cell (x, y), shared bilinearly by
// the cells (x - 1, y - 1), (x, y - 1), (x - 1, y) and (x, y): a weight at
// (0, 0) goes wholly to cell (x - 1, y - 1). Cells outside the grid are
// skipped.
void SplatLineSample(float a, float b, float weight, int32_t y, int32_t x, const ProjectionView* view,
                     int32_t index);
// A segment from (a1, b1) to (a2, b2) of cell (x, y): its length x width at
// its midpoint.
void SplatSegment(float a1, float b1, float a2, float b2, int32_t y, int32_t x, const ProjectionView* view,
                  float width, int32_t index);
// Marching squares on cell (x, y): the contour at level of the four corner
// values, splatted with width into the index's word. A corner value of -2.0
// among TL, TR and BL counts as just above BR's.
void ContourCell(float cTL, float cTR, float cBL, float cBR, float level, int32_t y, int32_t x,
                 const ProjectionView* view, float width, int32_t index);

// The graticule of cell (x, y) from its corners' grid coordinates.
void GraticuleCornerSamples(int32_t x, int32_t y, const ProjectionView* view);
// Draws in cell (x, y) the meridian and the parallel of the view's grid
// spacing that cross between the corners' grid coordinates (u the longitude
// as a fraction of the turn, v the polar angle as a fraction of the half
// turn).
void DrawGraticuleCell(float uTL, float vTL, float uTR, float vTR, float uBL, float vBL, float uBR, float vBR,
                       int32_t y, int32_t x, const ProjectionView* view);
// The contour of the reference-dot distance (the indicatrix) or of the
// net-vertex distance in cell (x, y).
void DrawContourCell(int32_t y, int32_t x, const ProjectionView* view, int32_t field);
// The seam lines of the cell just rendered, from its context's corner
// statuses and edge crossings; in the net-face view only real faces are told
// apart.
void DrawEdgeCell(const CellContext& context, int32_t y, int32_t x, bool isNetFaceView, const ProjectionView* view,
                  int32_t index);
