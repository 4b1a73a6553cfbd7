/*
 * Finds, for each face of a net, the turn that gives its page box the least width, by rebuilding
 * the net at each candidate turn and measuring the result. A first build at angle 0 supplies the
 * edge headings the candidates come from, and one shape cache serves all the builds. The largest
 * of the chosen widths and heights then give the common scale and ratio. The export entry only
 * decides which net is measured.
 */
#include "nets/face_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/memory.h"

namespace {

// One build of the net for the measurement: one face, unfitted, at the turn.
void BuildOneFace(NetShapeCache* cache, const FaceLayoutBuild& build, int32_t projection,
                  const ShapeDescriptor& shape, PolyNet* net, float angle) {
  // The face is not an argument: net->selectedFace must be set before the call.
  EnsureNetAtAngle(cache, projection, shape, net, 1.0f, build.tabSize, kFitNone, angle, kNetModeOneFace,
                   build.bufferProcs, build.fineDetail);
}

// The box of placed face `face` on the page, false when it has none.
bool FaceBox(const PolyNet* net, int32_t face, float& minX, float& maxX, float& minY, float& maxY) {
  // The inverted box makes a face that contributes no extents fail the min <= max test below.
  minX = minY = std::numeric_limits<float>::infinity();
  maxX = maxY = -std::numeric_limits<float>::infinity();
  FaceGroupExtents(net, minX, maxX, minY, maxY, face, 0);
  return minX <= maxX && minY <= maxY && std::isfinite(maxX - minX) && std::isfinite(maxY - minY);
}

}  // namespace

bool MeasureFaceLayout(const FaceLayoutBuild& build, int32_t projection, int32_t faceCount, PolyNet* net,
                       const FaceLayoutTables& out, float* ratio) {
  *ratio = 0.0f;
  *out.scale = 0.0f;
  faceCount = std::clamp(faceCount, 0, kNetMaxFaces);
  // Filled before the early return, so these entries are defined even when net is null.
  for (int32_t i = 0; i < faceCount; ++i)
    out.centreX[i] = out.centreY[i] = out.angle[i] = kFaceLayoutUnmeasured;
  if (net == nullptr || build.describe == nullptr) return false;
  ShapeDescriptor shape;
  build.describe(projection, &shape);
  // The net as built before its turn, for the candidates' builds.
  NetShapeCache cache;
  int64_t handle = -1;
  cache.shape = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &handle, build.bufferProcs));
  float widest = 0.0f, tallest = 0.0f;
  for (int32_t i = 0; i < faceCount; ++i) {
    net->selectedFace = i;
    BuildOneFace(&cache, build, projection, shape, net, 0.0f);
    const int32_t corners = std::clamp(net->faces[i].cornerCount2D, 0, kNetMaxCorners);
    float headings[kNetMaxCorners];
    // Copied because each candidate build below rewrites the net these headings are read from.
    std::copy(net->faces[i].edgeHeadings2D, net->faces[i].edgeHeadings2D + corners, headings);
    bool measured = false;
    float bestWidth = 0.0f, bestHeight = 0.0f;
    // Even j takes a heading, odd j its negative: a square has 8 candidates, and j = 5 gives
    // -headings[2].
    for (int32_t j = 0; j < 2 * corners; ++j) {
      const float angle = j % 2 == 0 ? headings[j / 2] : -headings[j / 2];
      BuildOneFace(&cache, build, projection, shape, net, angle);
      float minX, maxX, minY, maxY;
      if (!FaceBox(net, i, minX, maxX, minY, maxY)) continue;
      const float width = std::fabs(maxX - minX), height = std::fabs(maxY - minY);
      if (measured && !(width < bestWidth)) continue;
      measured = true;
      bestWidth = width;
      bestHeight = height;
      out.centreX[i] = (minX + maxX) * 0.5f;
      out.centreY[i] = (minY + maxY) * 0.5f;
      out.angle[i] = angle;
    }
    if (!measured) continue;
    // Width and height maxima may come from different faces: boxes 2 x 2 and 1 x 3 give scale 0.5
    // and ratio 1.5.
    widest = std::max(widest, bestWidth);
    tallest = std::max(tallest, bestHeight);
  }
  FreeBlock(&cache.shape, &handle, build.bufferProcs);
  // Also avoids dividing by zero; scale and ratio keep the 0 set at the start.
  if (!(widest > 0.0f)) return false;
  *out.scale = 1.0f / widest;
  *ratio = tallest / widest;
  return true;
}

bool MeasureExportFaceLayout(const FaceLayoutBuild& build, int32_t projection, int32_t faceCount, PolyNet* net,
                             const FaceLayoutTables& out, float* ratio) {
  // An anchor of -1 means no companion. A null net also goes this way, so it gets the ordinary
  // failure results.
  if (net == nullptr || net->anchors[0] == -1) return MeasureFaceLayout(build, projection, faceCount, net, out, ratio);
  int64_t handle = -1;
  PolyNet* own = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &handle, build.bufferProcs));
  if (own == nullptr) {
    *ratio = 1.0f;
    return false;
  }
  InitNet(own);
  const bool measured = MeasureFaceLayout(build, net->anchors[0], faceCount, own, out, ratio);
  // The arrays belong to own, so they are released while its block still exists.
  FreeNetArrays(own, build.bufferProcs);
  FreeBlock(&own, &handle, build.bufferProcs);
  return measured;
}
