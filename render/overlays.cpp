#include "render/overlays.h"

#include <algorithm>
#include <cmath>

#include "projection/projection_view.h"
#include "render/cell_renderer.h"
#include "render/tile_job.h"

namespace {

float ReadWeight(int32_t x, int32_t y, const ProjectionView* view, int32_t index) {
  switch (index) {
    case kLineGraticule: return GetCellGridWeight(x, y, view);
    case kLineEdges: return GetCellEdgeWeight(x, y, view);
    default: return GetCellContourWeight(x, y, view);
  }
}

void AddWeight(int32_t x, int32_t y, const ProjectionView* view, int32_t index, float w) {
  if (CellAt(x, y, view) == nullptr) return;
  const float sum = ReadWeight(x, y, view, index) + w;
  switch (index) {
    case kLineGraticule: SetCellGridWeight(x, y, view, sum); break;
    case kLineEdges: SetCellEdgeWeight(x, y, view, sum); break;
    default: SetCellContourWeight(x, y, view, sum); break;
  }
}

// Where the contour crosses the edge from corner value p to corner value q
// (both less the level), as the fraction p / (p - q) from p, divided from
// the end that holds the larger value.
float Crossing(float p, float q) {
  if (p > q) return 0.0f - p / (q - p);
  return 1.0f - (0.0f - q / (p - q));
}

// Grid lines of the graticule spacing over the half turn: 2 gives every 5
// degrees .. 7 every 45; 0 for no graticule.
int32_t GridDivisions(int32_t grid2) {
  switch (grid2) {
    case 2: return 36;
    case 3: return 30;
    case 4: return 18;
    case 5: return 12;
    case 6: return 6;
    case 7: return 4;
    default: return 0;
  }
}

// The band of a grid coordinate, in single precision as the lattice holds
// it; a coordinate that is not a finite number lies below every band, so no
// line is drawn through its cell.
int32_t BandOf(float value, float step) {
  const float q = value / step;
  if (!(q > -1.0e6f && q < 1.0e6f)) return -1;
  return static_cast<int32_t>(std::floor(q));
}

// The lowest and highest of four bands.
void BandRange(const int32_t k[4], int32_t& lowest, int32_t& highest) {
  lowest = *std::min_element(k, k + 4);
  highest = *std::max_element(k, k + 4);
}

// The grid line just above the middle of the bands that the four corner
// values of one family span, when they span more than one.
void DrawGridFamily(float values[4], float step, int32_t wrapBands, int32_t y, int32_t x,
                    const ProjectionView* view) {
  int32_t k[4];
  for (int32_t i = 0; i < 4; ++i) k[i] = values[i] == kNoGridValue ? 0 : BandOf(values[i], step);
  int32_t lowest, highest;
  BandRange(k, lowest, highest);
  if (lowest < 0) return;
  // A cell across the 0/1 seam of longitude: the far side is taken one turn
  // lower.
  if (wrapBands > 0 && highest - lowest > wrapBands) {
    for (int32_t i = 0; i < 4; ++i) {
      if (k[i] > lowest + wrapBands) {
        k[i] -= 2 * wrapBands;
        values[i] -= 1.0f;
      }
    }
    BandRange(k, lowest, highest);
  }
  if (lowest == highest) return;
  const float line = static_cast<float>(std::floor((lowest + highest) / 2.0) + 1.0);
  ContourCell(values[0], values[1], values[2], values[3], line * step, y, x, view, 1.0f, kLineGraticule);
}

// One corner of a contour cell: its value and whether it lies outside the
// projection.
struct ContourCorner {
  float value;
  bool outside;
};

// An outside corner takes the record of the first of its neighbours (in the
// order given) that is not outside itself.
void BorrowCorner(ContourCorner& corner, const ContourCorner& first, const ContourCorner& second,
                  const ContourCorner& third) {
  for (const ContourCorner* from : {&first, &second, &third}) {
    if (!corner.outside) return;
    corner = *from;
  }
}

}  // namespace

void CompositeOver(const float src[4], float dst[4]) {
  if (src[3] <= 0.0f) return;
  const float t = src[3] / (dst[3] + src[3] - dst[3] * src[3]);
  for (int c = 0; c < 3; ++c) dst[c] = dst[c] + (src[c] - dst[c]) * t;
  dst[3] = (1.0f - dst[3]) * src[3] + dst[3];
}

void CompositeOverOpaque(const float src[4], float dst[4]) {
  const float alpha = dst[3];
  dst[3] = 1.0f;
  CompositeOver(src, dst);
  dst[3] = alpha;
}

void MixRGBA(float out[4], const float a[4], const float b[4], float w) {
  const float m = static_cast<float>((1.0 - w) * a[3]) + w * b[3];
  if (m <= 0.0f) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const float f = w * b[3] / m;
  const float alpha = a[3] + (b[3] - a[3]) * w;
  for (int c = 0; c < 3; ++c) out[c] = a[c] + (b[c] - a[c]) * f;
  out[3] = alpha;
}

void SplatLineSample(float a, float b, float weight, int32_t y, int32_t x, const ProjectionView* view,
                     int32_t index) {
  AddWeight(x - 1, y - 1, view, index, weight * (1.0f - a) * (1.0f - b));
  AddWeight(x, y - 1, view, index, weight * a * (1.0f - b));
  AddWeight(x - 1, y, view, index, weight * (1.0f - a) * b);
  AddWeight(x, y, view, index, weight * a * b);
}

void SplatSegment(float a1, float b1, float a2, float b2, int32_t y, int32_t x, const ProjectionView* view,
                  float width, int32_t index) {
  const float length = std::sqrt((a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2));
  const float a = static_cast<float>((static_cast<double>(a1) + a2) / 2.0);
  const float b = static_cast<float>((static_cast<double>(b1) + b2) / 2.0);
  SplatLineSample(a, b, length * width, y, x, view, index);
}

void ContourCell(float cTL, float cTR, float cBL, float cBR, float level, int32_t y, int32_t x,
                 const ProjectionView* view, float width, int32_t index) {
  // A missing value counts as just above the bottom-right one.
  const float justAboveBR = static_cast<float>(cBR + 0.00001);
  if (cTL == kNoGridValue) cTL = justAboveBR;
  if (cTR == kNoGridValue) cTR = justAboveBR;
  if (cBL == kNoGridValue) cBL = justAboveBR;
  // The corners at or above the level; a plateau exactly at the level draws
  // around the corners strictly above it.
  int32_t idx = (cTL >= level) + 2 * (cTR >= level) + 4 * (cBL >= level) + 8 * (cBR >= level);
  if (idx == 15) idx = (cTL > level) + 2 * (cTR > level) + 4 * (cBL > level) + 8 * (cBR > level);
  const float tl = cTL - level, tr = cTR - level, bl = cBL - level, br = cBR - level;
  // The crossings of the four edges, each taken only where a segment needs it.
  auto segment = [&](char from, char to) {
    float p[2][2];
    const char ends[2] = {from, to};
    for (int32_t e = 0; e < 2; ++e) {
      switch (ends[e]) {
        case 'T': p[e][0] = Crossing(tl, tr), p[e][1] = 0.0f; break;
        case 'B': p[e][0] = Crossing(bl, br), p[e][1] = 1.0f; break;
        case 'L': p[e][0] = 0.0f, p[e][1] = Crossing(tl, bl); break;
        default: p[e][0] = 1.0f, p[e][1] = Crossing(tr, br); break;
      }
    }
    SplatSegment(p[0][0], p[0][1], p[1][0], p[1][1], y, x, view, width, index);
  };
  switch (idx) {
    case 1: case 14: segment('T', 'L'); break;
    case 2: case 13: segment('T', 'R'); break;
    case 3: case 12: segment('L', 'R'); break;
    case 4: case 11: segment('B', 'L'); break;
    case 5: case 10: segment('T', 'B'); break;
    case 6:  // saddle: TR and BL cut off, TL and BR joined
      segment('T', 'R');
      segment('B', 'L');
      break;
    case 7: case 8: segment('B', 'R'); break;
    case 9:  // saddle: TL and BR cut off, TR and BL joined
      segment('T', 'L');
      segment('B', 'R');
      break;
    default: break;
  }
}

void GraticuleCornerSamples(int32_t x, int32_t y, const ProjectionView* view) {
  DrawGraticuleCell(GetCellGridU(x - 1, y - 1, view), GetCellGridV(x - 1, y - 1, view), GetCellGridU(x, y - 1, view),
                    GetCellGridV(x, y - 1, view), GetCellGridU(x - 1, y, view), GetCellGridV(x - 1, y, view),
                    GetCellGridU(x, y, view), GetCellGridV(x, y, view), y, x, view);
}

void DrawGraticuleCell(float uTL, float vTL, float uTR, float vTR, float uBL, float vBL, float uBR, float vBR,
                       int32_t y, int32_t x, const ProjectionView* view) {
  const int32_t n = GridDivisions(view->grid2);
  if (n == 0) return;
  const float parallelStep = 1.0f / static_cast<float>(n);
  // Polar thinning: meridians every 90 degrees in the bands next to the
  // poles (and where the corner has no grid coordinate, which lies below
  // band 0), judged at the top-left corner (top-right in the first column).
  const int32_t polarBand = BandOf(x == 0 ? vTR : vTL, parallelStep);
  const int32_t m = polarBand <= 0 || polarBand >= n - 1 ? 2 : n;
  float u[4] = {uTL, uTR, uBL, uBR};
  DrawGridFamily(u, 0.5f / static_cast<float>(m), m, y, x, view);
  float v[4] = {vTL, vTR, vBL, vBR};
  DrawGridFamily(v, parallelStep, 0, y, x, view);
}

void DrawContourCell(int32_t y, int32_t x, const ProjectionView* view, int32_t field) {
  const bool vertices = field == kFieldNetVertices;
  if (vertices && GetCellVertexFlag(x, y, view) == 0) return;
  const float level = vertices ? 0.0f : 0.005f;
  const float width = vertices ? 0.7f : 1.0f;
  auto corner = [&](int32_t cx, int32_t cy) {
    const int32_t status = GetCellStatus(cx, cy, view);
    const float value = vertices ? GetCellVertexDistance(cx, cy, view) : GetCellDotDistance(cx, cy, view);
    const bool outside =
        view->mappingMode == kMappingBrickPreview || status == kPointOutside || status == kPointOnNetPage;
    return ContourCorner{value, outside};
  };
  ContourCorner tl = corner(x - 1, y - 1), tr = corner(x, y - 1), bl = corner(x - 1, y), br = corner(x, y);
  // Outside corners borrow a neighbour's record, each step seeing the ones
  // before it.
  BorrowCorner(tl, tr, bl, br);
  BorrowCorner(tr, tl, br, bl);
  BorrowCorner(bl, br, tl, tr);
  BorrowCorner(br, bl, tr, tl);
  const int32_t above = (tl.value > level) + (tr.value > level) + (bl.value > level) + (br.value > level);
  if (above == 0 || above == 4) return;
  ContourCell(tl.value, tr.value, bl.value, br.value, level, y, x, view, width, kLineContours);
}

void DrawEdgeCell(const CellContext& context, int32_t y, int32_t x, bool isNetFaceView, const ProjectionView* view,
                  int32_t index) {
  auto face = [&](int32_t status) { return isNetFaceView && status < 0 ? 0 : status; };
  const int32_t tl = face(context.statusTL), tr = face(context.statusTR);
  const int32_t bl = face(context.statusBL), br = face(context.statusBR);
  const int32_t mask = (tl != br) + 2 * (tr != br) + 4 * (bl != br);
  // The seam's crossings of the four edges.
  const float tx = context.topX, bx = context.bottomX, ly = context.leftY, ry = context.rightY;
  auto segment = [&](float a1, float b1, float a2, float b2) {
    SplatSegment(a1, b1, a2, b2, y, x, view, 1.0f, index);
  };
  const float midX = (tx + bx) / 2.0f, midY = (ly + ry) / 2.0f;
  switch (mask) {
    case 1: segment(0.0f, ly, tx, 0.0f); break;
    case 2: segment(tx, 0.0f, 1.0f, ry); break;
    case 3:
      segment(0.0f, ly, 1.0f, ry);
      if (tl != tr) segment(tx, 0.0f, tx, midY);
      break;
    case 4: segment(0.0f, ly, bx, 1.0f); break;
    case 5:
      segment(tx, 0.0f, bx, 1.0f);
      if (tl != bl) segment(0.0f, ly, midX, ly);
      break;
    case 6:
      segment(0.0f, ly, bx, 1.0f);
      segment(tx, 0.0f, 1.0f, ry);
      break;
    case 7:
      if (tl == tr && tr == bl) {
        segment(bx, 1.0f, 1.0f, ry);
      } else if (tr == bl) {
        segment(0.0f, ly, tx, 0.0f);
        segment(bx, 1.0f, 1.0f, ry);
      } else if (tl == tr) {
        segment(0.0f, ly, 1.0f, ry);
        segment(bx, midY, bx, 1.0f);
      } else if (tl == bl) {
        segment(tx, 0.0f, bx, 1.0f);
        segment(midX, ry, 1.0f, ry);
      } else {
        segment(tx, 0.0f, bx, 1.0f);
        segment(0.0f, ly, 1.0f, ry);
      }
      break;
    default: break;
  }
}
