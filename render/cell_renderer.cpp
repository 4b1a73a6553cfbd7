#include "render/cell_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/float_convert.h"
#include "projection/input_projections.h"
#include "projection/mapped_point.h"
#include "projection/output_ids.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "render/imaging/footprint_sampler.h"
#include "render/overlays.h"
#include "render/render_prep.h"
#include "render/special_colours.h"
#include "render/tile_job.h"

namespace {

// The job's mapping scratch; null without a job.
MappingScratch* ScratchOf(RenderTile* job) { return job != nullptr ? &job->mapping : nullptr; }

constexpr int32_t kFootprintSlots = 4;
constexpr float kUnsetKey = -9999.0f;
constexpr int32_t kSeamBisections = 6;

// Per-cell cache of footprints by corner key: each region that crosses a
// cell has its footprint computed once.
struct FootprintCache {
  float key[kFootprintSlots];
  float d[kFootprintSlots][4];
};

// The sub-sample pattern of a cell: index ranges and steps along a and b.
struct SamplePattern {
  int32_t iFirst, iLast, jFirst, jLast;
  double stepI, stepJ;
  double a0, b0;
};

// Everything one cell's sampling needs.
struct CellWork {
  ProjectionView* view;
  const TiledImage* frameImage;
  RenderTile* job;
  CellContext* context;
  int32_t x, y;
  float sharpen;
  SamplePattern pattern;
  FootprintCache cache;
};

SamplePattern PatternForFlags(int32_t flags, double a0, double b0) {
  SamplePattern p = {0, 0, 0, 0, 0.0, 0.0, a0, b0};
  if (flags == kCellSplitLeftRight) {
    p.iFirst = -20;
    p.iLast = 20;
  } else if (flags == kCellSplitTopBottom) {
    p.jFirst = -20;
    p.jLast = 20;
  } else if (flags == (kCellSplitLeftRight | kCellSplitTopBottom)) {
    p.iFirst = p.jFirst = -3;
    p.iLast = p.jLast = 3;
  }
  if (p.iLast > p.iFirst) p.stepI = 1.0 / (p.iLast - p.iFirst);
  if (p.jLast > p.jFirst) p.stepJ = 1.0 / (p.jLast - p.jFirst);
  return p;
}

// The image a point samples: a face image of a multi-image input, or the
// view's source.
const TiledImage* ImageOfPoint(const MappedPoint& point, const ProjectionView& view, const RenderTile* job) {
  if (point.imageIndex == -1 || job == nullptr || job->settings == nullptr || job->settings->faceImages == nullptr)
    return view.source;
  const int32_t face = std::clamp(point.imageIndex, 0, 5);
  return &job->settings->faceImages[face];
}

bool SameKind(const MappedPoint& a, const MappedPoint& b) {
  return a.status == b.status && a.region == b.region && a.outOfRange == b.outOfRange;
}

// Maps cell position (a, b) of pixel (x, y): lattice position (x - 1 + a, y - 1 + b).
void MapCellPosition(const CellWork& w, double a, double b, MappedPoint& point) {
  const float lx = static_cast<float>(w.x - 1 + a);
  const float ly = static_cast<float>(w.y - 1 + b);
  MapPixel(lx, ly, w.view->zoomDivisor, w.view->panX, w.view->panY, w.frameImage, w.view, &point, ScratchOf(w.job));
}

// The difference of two input points, brought back across the image's wrap.
void WrappedDelta(const MappedPoint& q, const MappedPoint& p, int32_t wrapMode, float& du, float& dv) {
  du = q.inputU - p.inputU;
  if (wrapMode != kWrapClamp && std::fabs(du) > 0.5f) du += du > 0.0f ? -1.0f : 1.0f;
  dv = WrapDelta(q.inputV - p.inputV, wrapMode);
}

// The footprint of sample point p from its diagonal neighbours half a
// pixel away that show the same kind of point.
void FootprintDerivatives(const CellWork& w, const MappedPoint& p, float lx, float ly, int32_t wrapMode,
                          float d[4]) {
  d[0] = d[1] = d[2] = d[3] = 0.0f;
  MappedPoint q;
  auto neighbour = [&](float ox, float oy, float& du, float& dv) {
    MapPixel(lx + ox, ly + oy, w.view->zoomDivisor, w.view->panX, w.view->panY, w.frameImage, w.view, &q,
             ScratchOf(w.job));
    if (!SameKind(q, p)) return false;
    WrappedDelta(q, p, wrapMode, du, dv);
    return true;
  };
  float seU, seV, neU, neV, swU, swV, nwU, nwV;
  if (neighbour(0.5f, 0.5f, seU, seV)) {
    if (neighbour(0.5f, -0.5f, neU, neV)) {
      d[0] = seU + neU, d[1] = seV + neV, d[2] = seU - neU, d[3] = seV - neV;
    } else if (neighbour(-0.5f, 0.5f, swU, swV)) {
      d[0] = seU - swU, d[1] = seV - swV, d[2] = seU + swU, d[3] = seV + swV;
    }
    return;
  }
  if (!neighbour(-0.5f, -0.5f, nwU, nwV)) return;
  const bool ne = neighbour(0.5f, -0.5f, neU, neV);
  const bool sw = neighbour(-0.5f, 0.5f, swU, swV);
  if (ne) {
    d[0] = neU - nwU, d[1] = neV - nwV, d[2] = -nwU - neU, d[3] = -nwV - neV;
  } else if (sw) {
    d[0] = -nwU - swU, d[1] = -nwV - swV, d[2] = swU - nwU, d[3] = swV - nwV;
  }
}

// The single-sample methods: the BR corner's record, sampled over the
// footprint the corners span (anisotropic) or at its mean extent (isotropic).
void SampleFromCorners(CellWork& w, bool anisotropic, float sample[4], MappedPoint& point) {
  const ProjectionView& view = *w.view;
  const MappedPoint* br = CellAt(w.x, w.y, &view);
  point = *br;
  const TiledImage* image = ImageOfPoint(point, view, w.job);
  SamplerSettings& settings = w.view->samplerSettings;
  settings.hints[0] = point.samplerHints[0];
  settings.hints[1] = point.samplerHints[1];
  if (anisotropic) settings.pointSample = 0;
  if (IsSpecialPoint(point, view)) {
    SpecialPointColour(point, view, sample);
    return;
  }
  const int32_t wrap = image->wrapMode;
  const float uBL = GetCellInputU(w.x - 1, w.y, &view), vBL = GetCellInputV(w.x - 1, w.y, &view);
  const float uTL = GetCellInputU(w.x - 1, w.y - 1, &view), vTL = GetCellInputV(w.x - 1, w.y - 1, &view);
  const float uTR = GetCellInputU(w.x, w.y - 1, &view), vTR = GetCellInputV(w.x, w.y - 1, &view);
  const float uBR = point.inputU, vBR = point.inputV;
  const float meanU = AverageWrappedU(AverageWrappedU(uBL, uTL, wrap), AverageWrappedU(uTR, uBR, wrap), wrap);
  const float meanV = AverageWrappedV(AverageWrappedV(vBL, vTL, wrap), AverageWrappedV(vTR, vBR, wrap), wrap);
  if (anisotropic) {
    SampleFromNeighbours(uBL, vBL, uTR, vTR, uBR, vBR, meanU, meanV, image, sample, w.sharpen, settings);
  } else {
    SampleMipFromNeighbours(uBL, vBL, uTR, vTR, uBR, vBR, meanU, meanV, image, sample, w.sharpen, settings);
  }
  point.inputFloorU = FloorToInt32(uBR);
  point.inputFloorV = FloorToInt32(vBR);
}

// Sub-sample (i, j) of the pattern, re-mapped at its own position.
void SampleSubpixel(CellWork& w, int32_t i, int32_t j, float sample[4], MappedPoint& point) {
  const ProjectionView& view = *w.view;
  CellContext& context = *w.context;
  const SamplePattern& p = w.pattern;
  // The sub-sample's cell position and lattice position.
  const float a = static_cast<float>(p.a0 + i * p.stepI);
  const float b = static_cast<float>(p.b0 + j * p.stepJ);
  const float lx = static_cast<float>(w.x - 1 + static_cast<double>(a));
  const float ly = static_cast<float>(w.y - 1 + static_cast<double>(b));
  // The point and its footprint, cached by key.
  MapPixel(lx, ly, view.zoomDivisor, view.panX, view.panY, w.frameImage, w.view, &point, ScratchOf(w.job));
  float d[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const TiledImage* image = ImageOfPoint(point, view, w.job);
  if (!IsSpecialPoint(point, view)) {
    const float key = CornerKey(point);
    int32_t slot = 0;
    while (slot < kFootprintSlots && w.cache.key[slot] != key && w.cache.key[slot] != kUnsetKey) ++slot;
    if (slot < kFootprintSlots && w.cache.key[slot] == key) {
      std::copy(w.cache.d[slot], w.cache.d[slot] + 4, d);
    } else {
      FootprintDerivatives(w, point, lx, ly, image->wrapMode, d);
      if (slot < kFootprintSlots) {
        w.cache.key[slot] = key;
        std::copy(d, d + 4, w.cache.d[slot]);
      }
    }
  }
  // A special colour, or the anisotropic sample over the footprint.
  SamplerSettings& settings = w.view->samplerSettings;
  settings.hints[0] = point.samplerHints[0];
  settings.hints[1] = point.samplerHints[1];
  if (point.special) {
    SpecialPointColour(point, view, sample);
  } else {
    point.inputFloorU = FloorToInt32(point.inputU);
    point.inputFloorV = FloorToInt32(point.inputV);
    settings.pointSample = 0;
    SampleAnisotropic(d[0], d[1], d[2], d[3], point.inputU, point.inputV, kFootprintFull, image, sample, w.sharpen,
                      settings);
  }
  // Where the pattern's edges last met the corners' statuses.
  if (j == p.jFirst && point.status == context.statusTL) context.topX = a;
  if (j == p.jLast && point.status == context.statusBL) context.bottomX = a;
  if (i == p.iFirst && point.status == context.statusTL) context.leftY = b;
  if (i == p.iLast && point.status == context.statusTR) context.rightY = b;
}

// The alpha-weighted mean of the cell's samples by the mode; writes the
// context's rgba.
void RenderCellSamples(CellWork& w, double a0, double b0, int32_t mode, float rgbaOut[4]) {
  CellContext& context = *w.context;
  // The seam crossings start at 0; only the pattern keeps the corner flags.
  context.topX = context.bottomX = context.leftY = context.rightY = 0.0f;
  if (mode != kSamplePattern) context.flags = 0;
  // The pattern of the flags, and for the re-mapped sub-samples an empty
  // footprint cache (the other modes do not use it).
  w.pattern = PatternForFlags(context.flags, a0, b0);
  if (mode == kSamplePattern || mode == kSampleSubpixelSingle) {
    for (int32_t s = 0; s < kFootprintSlots; ++s) {
      w.cache.key[s] = kUnsetKey;
      std::fill(w.cache.d[s], w.cache.d[s] + 4, 0.0f);
    }
  }
  // Every sample of the pattern, shaded and summed by its alpha.
  double n = 0.0;
  float sumA = 0.0f, sumR = 0.0f, sumG = 0.0f, sumB = 0.0f;
  for (int32_t j = w.pattern.jFirst; j <= w.pattern.jLast; ++j) {
    for (int32_t i = w.pattern.iFirst; i <= w.pattern.iLast; ++i) {
      float sample[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      MappedPoint point;
      if (mode == kSampleCentre) {
        SampleFromCorners(w, false, sample, point);
      } else if (mode == kSampleCorners || mode == kSampleCornersAlt) {
        SampleFromCorners(w, true, sample, point);
      } else {
        SampleSubpixel(w, i, j, sample, point);
      }
      ShadeGlobe(sample, *w.view, point);
      n += 1.0;
      const float alpha = sample[3];
      sumA += alpha;
      sumR += alpha * sample[0];
      sumG += alpha * sample[1];
      sumB += alpha * sample[2];
    }
  }
  // Colour by alpha; alpha by the count of samples.
  if (sumA > 0.0f) {
    context.rgba[0] = sumR / sumA;
    context.rgba[1] = sumG / sumA;
    context.rgba[2] = sumB / sumA;
    context.rgba[3] = static_cast<float>(sumA / n);
  } else {
    std::fill(context.rgba, context.rgba + 4, 0.0f);
  }
  std::copy(context.rgba, context.rgba + 4, rgbaOut);
}

struct SeamSearch {
  double p0[2], p1[2];
  int32_t keyA, keyB;  // corner indices: 0 TL, 1 TR, 2 BL, 3 BR
};

struct SeamCase {
  SeamSearch search[2];
  int32_t searches;
  double a[2], b[2];  // the positions of samples A and B
};

// The searches and samples of the seam cases 1..6.
constexpr SeamCase kSeamCases[6] = {
    {{{{0.5, 0}, {0.5, 1}, 0, 2}, {}}, 1, {0.5, 0}, {0.5, 1}},
    {{{{0, 0.5}, {1, 0.5}, 0, 1}, {}}, 1, {0, 0.5}, {1, 0.5}},
    {{{{0, 0}, {1, 0}, 0, 1}, {{0, 0}, {0, 1}, 0, 2}}, 2, {1, 1}, {0, 0}},
    {{{{0, 0}, {1, 0}, 0, 1}, {{1, 0}, {1, 1}, 1, 3}}, 2, {0, 1}, {1, 0}},
    {{{{0, 1}, {1, 1}, 2, 3}, {{0, 0}, {0, 1}, 0, 2}}, 2, {1, 0}, {0, 1}},
    {{{{0, 1}, {1, 1}, 2, 3}, {{1, 0}, {1, 1}, 1, 3}}, 2, {0, 0}, {1, 1}},
};

float KeyOfCorner(const CellContext& c, int32_t corner) {
  switch (corner) {
    case 0: return c.keyTL;
    case 1: return c.keyTR;
    case 2: return c.keyBL;
    default: return c.keyBR;
  }
}

bool RenderSeamCell(CellWork& w, float rgbaOut[4]) {
  CellContext& context = *w.context;
  context.topX = context.bottomX = context.leftY = context.rightY = 0.5f;
  const int32_t c = context.cornerCase;
  const SeamCase& seam = kSeamCases[c - 1];
  double t[2] = {0.0, 0.0};
  double crossing[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
  for (int32_t s = 0; s < seam.searches; ++s) {
    const SeamSearch& search = seam.search[s];
    if (!FindSeamCrossing(w.x, w.y, search.p0, search.p1, KeyOfCorner(context, search.keyA),
                          KeyOfCorner(context, search.keyB), w.view, w.frameImage, w.job, &t[s], crossing[s]))
      return false;
  }
  float sampleA[4], sampleB[4];
  RenderCellSamples(w, seam.a[0], seam.a[1], kSampleSubpixelSingle, sampleA);
  RenderCellSamples(w, seam.b[0], seam.b[1], kSampleSubpixelSingle, sampleB);
  // B's share: the side of B for a straight seam, or the triangle the seam
  // cuts off at the odd corner.
  double share = 0.0;
  switch (c) {
    case 1: share = 1.0 - t[0]; break;
    case 2: share = 1.0 - t[0]; break;
    case 3: share = t[0] * t[1] / 2.0; break;
    case 4: share = (1.0 - t[0]) * t[1] / 2.0; break;
    case 5: share = t[0] * (1.0 - t[1]) / 2.0; break;
    default: share = (1.0 - t[0]) * (1.0 - t[1]) / 2.0; break;
  }
  MixRGBA(context.rgba, sampleA, sampleB, static_cast<float>(share));
  std::copy(context.rgba, context.rgba + 4, rgbaOut);
  // The crossings, after the samples reset them.
  switch (c) {
    case 1: context.leftY = context.rightY = static_cast<float>(crossing[0][1]); break;
    case 2: context.topX = context.bottomX = static_cast<float>(crossing[0][0]); break;
    case 3:
      context.topX = static_cast<float>(crossing[0][0]);
      context.leftY = static_cast<float>(crossing[1][1]);
      break;
    case 4:
      context.topX = static_cast<float>(crossing[0][0]);
      context.rightY = static_cast<float>(crossing[1][1]);
      break;
    case 5:
      context.bottomX = static_cast<float>(crossing[0][0]);
      context.leftY = static_cast<float>(crossing[1][1]);
      break;
    default:
      context.bottomX = static_cast<float>(crossing[0][0]);
      context.rightY = static_cast<float>(crossing[1][1]);
      break;
  }
  return true;
}

void RenderCellByCase(CellWork& w, float rgbaOut[4]) {
  CellContext& context = *w.context;
  context.cornerCase = ClassifyCellCorners(context);
  if (context.cornerCase >= 1 && context.cornerCase <= 6 && RenderSeamCell(w, rgbaOut)) return;
  RenderCellSamples(w, 0.5, 0.5, kSamplePattern, rgbaOut);
}

void RenderCellAdaptive(CellWork& w, float rgbaOut[4]) {
  CellContext& context = *w.context;
  if (context.flags != 0) {
    RenderCellByCase(w, rgbaOut);
    return;
  }
  // The corners agree: a seam may still pass between them without touching
  // one, so the centre is checked too, unless the view rules that out for
  // valid corners.
  if (context.centreFollowsCorners && context.statusBR == kPointValid && context.regionBR == kRegionDefault &&
      context.outBR == 0) {
    RenderCellSamples(w, 0.5, 0.5, kSampleCorners, rgbaOut);
    return;
  }
  MappedPoint centre;
  MapPixel(static_cast<float>(w.x - 0.5), static_cast<float>(w.y - 0.5), w.view->zoomDivisor, w.view->panX,
           w.view->panY, w.frameImage, w.view, &centre, ScratchOf(w.job));
  if (centre.status == context.statusBR && centre.region == context.regionBR && centre.outOfRange == context.outBR) {
    RenderCellSamples(w, 0.5, 0.5, kSampleCorners, rgbaOut);
    return;
  }
  context.flags = kCellSplitLeftRight | kCellSplitTopBottom;
  RenderCellByCase(w, rgbaOut);
}

void ReadCorner(const ProjectionView* view, int32_t x, int32_t y, int32_t& status, int32_t& region,
                int32_t& out) {
  const MappedPoint* cell = CellAt(x, y, view);
  status = cell != nullptr ? cell->status : kNoCellStatus;
  region = cell != nullptr ? cell->region : kNoCellRegion;
  out = cell != nullptr ? cell->outOfRange : 0;
}

// A cell's line weight as the alpha of its line: 0..1, and 0 for a weight
// that is not a number.
float LineAlpha(float weight) { return weight > 0.0f ? std::fmin(weight, 1.0f) : 0.0f; }

// A finished colour into its cell and, for a pixel of the tile rectangle,
// into the tile's packed colours.
void StoreColour(RenderTile* job, int32_t x, int32_t y, const float rgba[4]) {
  SetCellRGBA(x, y, &job->views[0], rgba);
  const VRect& tile = job->plan.tileRect;
  if (job->colours == nullptr || x >= tile.right || y >= tile.bottom) return;
  float* packed = job->colours + (static_cast<int64_t>(y - tile.top) * (tile.right - tile.left) + (x - tile.left)) * 4;
  for (int32_t c = 0; c < 4; ++c) packed[c] = rgba[c];
}

float KeyOf(int32_t status, int32_t region, int32_t out) {
  return static_cast<float>(region) * 0.707192f + static_cast<float>(status) + static_cast<float>(out) * 3.1415925f;
}

}  // namespace

int32_t RenderQuality(int32_t outputMode, int32_t previewQuality) {
  if (outputMode != kOutputModePreview) return kQualityBest;
  switch (previewQuality) {
    case kQualityGood:
    case kQualityBetter:
    case kQualityBest:
    case kQualityBetterAlt:
      return previewQuality;
    default:
      return kQualityBest;
  }
}

float CornerKey(const MappedPoint& point) { return KeyOf(point.status, point.region, point.outOfRange); }

int32_t ClassifyCellCorners(const CellContext& c) {
  const float tl = c.keyTL, tr = c.keyTR, bl = c.keyBL, br = c.keyBR;
  if (tl == tr && tr == bl && bl == br) return 0;
  if (tl == tr && bl == br && tl != bl) return 1;
  if (tl == bl && tr == br && tl != tr) return 2;
  if (tl != tr && tr == bl && bl == br) return 3;
  if (tr != tl && tl == bl && bl == br) return 4;
  if (bl != tl && tl == tr && tr == br) return 5;
  if (br != tl && tl == tr && tr == bl) return 6;
  return 7;
}

bool FindSeamCrossing(int32_t x, int32_t y, const double p0[2], const double p1[2], float keyA, float keyB,
                      ProjectionView* view, const TiledImage* frameImage, RenderTile* job, double* t,
                      double crossing[2]) {
  CellWork w = {};
  w.view = view;
  w.frameImage = frameImage;
  w.job = job;
  w.x = x;
  w.y = y;
  auto matches = [&](float key) { return key == keyA || key == keyB; };
  // Both ends must show one of the two keys.
  MappedPoint point;
  MapCellPosition(w, p0[0], p0[1], point);
  const float key0 = CornerKey(point);
  if (!matches(key0)) return false;
  MapCellPosition(w, p1[0], p1[1], point);
  if (!matches(CornerKey(point))) return false;
  // Bisection to 1/64 of the segment.
  double lo = 0.0, hi = 1.0, mid = 0.0;
  double q[2] = {p0[0], p0[1]};
  for (int32_t k = 0; k < kSeamBisections; ++k) {
    mid = (lo + hi) / 2.0;
    q[0] = p0[0] + mid * (p1[0] - p0[0]);
    q[1] = p0[1] + mid * (p1[1] - p0[1]);
    MapCellPosition(w, q[0], q[1], point);
    const float key = CornerKey(point);
    if (!matches(key)) return false;
    if (key == key0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  *t = mid;
  crossing[0] = q[0];
  crossing[1] = q[1];
  return true;
}

float AverageWrappedU(float a, float b, int32_t wrapMode) {
  if (a == -1.0f) return b;
  if (b == -1.0f) return a;
  if (wrapMode != kWrapClamp && std::fabs(a - b) > 0.5f) {
    const float m = static_cast<float>((static_cast<double>(std::min(a, b)) + 1.0 + std::max(a, b)) / 2.0);
    return m >= 0.0f ? m - std::trunc(m) : m - std::trunc(m - 1.0f);
  }
  return (a + b) / 2.0f;
}

float AverageWrappedV(float a, float b, int32_t wrapMode) {
  if (a == -1.0f) return b;
  if (b == -1.0f) return a;
  if (wrapMode == kWrapBoth && std::fabs(a - b) > 0.5f)
    return static_cast<float>((static_cast<double>(std::min(a, b)) + 1.0 + std::max(a, b)) / 2.0);
  return (a + b) / 2.0f;
}

float WrapDelta(float d, int32_t wrapMode) {
  if (wrapMode != kWrapBoth) return d;
  if (d > 0.5f) return d - 1.0f;
  if (d < -0.5f) return d + 1.0f;
  return d;
}

void RenderCell(float rgbaOut[4], float sharpen, const TiledImage* frameImage, int32_t x, int32_t y,
                ProjectionView* view, int32_t quality, CellContext& context, RenderTile* job) {
  CellWork w = {};
  w.view = view;
  w.frameImage = frameImage;
  w.job = job;
  w.context = &context;
  w.x = x;
  w.y = y;
  w.sharpen = sharpen;
  // The corners and where they disagree.
  context.flags = 0;
  ReadCorner(view, x, y, context.statusBR, context.regionBR, context.outBR);
  ReadCorner(view, x - 1, y, context.statusBL, context.regionBL, context.outBL);
  ReadCorner(view, x, y - 1, context.statusTR, context.regionTR, context.outTR);
  ReadCorner(view, x - 1, y - 1, context.statusTL, context.regionTL, context.outTL);
  auto differ = [](int32_t s0, int32_t r0, int32_t o0, int32_t s1, int32_t r1, int32_t o1) {
    return s0 != s1 || r0 != r1 || o0 != o1;
  };
  if (differ(context.statusBL, context.regionBL, context.outBL, context.statusBR, context.regionBR, context.outBR) ||
      differ(context.statusTL, context.regionTL, context.outTL, context.statusTR, context.regionTR, context.outTR))
    context.flags |= kCellSplitLeftRight;
  if (differ(context.statusTR, context.regionTR, context.outTR, context.statusBR, context.regionBR, context.outBR) ||
      differ(context.statusTL, context.regionTL, context.outTL, context.statusBL, context.regionBL, context.outBL))
    context.flags |= kCellSplitTopBottom;
  context.keyBR = KeyOf(context.statusBR, context.regionBR, context.outBR);
  context.keyBL = KeyOf(context.statusBL, context.regionBL, context.outBL);
  context.keyTR = KeyOf(context.statusTR, context.regionTR, context.outTR);
  context.keyTL = KeyOf(context.statusTL, context.regionTL, context.outTL);
  // A cell that a seam crosses samples in point mode.
  view->samplerSettings.pointSample = context.flags != 0 ? 1 : 0;
  switch (quality) {
    case kQualityGood:
      RenderCellSamples(w, 0.5, 0.5, kSampleCentre, rgbaOut);
      break;
    case kQualityBetter:
      RenderCellSamples(w, 0.5, 0.5, kSampleCorners, rgbaOut);
      break;
    case kQualityBetterAlt:
      RenderCellSamples(w, 0.5, 0.5, kSampleCornersAlt, rgbaOut);
      break;
    default:
      RenderCellAdaptive(w, rgbaOut);
      break;
  }
}

void RenderTileCells(RenderTile* job) {
  ProjectionView* view = &job->views[0];
  const VRect& tile = job->plan.tileRect;
  const int32_t quality = RenderQuality(job->settings->view.outputMode, job->settings->previewQuality);
  const float sharpen = job->settings->sharpen * 0.01f;
  const bool graticule = view->graticule != 0;
  const bool contours = view->indicatrix != 0 || view->netVertices != 0;
  const bool edges = view->edges != 0;
  const float zoom = static_cast<float>(view->zoomDivisor);
  ClearTileCells(job);
  // The line pass: the graticule and contour lines of the whole tile, the
  // right border column and bottom border row included, splatted into the
  // cells' line weights before any colour is computed.
  if (graticule || contours) {
    for (int32_t y = tile.top; y <= tile.bottom; ++y) {
      for (int32_t x = tile.left; x <= tile.right; ++x) {
        if (graticule) GraticuleCornerSamples(x, y, view);
        if (contours) DrawContourCell(y, x, view, kFieldReferenceDots);
        if (view->netVertices) DrawContourCell(y, x, view, kFieldNetVertices);
      }
    }
  }
  // The cell pass. With edges on it also renders the border column and row,
  // whose seams reach the tile's last column and row.
  const int32_t extra = edges ? 1 : 0;
  const bool netFaceView = view->outputId == kOutputFaceMap;
  CellContext context = {};
  context.centreFollowsCorners = CentreFollowsValidCorners(*view);
  for (int32_t y = tile.top; y < tile.bottom + extra; ++y) {
    PrepareTileRow(job, view, y);
    for (int32_t x = tile.left; x < tile.right + extra; ++x) {
      float rgba[4];
      RenderCell(rgba, sharpen, job->settings->frameImage, x, y, view, quality, context, job);
      if (edges) DrawEdgeCell(context, y, x, netFaceView, view, kLineEdges);
      if (graticule) {
        // Half strength, thinner as the preview zooms out.
        const float line[4] = {view->lineColour[0], view->lineColour[1], view->lineColour[2],
                               LineAlpha(GetCellGridWeight(x, y, view)) * 0.5f / zoom};
        CompositeOverOpaque(line, rgba);
      }
      if (contours) {
        const float line[4] = {view->lineColour[0], view->lineColour[1], view->lineColour[2],
                               LineAlpha(GetCellContourWeight(x, y, view))};
        CompositeOverOpaque(line, rgba);
      }
      if (!view->keepTransparency) {
        // Laid over the opaque backdrop.
        float backdrop[4] = {view->backdropColour[0], view->backdropColour[1], view->backdropColour[2], 1.0f};
        CompositeOver(rgba, backdrop);
        std::copy(backdrop, backdrop + 4, rgba);
      }
      StoreColour(job, x, y, rgba);
    }
  }
  // The edge pass: edge lines laid over the finished cells, backdrop
  // included, so they may raise a transparent cell's alpha.
  if (edges) {
    for (int32_t y = tile.top; y <= tile.bottom; ++y) {
      for (int32_t x = tile.left; x <= tile.right; ++x) {
        const float line[4] = {view->lineColour[0], view->lineColour[1], view->lineColour[2],
                               LineAlpha(GetCellEdgeWeight(x, y, view)) / zoom};
        float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        GetCellRGBA(x, y, view, rgba);
        CompositeOver(line, rgba);
        StoreColour(job, x, y, rgba);
      }
    }
  }
}
