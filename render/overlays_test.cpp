#include "render/overlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "projection/mapped_point.h"
#include "projection/projection_view.h"
#include "render/cell_renderer.h"
#include "render/tile_job.h"

namespace {

// A 2 x 2 lattice (points 0..1 each way): the cell of pixel (1, 1) has these
// four points as its corners, and its splats land in the cells (0, 0),
// (1, 0), (0, 1) and (1, 1).
struct Lattice {
  std::unique_ptr<ProjectionView> view = std::make_unique<ProjectionView>();
  MappedPoint cells[4] = {};
  CellGrid grid = {};
  Lattice() {
    grid.cells = cells;
    grid.width = grid.height = 2;
    view->cells = &grid;
    for (MappedPoint& c : cells) {
      c.status = kPointValid;
      c.dotDistance = 1.0f;
      c.vertexDistance = 1.0f;
    }
  }
  MappedPoint& At(int32_t x, int32_t y) { return cells[y * 2 + x]; }
  // The weights of the word index in the cells (0, 0), (1, 0), (0, 1), (1, 1).
  std::vector<float> Weights(int32_t index) {
    std::vector<float> w;
    for (const MappedPoint& c : cells) w.push_back(c.lineWeight[index]);
    return w;
  }
};

// The word of the three that each splat index adds to.
constexpr int32_t kGraticuleWord = 1, kEdgeWord = 0, kContourWord = 2;

struct Segment {
  float a1, b1, a2, b2;
};

// What a list of segments of the cell of pixel (1, 1) adds to the four
// cells: each its length x width, shared bilinearly from its midpoint.
std::vector<float> Expected(const std::vector<Segment>& segments, float width = 1.0f) {
  std::vector<float> w(4, 0.0f);
  for (const Segment& s : segments) {
    const float length = std::hypot(s.a1 - s.a2, s.b1 - s.b2) * width;
    const float a = (s.a1 + s.a2) / 2, b = (s.b1 + s.b2) / 2;
    w[0] += length * (1 - a) * (1 - b);
    w[1] += length * a * (1 - b);
    w[2] += length * (1 - a) * b;
    w[3] += length * a * b;
  }
  return w;
}

void ExpectWeights(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << ", cell " << i;
}

TEST(SplatLineSample, SharesTheWeightBilinearlyIntoTheWordOfItsIndex) {
  const struct {
    float a, b, weight;
    int32_t index, word;
    std::vector<float> want;
  } cases[] = {
      {0.5f, 0.5f, 1.0f, kLineEdges, kEdgeWord, {0.25f, 0.25f, 0.25f, 0.25f}},
      {0.0f, 0.0f, 0.8f, kLineGraticule, kGraticuleWord, {0.8f, 0.0f, 0.0f, 0.0f}},
      {0.25f, 0.75f, 2.0f, kLineContours, kContourWord, {0.375f, 0.125f, 1.125f, 0.375f}},
  };
  for (const auto& c : cases) {
    Lattice l;
    SplatLineSample(c.a, c.b, c.weight, 1, 1, l.view.get(), c.index);
    ExpectWeights(l.Weights(c.word), c.want, "splat at " + std::to_string(c.a) + ", " + std::to_string(c.b));
    for (int32_t word = 0; word < 3; ++word) {
      if (word == c.word) continue;
      for (float w : l.Weights(word)) EXPECT_EQ(w, 0.0f);
    }
  }
  // Weights add up; cells beyond the grid are skipped.
  Lattice l;
  SplatLineSample(0.5f, 0.5f, 1.0f, 1, 1, l.view.get(), kLineEdges);
  SplatLineSample(0.5f, 0.5f, 1.0f, 0, 0, l.view.get(), kLineEdges);
  ExpectWeights(l.Weights(kEdgeWord), {0.5f, 0.25f, 0.25f, 0.25f}, "two splats");
}

TEST(ContourCell, EveryCornerPatternTheSaddlesThePlateauAndTheWorkedCase) {
  // Corners 1 above and 0 below the level 0.5: every crossing halfway.
  const Segment T = {0.5f, 0.0f, 0.5f, 0.0f}, B = {0.5f, 1.0f, 0.5f, 1.0f};
  const Segment L = {0.0f, 0.5f, 0.0f, 0.5f}, R = {1.0f, 0.5f, 1.0f, 0.5f};
  auto join = [](const Segment& p, const Segment& q) { return Segment{p.a1, p.b1, q.a1, q.b1}; };
  const std::vector<Segment> patterns[16] = {
      {},
      {join(T, L)},                // TL alone
      {join(T, R)},                // TR alone
      {join(L, R)},                // TL and TR
      {join(B, L)},                // BL alone
      {join(T, B)},                // TL and BL
      {join(T, R), join(B, L)},    // saddle: TR and BL cut off
      {join(B, R)},                // all but BR
      {join(B, R)},                // BR alone
      {join(T, L), join(B, R)},    // saddle: TL and BR cut off
      {join(T, B)},                // TR and BR
      {join(B, L)},                // all but BL
      {join(L, R)},                // BL and BR
      {join(T, R)},                // all but TR
      {join(T, L)},                // all but TL
      {},
  };
  for (int32_t idx = 0; idx < 16; ++idx) {
    Lattice l;
    ContourCell(static_cast<float>(idx & 1), static_cast<float>((idx >> 1) & 1), static_cast<float>((idx >> 2) & 1),
                static_cast<float>((idx >> 3) & 1), 0.5f, 1, 1, l.view.get(), 1.0f, kLineContours);
    ExpectWeights(l.Weights(kContourWord), Expected(patterns[idx]), "corner pattern " + std::to_string(idx));
  }
  const struct {
    const char* what;
    float tl, tr, bl, br, level, width;
    std::vector<Segment> segments;
  } cases[] = {
      // The worked case: the segment cutting off TR, weight width x sqrt(1/2)
      // centred at (0.75, 0.25).
      {"cut off TR", 0.25f, 0.75f, 0.25f, 0.25f, 0.5f, 2.0f, {{0.5f, 0.0f, 1.0f, 0.5f}}},
      // Crossings at p / (p - q) from the corner above.
      {"uneven crossings", 1.0f, 0.0f, 0.0f, 0.0f, 0.3f, 1.0f, {{0.7f, 0.0f, 0.0f, 0.7f}}},
      // A plateau at the level is drawn around the corners above it: here
      // along the top edge; wholly at the level, nothing.
      {"plateau edge", 0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f, {{0.0f, 0.0f, 1.0f, 0.0f}}},
      {"flat plateau", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, {}},
      // A missing corner counts as just above BR.
      {"missing TL", kNoGridValue, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, {}},
      {"missing TR", 0.0f, kNoGridValue, 0.0f, 1.0f, 0.5f, 1.0f, {{0.5f, 0.0f, 0.5f, 1.0f}}},
  };
  for (const auto& c : cases) {
    Lattice l;
    ContourCell(c.tl, c.tr, c.bl, c.br, c.level, 1, 1, l.view.get(), c.width, kLineGraticule);
    ExpectWeights(l.Weights(kGraticuleWord), Expected(c.segments, c.width), c.what);
  }
}

TEST(DrawEdgeCell, EveryMaskOfTheCornerStatuses) {
  // Crossings: top at a = 0.3, bottom 0.6, left at b = 0.4, right 0.7.
  const Segment lt = {0, 0.4f, 0.3f, 0}, tr = {0.3f, 0, 1, 0.7f}, lr = {0, 0.4f, 1, 0.7f};
  const Segment lb = {0, 0.4f, 0.6f, 1}, tb = {0.3f, 0, 0.6f, 1}, br = {0.6f, 1, 1, 0.7f};
  const struct {
    const char* what;
    int32_t tl, tr, bl, br;
    bool netFaceView;
    std::vector<Segment> segments;
  } cases[] = {
      {"all equal", 1, 1, 1, 1, false, {}},
      {"TL alone", 2, 1, 1, 1, false, {lt}},
      {"TR alone", 1, 2, 1, 1, false, {tr}},
      {"top pair", 2, 2, 1, 1, false, {lr}},
      {"top pair split", 2, 3, 1, 1, false, {lr, {0.3f, 0, 0.3f, 0.55f}}},
      {"BL alone", 1, 1, 2, 1, false, {lb}},
      {"left pair", 2, 1, 2, 1, false, {tb}},
      {"left pair split", 2, 1, 3, 1, false, {tb, {0, 0.4f, 0.45f, 0.4f}}},
      {"diagonal", 1, 2, 2, 1, false, {lb, tr}},
      {"BR alone", 2, 2, 2, 1, false, {br}},
      {"TR = BL, TL apart", 3, 2, 2, 1, false, {lt, br}},
      {"TL = TR, BL apart", 2, 2, 3, 1, false, {lr, {0.6f, 0.55f, 0.6f, 1}}},
      {"TL = BL, TR apart", 2, 3, 2, 1, false, {tb, {0.45f, 0.7f, 1, 0.7f}}},
      {"four statuses", 2, 3, 4, 1, false, {tb, lr}},
      // In the net-face view the points off every face count as one.
      {"off the faces", kPointOutside, kPointValid, 0, 0, true, {}},
      {"faces and the rest", kPointOutside, kPointValid, 0, 0, false, {lr, {0.3f, 0, 0.3f, 0.55f}}},
  };
  for (const auto& c : cases) {
    Lattice l;
    CellContext context = {};
    context.statusTL = c.tl, context.statusTR = c.tr, context.statusBL = c.bl, context.statusBR = c.br;
    context.topX = 0.3f, context.bottomX = 0.6f, context.leftY = 0.4f, context.rightY = 0.7f;
    DrawEdgeCell(context, 1, 1, c.netFaceView, l.view.get(), kLineEdges);
    ExpectWeights(l.Weights(kEdgeWord), Expected(c.segments), c.what);
  }
  // A horizontal edge through the middle: weight 1 centred in the cell.
  Lattice l;
  CellContext context = {};
  context.statusTL = context.statusTR = 2;
  context.statusBL = context.statusBR = 1;
  context.leftY = context.rightY = 0.5f;
  DrawEdgeCell(context, 1, 1, false, l.view.get(), kLineEdges);
  ExpectWeights(l.Weights(kEdgeWord), {0.25f, 0.25f, 0.25f, 0.25f}, "middle");
}

TEST(DrawGraticuleCell, OneLinePerFamilyThinnedAtThePolesAndJoinedAcrossTheSeam) {
  // Every 30 degrees: parallels every 1/6 of v, meridians every 1/12 of u.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    int32_t grid2;
    float uLeft, uRight, vTop, vBottom;
    std::vector<Segment> segments;
  } cases[] = {
      {"meridian 30", 6, 0.07f, 0.095f, 0.40f, 0.41f, {{0.53333f, 0, 0.53333f, 1}}},
      {"one band each way", 6, 0.07f, 0.08f, 0.40f, 0.41f, {}},
      {"meridian 30 near the pole", 6, 0.07f, 0.095f, 0.05f, 0.06f, {}},
      {"meridian 90 near the pole", 6, 0.24f, 0.26f, 0.05f, 0.06f, {{0.5f, 0, 0.5f, 1}}},
      {"meridian 30 near the south pole", 6, 0.07f, 0.095f, 0.90f, 0.91f, {}},
      {"parallel", 6, 0.07f, 0.08f, 0.16f, 0.17f, {{0, 0.66667f, 1, 0.66667f}}},
      {"across the seam", 6, 0.99f, 0.01f, 0.40f, 0.41f, {{0.5f, 0, 0.5f, 1}}},
      {"no graticule", 1, 0.07f, 0.095f, 0.40f, 0.41f, {}},
      {"every 45 degrees", 7, 0.12f, 0.13f, 0.40f, 0.41f, {{0.5f, 0, 0.5f, 1}}},
      {"outside the projection", 6, -1.0f, 0.095f, 0.40f, 0.41f, {}},
      {"not a number", 6, nan, 0.095f, 0.40f, 0.41f, {}},
  };
  for (const auto& c : cases) {
    Lattice l;
    l.view->grid2 = c.grid2;
    DrawGraticuleCell(c.uLeft, c.vTop, c.uRight, c.vTop, c.uLeft, c.vBottom, c.uRight, c.vBottom, 1, 1,
                      l.view.get());
    const std::vector<float> got = l.Weights(kGraticuleWord);
    const std::vector<float> want = Expected(c.segments);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 2e-4f) << c.what << ", cell " << i;
  }
}

TEST(DrawContourCell, OutsideCornersBorrowAndTheVertexFieldNeedsItsFlag) {
  // Dots: TL and TR inside a dot (below the level 0.005), the bottom pair
  // outside it: a line across the cell.
  Lattice l;
  l.At(0, 0).dotDistance = 0.001f;
  l.At(1, 0).dotDistance = 0.001f;
  l.At(0, 1).dotDistance = 0.01f;
  l.At(1, 1).dotDistance = 0.01f;
  DrawContourCell(1, 1, l.view.get(), kFieldReferenceDots);
  const float b = 0.004f / 0.009f;
  ExpectWeights(l.Weights(kContourWord), Expected({{0, b, 1, b}}), "across");
  // TL outside the projection keeps its 1.0 but takes TR's value: the same
  // line.
  Lattice outside;
  for (int32_t i = 0; i < 4; ++i) outside.cells[i] = l.cells[i];
  for (MappedPoint& c : outside.cells) c.lineWeight[kContourWord] = 0.0f;
  outside.At(0, 0).status = kPointOutside;
  outside.At(0, 0).dotDistance = 1.0f;
  DrawContourCell(1, 1, outside.view.get(), kFieldReferenceDots);
  ExpectWeights(outside.Weights(kContourWord), Expected({{0, b, 1, b}}), "borrowed");
  // All four on one side: nothing.
  Lattice far;
  DrawContourCell(1, 1, far.view.get(), kFieldReferenceDots);
  ExpectWeights(far.Weights(kContourWord), {0, 0, 0, 0}, "far from every dot");
  // The vertex field at level 0, width 0.7, only in a cell whose own point
  // is flagged.
  Lattice v;
  v.At(0, 0).vertexDistance = -0.5f;
  v.At(1, 0).vertexDistance = 0.5f;
  v.At(0, 1).vertexDistance = -0.5f;
  v.At(1, 1).vertexDistance = 0.5f;
  DrawContourCell(1, 1, v.view.get(), kFieldNetVertices);
  ExpectWeights(v.Weights(kContourWord), {0, 0, 0, 0}, "unflagged");
  v.At(1, 1).vertexFlag = 1;
  DrawContourCell(1, 1, v.view.get(), kFieldNetVertices);
  ExpectWeights(v.Weights(kContourWord), Expected({{0.5f, 0, 0.5f, 1}}, 0.7f), "flagged");
}

}  // namespace
