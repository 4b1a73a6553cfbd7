// The thorn outputs: conformal cube faces in the cells of a 4 x 4 grid,
// warped by a power.
#include "projection/thorn_layout.h"

#include "platform/elementary_math.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sphere/complex.h"
#include "projection/sphere/projection_lut.h"

namespace {

// Which layouts a grid cell belongs to.
enum ThornCellKind : uint8_t { kCellEmpty, kCellBoth, kCellLevo, kCellPlain };

struct ThornCell {
  ThornCellKind kind;
  Vec3F centre;  // the cube face's centre direction
  float roll;    // the turn of the face about its centre
};

constexpr ThornCell kThornCells[16] = {
    {kCellEmpty, {0, 0, 0}, 0},
    {kCellEmpty, {0, 0, 0}, 0},
    {kCellLevo, {-1, 0, 0}, -kPiF},
    {kCellEmpty, {0, 0, 0}, 0},
    {kCellEmpty, {0, 0, 0}, 0},
    {kCellEmpty, {0, 0, 0}, 0},
    {kCellBoth, {0, 1, 0}, -kPiF / 2},
    {kCellPlain, {0, 0, 1}, -kPiF / 2},
    {kCellPlain, {-1, 0, 0}, 0},
    {kCellBoth, {0, 0, -1}, kPiF},
    {kCellBoth, {1, 0, 0}, 0},
    {kCellLevo, {0, 0, 1}, 0},
    {kCellEmpty, {0, 0, 0}, 0},
    {kCellLevo, {0, -1, 0}, kPiF},
    {kCellPlain, {0, -1, 0}, kPiF / 2},
    {kCellEmpty, {0, 0, 0}, 0},
};

}  // namespace

void ThornCore(float x, float y, int32_t cols, int32_t rows, Vec3F& dir, bool& outside, TiledImage* lut, bool levo) {
  outside = true;
  const float u = static_cast<float>(cols) * 0.5f + x;
  const float v = static_cast<float>(rows) * 0.5f + y;
  if (!(u > 0.0f && u < static_cast<float>(cols) && v > 0.0f && v < static_cast<float>(rows))) return;
  const int32_t i = static_cast<int32_t>(u);
  const int32_t j = static_cast<int32_t>(v);
  const ThornCell& cell = kThornCells[(static_cast<int64_t>(j) * rows + i) % 16];
  if (cell.kind != kCellBoth && cell.kind != (levo ? kCellLevo : kCellPlain)) return;
  outside = false;
  // The cell's square onto the cube face around +z, then onto its own face.
  const Complex q = {2.0 * (u - static_cast<float>(i) - 0.5f), 2.0 * (v - static_cast<float>(j) - 0.5f)};
  Vec3F d;
  SquareToHemisphere(q, d, lut);
  if (cell.centre.z == -1.0f) {
    dir = {d.x, -d.y, -d.z};
  } else {
    Mat4F toCentre;
    RotationBetweenF({0.0f, 0.0f, 1.0f}, cell.centre, toCentre);
    Vec3TimesMat4F(d, toCentre, dir);
  }
  if (cell.roll != 0.0f) {
    Mat4F roll;
    RotationFromAxisAngleF(cell.centre, cell.roll, roll);
    Vec3TimesMat4F(dir, roll, dir);
  }
}

void UnprojectThorn(float x, float y, int32_t cols, int32_t rows, Vec3F& dir, bool& outside, TiledImage* lut,
                    bool levo, bool shift) {
  if (shift) {
    x += levo ? 0.195f : -0.24f;
    y += levo ? 0.14f : -0.145f;
  }
  // A reflection, turn and scale, then the power that tapers the faces.
  const Complex p = {(0.929182231426239 * x + 0.30190959572792053 * y) * 1.365234375,
                     (0.30190959572792053 * x - 0.929182231426239 * y) * 1.365234375};
  Complex powered;
  ComplexPowReal(powered, p, 0.75);
  const float a = static_cast<float>(powered.re * 0.7071067690849304);
  const float b = static_cast<float>(powered.im * 0.7071067690849304);
  ThornCore(a + b, a - b, cols, rows, dir, outside, lut, levo);
}

// 83 "thorn" and 87 "thorn levo", on the view's 4 x 4 grid.
void UnprojectThornOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  UnprojectThorn(static_cast<float>(pt.X), static_cast<float>(pt.Y), view.gridColumns, view.gridRows, out.direction,
                 out.outside, view.lut, false, true);
}

void UnprojectThornLevo(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                        HandlerResult& out) {
  UnprojectThorn(static_cast<float>(pt.X), static_cast<float>(pt.Y), view.gridColumns, view.gridRows, out.direction,
                 out.outside, view.lut, true, true);
}
