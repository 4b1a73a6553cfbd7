/*
 * Turns a point of the unit square into a table value by grid interpolation. TableOf describes how
 * a table's packed floats are laid out, EnsureTable expands them into the caller's image when its
 * contentState names another table, and SampleTable scales the point to node units and
 * interpolates. The state shared between calls is the image itself, whose size and content change
 * with each rebuild, so node positions have to be computed after EnsureTable. The cube-face path
 * adds octant folding around the same steps.
 */
#include "projection/sphere/projection_lut.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

#include "projection/sphere/projection_lut_tables.inc"

// Which nodes a table's data fills: the triangle i <= j mirrored onto the
// whole grid, every node, or the nodes with i + j <= diagonal.
enum LutShape : uint8_t { kShapeMirrored, kShapeFull, kShapeTriangle, kShapeTurnedQuincunx };
enum LutInterpolation : uint8_t { kInterpolateBilinear, kInterpolateTriangle };

struct LutTable {
  int32_t side;
  LutShape shape;
  // Inclusive bound on i + j. With side 50, a diagonal of 49 ends on the hypotenuse, while 50
  // stores one more diagonal beyond it.
  int32_t diagonal;  // kShapeTriangle
  int32_t channels;
  const float* nodes;
  LutInterpolation interpolation;
};

// Side, shape, diagonal and channels must match the packed array exactly, because WriteTable walks
// it with a bare pointer. An unknown id yields null nodes, which EnsureTable takes as "no such
// table", and side 0.
LutTable TableOf(int32_t id) {
  switch (id) {
    case kLutQuincunx: return {50, kShapeMirrored, 0, 2, &kLut1Nodes[0][0], kInterpolateBilinear};
    case kLutCubeFace: return {50, kShapeMirrored, 0, 2, &kLut2Nodes[0][0], kInterpolateBilinear};
    case kLutSector36: return {50, kShapeFull, 0, 2, &kLut3Nodes[0][0], kInterpolateTriangle};
    case kLutSector60: return {50, kShapeFull, 0, 2, &kLut4Nodes[0][0], kInterpolateTriangle};
    case kLutSector30: return {50, kShapeFull, 0, 2, &kLut5Nodes[0][0], kInterpolateTriangle};
    case kLutFace6: return {50, kShapeTriangle, 50, 2, &kLut6Nodes[0][0], kInterpolateTriangle};
    case kLutFace7: return {51, kShapeTriangle, 51, 2, &kLut7Nodes[0][0], kInterpolateTriangle};
    case kLutFace8: return {51, kShapeTriangle, 51, 2, &kLut8Nodes[0][0], kInterpolateTriangle};
    // Shares table 1's data; WriteTable derives the turned values from it.
    case kLutQuincunxTurned: return {50, kShapeTurnedQuincunx, 0, 2, &kLut1Nodes[0][0], kInterpolateTriangle};
    case kLutWinkelTripel: return {50, kShapeFull, 0, 2, &kLut10Nodes[0][0], kInterpolateTriangle};
    case kLutEqualSquarea: return {50, kShapeFull, 0, 3, &kLut12Nodes[0][0], kInterpolateTriangle};
    case kLutFace13: return {50, kShapeTriangle, 49, 2, &kLut13Nodes[0][0], kInterpolateTriangle};
    case kLutFace14: return {50, kShapeTriangle, 49, 2, &kLut14Nodes[0][0], kInterpolateTriangle};
    case kLutFace15: return {30, kShapeTriangle, 29, 2, &kLut15Nodes[0][0], kInterpolateTriangle};
    default: return {0, kShapeFull, 0, 0, nullptr, kInterpolateBilinear};
  }
}

LutBuildObserver gBuildObserver = nullptr;

void SetNode(TiledImage* lut, int32_t i, int32_t j, float a, float b, float c = 0.0f) {
  ImageSetRGBAF(i, j, lut, 0, std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b), std::bit_cast<uint32_t>(c),
                std::bit_cast<uint32_t>(0.0f));
}

void ReadNode(const TiledImage* lut, int32_t i, int32_t j, float out[3]) {
  uint32_t r, g, b, a;
  ImageGetRGBAF(i, j, lut, 0, &r, &g, &b, &a);
  out[0] = std::bit_cast<float>(r);
  out[1] = std::bit_cast<float>(g);
  out[2] = std::bit_cast<float>(b);
}

// Table 1's value at any node, by its mirror rule.
void QuincunxNode(int32_t i, int32_t j, float out[2]) {
  // The data holds only nodes with i <= j, row after row, so row hi starts at hi (hi + 1) / 2.
  // Node (3, 1) is read as lo 1, hi 3, index 6 + 1 = 7, with its two components exchanged.
  const bool swap = i > j;
  const int32_t lo = swap ? j : i;
  const int32_t hi = swap ? i : j;
  const float* node = kLut1Nodes[hi * (hi + 1) / 2 + lo];
  out[0] = swap ? node[1] : node[0];
  out[1] = swap ? node[0] : node[1];
}

void WriteTable(const LutTable& table, TiledImage* lut) {
  const int32_t n = table.side;
  // Triangle tables skip the nodes beyond their diagonal, and those must read as zero rather than
  // whatever the new image contains.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) SetNode(lut, i, j, 0.0f, 0.0f);
  const float* node = table.nodes;
  switch (table.shape) {
    case kShapeMirrored:
      // This walk has to follow the packed order that QuincunxNode indexes. For i == j both writes
      // hit the same node and the swapped one stays.
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i <= j; ++i, node += 2) {
          SetNode(lut, i, j, node[0], node[1]);
          SetNode(lut, j, i, node[1], node[0]);
        }
      break;
    case kShapeFull:
    case kShapeTriangle:
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
          // Skips without advancing node, since the packed data has no entry for these positions.
          if (table.shape == kShapeTriangle && i + j > table.diagonal) continue;
          SetNode(lut, i, j, node[0], node[1], table.channels == 3 ? node[2] : 0.0f);
          node += table.channels;
        }
      break;
    case kShapeTurnedQuincunx: {
      // e^(-i pi/4) times table 1 at node (j, 49 - i).
      const double c = 0.7071067811865476;
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
          float q[2];
          // Multiplying q by c - ic gives the real part c q0 + c q1 and the imaginary part c q1 -
          // c q0. Node (0, 0) reads table 1 at (0, 49); a value of (0, 1) there becomes (0.7071,
          // 0.7071).
          QuincunxNode(j, n - 1 - i, q);
          SetNode(lut, i, j, static_cast<float>(c * q[0] + c * q[1]), static_cast<float>(c * q[1] - c * q[0]));
        }
      break;
    }
  }
}

// Brings table id into the image; true when the image holds it.
bool EnsureTable(int32_t id, TiledImage* lut) {
  if (lut == nullptr || lut->tiles == nullptr) return false;
  if (lut->contentState == id) return true;
  const LutTable table = TableOf(id);
  // Leaves before the image is touched, so an unknown id keeps the table already in place.
  if (table.nodes == nullptr) return false;
  if (!ImageCreate(lut, table.side, table.side, kPixelRGBAF, kWrapClamp, false)) {
    // The old table's pixels are gone with the failed creation.
    lut->contentState = kLutNone;
    return false;
  }
  WriteTable(table, lut);
  // Set only after the nodes are written, so the state never names a half-filled table.
  lut->contentState = id;
  if (gBuildObserver != nullptr) gBuildObserver(id);
  return true;
}

// The node position of the unit-square point p.
void NodePosition(const Complex& p, const TiledImage* lut, float& u, float& v) {
  // One scale serves both axes because table images are square. On a side of 50, p.re = 0.5 gives
  // u = 24.5.
  const double last = lut->levelMaxXf[0];
  u = static_cast<float>(last * p.re);
  v = static_cast<float>(last * p.im);
}

Complex SampleTable(int32_t id, const Complex& p, TiledImage* lut) {
  if (!EnsureTable(id, lut)) return {0.0, 0.0};
  float u, v, out[2];
  NodePosition(p, lut, u, v);
  if (TableOf(id).interpolation == kInterpolateBilinear)
    LutBilinear(u, v, lut, out);
  else
    LutTriangle(u, v, lut, out);
  return {out[0], out[1]};
}

// The cell of node position (u, v) and the position inside it. False for a
// position that is not a number; positions far outside are first brought
// next to the grid, where the clamped reads give the same values.
struct LutCell {
  // May lie outside the grid, even below zero; ReadNode's clamped access brings such indices back
  // to the edge.
  int32_t i0, j0;
  float fx, fy;
};

// Rounds down, with the clamp first so that huge or infinite positions fit an int32_t. Truncation
// alone would round -0.25 up to 0; subtracting 1 first gives -1, leaving a fraction of 0.75. A
// whole negative such as -1 gives cell -2 with fraction 1, which is the same point.
float CellIndex(float u, float maxIndex) {
  const float c = std::clamp(u, -2.0f, maxIndex + 2.0f);
  return c >= 0.0f ? std::trunc(c) : std::trunc(c - 1.0f);
}

bool CellOf(float u, float v, const TiledImage* lut, LutCell& cell) {
  // std::clamp lets NaN through, and converting it to an integer is undefined. The cell stays
  // unset, so callers must return on false.
  if (std::isnan(u) || std::isnan(v)) return false;
  const float iu = CellIndex(u, lut->levelMaxXf[0]);
  const float jv = CellIndex(v, lut->levelMaxYf[0]);
  cell.i0 = static_cast<int32_t>(iu);
  cell.j0 = static_cast<int32_t>(jv);
  // Needs the same clamp as CellIndex, or the fraction would leave the range 0 to 1 for far
  // positions.
  cell.fx = std::clamp(u, -2.0f, lut->levelMaxXf[0] + 2.0f) - iu;
  cell.fy = std::clamp(v, -2.0f, lut->levelMaxYf[0] + 2.0f) - jv;
  return true;
}

// Weights three corners of the cell so that they sum to 1. For (fx, fy) = (0.25, 0.5) they are
// 0.25 for c00, 0.25 for c10 and 0.5 for c01; for (0.75, 0.5) they are 0.25 for c11, 0.5 for c10
// and 0.25 for c01.
void Triangle(float u, float v, const TiledImage* lut, int32_t channels, float* out) {
  LutCell c;
  if (!CellOf(u, v, lut, c)) {
    std::fill(out, out + channels, std::numeric_limits<float>::quiet_NaN());
    return;
  }
  float c00[3], c10[3], c01[3];
  ReadNode(lut, c.i0, c.j0, c00);
  ReadNode(lut, c.i0 + 1, c.j0, c10);
  ReadNode(lut, c.i0, c.j0 + 1, c01);
  if (c.fx + c.fy <= 1.0f) {
    const float w = 1.0f - c.fx - c.fy;
    for (int32_t k = 0; k < channels; ++k) out[k] = c00[k] * w + c10[k] * c.fx + c01[k] * c.fy;
  } else {
    float c11[3];
    // Read only in this half. A cell cut by a triangle table's hypotenuse has its c11 beyond that
    // line, where the node may be an unfilled zero that must not blend into points inside.
    ReadNode(lut, c.i0 + 1, c.j0 + 1, c11);
    const float w = c.fx + c.fy - 1.0f;
    for (int32_t k = 0; k < channels; ++k) out[k] = c11[k] * w + c10[k] * (1.0f - c.fy) + c01[k] * (1.0f - c.fx);
  }
}

}  // namespace

int32_t LutSide(int32_t lut) { return TableOf(lut).side; }

Complex LoadLut1(const Complex& p, TiledImage* lut) { return SampleTable(kLutQuincunx, p, lut); }
Complex LoadLut3(const Complex& p, TiledImage* lut) { return SampleTable(kLutSector36, p, lut); }
Complex LoadLut4(const Complex& p, TiledImage* lut) { return SampleTable(kLutSector60, p, lut); }
Complex LoadLut5(const Complex& p, TiledImage* lut) { return SampleTable(kLutSector30, p, lut); }
Complex LoadLut6(const Complex& p, TiledImage* lut) { return SampleTable(kLutFace6, p, lut); }
Complex LoadLut7(const Complex& p, TiledImage* lut) { return SampleTable(kLutFace7, p, lut); }
Complex LoadLut8(const Complex& p, TiledImage* lut) { return SampleTable(kLutFace8, p, lut); }
Complex LoadLut9(const Complex& p, TiledImage* lut) { return SampleTable(kLutQuincunxTurned, p, lut); }
Complex LoadLut10(const Complex& p, TiledImage* lut) { return SampleTable(kLutWinkelTripel, p, lut); }
Complex LoadLut13(const Complex& p, TiledImage* lut) { return SampleTable(kLutFace13, p, lut); }
Complex LoadLut14(const Complex& p, TiledImage* lut) { return SampleTable(kLutFace14, p, lut); }
Complex LoadLut15(const Complex& p, TiledImage* lut) { return SampleTable(kLutFace15, p, lut); }

// Has its own path because SampleTable carries two channels only.
Vec3 LoadLut12(const Complex& p, TiledImage* lut) {
  if (!EnsureTable(kLutEqualSquarea, lut)) return {0.0, 0.0, 0.0};
  float u, v, out[3];
  NodePosition(p, lut, u, v);
  LutTriangle3(u, v, lut, out);
  return {out[0], out[1], out[2]};
}

// An image without a table has state kLutNone, which EnsureTable would report as a match; hence
// the separate test.
bool LoadLutTable(int32_t id, TiledImage* lut) { return id != kLutNone && EnsureTable(id, lut); }

bool FillSquareHemisphereLut(TiledImage* lut) { return EnsureTable(kLutCubeFace, lut); }

Complex SquareToHemisphere(const Complex& p, Vec3F& dir, TiledImage* lut) {
  // Set before the table is tried, so dir is defined on the early return too.
  dir = {0.0f, 0.0f, 1.0f};
  if (!FillSquareHemisphereLut(lut)) return {0.0, 0.0};
  Complex q = p;
  int32_t flags;
  // The table covers only the quarter with both coordinates from 0 to 1, so p is folded into it
  // and the flags restore signs and axes on the result.
  FoldOctant(q, flags);
  float u, v, ab[2];
  NodePosition(q, lut, u, v);
  LutBilinear(u, v, lut, ab);
  Complex w = {ab[0], ab[1]};
  UnfoldOctant(w, flags);
  const float a = static_cast<float>(w.re);
  const float b = static_cast<float>(w.im);
  const float a2 = a * a;
  const float b2 = b * b;
  // Rounding can push a² + b² slightly above 1; the maximum keeps the root from becoming NaN.
  const double z = std::sqrt(std::max(0.0, 1.0 - static_cast<double>(a2) - static_cast<double>(b2)));
  dir = {a, b, static_cast<float>(z)};
  // The table's values point away from p, so the signs flip here but not in dir. At p = (1, 1) the
  // table gives about (-0.577, -0.577) and z is 0.577, so the result is (1, 1).
  return {-a / z, -b / z};
}

// The incoming b is ignored and recomputed from the new a and c, which keeps the sum at 1. Without
// a table the weights become (1, 0, 0).
void SquareToHemisphereBary(float& a, float& b, float& c, TiledImage* lut) {
  Vec3F dir;
  const Complex rs = SquareToHemisphere({1.0 - a, c}, dir, lut);
  a = static_cast<float>(1.0 - rs.re);
  c = static_cast<float>(rs.im);
  b = 1.0f - a - c;
}

void FoldOctant(Complex& p, int32_t& flags) {
  flags = 0;
  if (p.re < 0.0) {
    p.re = -p.re;
    flags |= kFoldNegX;
  }
  if (p.im < 0.0) {
    p.im = -p.im;
    flags |= kFoldNegY;
  }
  // Compares magnitudes, so it must follow both negations. (-0.2, 0.5) becomes (0.2, 0.5), then
  // (0.5, 0.2), with flags 1 + 4 = 5.
  if (p.im > p.re) {
    std::swap(p.re, p.im);
    flags |= kFoldSwap;
  }
}

void UnfoldOctant(Complex& p, int32_t flags) {
  // The sign flags refer to the axes before the swap, so the swap is undone first.
  if ((flags & kFoldSwap) != 0) std::swap(p.re, p.im);
  if ((flags & kFoldNegY) != 0) p.im = -p.im;
  if ((flags & kFoldNegX) != 0) p.re = -p.re;
}

void LutBilinear(float u, float v, const TiledImage* lut, float out[2]) {
  LutCell c;
  if (!CellOf(u, v, lut, c)) {
    out[0] = out[1] = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  float c00[3], c10[3], c01[3], c11[3];
  ReadNode(lut, c.i0, c.j0, c00);
  ReadNode(lut, c.i0 + 1, c.j0, c10);
  ReadNode(lut, c.i0, c.j0 + 1, c01);
  ReadNode(lut, c.i0 + 1, c.j0 + 1, c11);
  // Blends along u on both rows, then between the rows along v.
  for (int32_t k = 0; k < 2; ++k) {
    const float top = c00[k] + (c10[k] - c00[k]) * c.fx;
    const float bottom = c01[k] + (c11[k] - c01[k]) * c.fx;
    out[k] = top + (bottom - top) * c.fy;
  }
}

void LutTriangle(float u, float v, const TiledImage* lut, float out[2]) { Triangle(u, v, lut, 2, out); }

void LutTriangle3(float u, float v, const TiledImage* lut, float out[3]) { Triangle(u, v, lut, 3, out); }

// Replaces the previous observer; nullptr turns the calls off.
void SetLutBuildObserver(LutBuildObserver observer) { gBuildObserver = observer; }
