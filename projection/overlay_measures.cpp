/*
 * Measures one sample against two overlays and leaves the results in its MappedPoint: a direction
 * against the view's reference dots, and a 3D hit point against the discs of the page net. The two
 * functions share no state, and the second needs record.netFace set beforehand. Both distances are
 * built from squared lengths.
 */
#include "projection/overlay_measures.h"

#include <algorithm>

#include "nets/poly_net.h"
#include "projection/mapped_point.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"

namespace {

constexpr float kDotRadiusSquared = 0.0225f;  // 0.15 squared
constexpr double kNoDiscDistance = 99999.0;
constexpr double kRimPlaneTolerance = 1e-5;

}  // namespace

// Stops at the first dot closer than 0.15, not the closest one, so where dots overlap the result
// depends on the starting index. A miss leaves dotDistance at 0.0225.
void NearestReferenceDot(const ProjectionView& view, const Vec3F& direction, MappedPoint& record,
                         MappingScratch* scratch) {
  record.dotDistance = kDotRadiusSquared;
  const int32_t count = view.dotCount;
  int32_t last = scratch != nullptr ? scratch->lastDotIndex : 0;
  if (last < 0 || last >= count) last = 0;
  if (scratch != nullptr) scratch->lastDotIndex = last;
  // From the dot hit last: consecutive samples usually meet the same one.
  for (int32_t k = 0; k < count; ++k) {
    // Wraps round: 5 dots with last = 3 are tried as 3, 4, 0, 1, 2.
    const int32_t i = (last + k) % count;
    const float dx = direction.x - view.dots[i][0];
    const float dy = direction.y - view.dots[i][1];
    const float dz = direction.z - view.dots[i][2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < kDotRadiusSquared) {
      record.dotDistance = d2;
      if (scratch != nullptr) scratch->lastDotIndex = i;
      return;
    }
  }
}

// The early returns clear vertexFlag but leave vertexDistance as it was.
void NearestNetVertex(const ProjectionView& view, const double hit[3], MappedPoint& record) {
  record.vertexFlag = 0;
  const PolyNet* net = view.pageNet;
  if (net == nullptr || net->discCount < 1) return;
  const int32_t face = record.netFace;
  if (face < 0 || face >= kNetMaxFaces) return;
  // The discs of the face's group's cluster: the nearer of the two that
  // belong to the group itself.
  const int32_t group = net->faces[face].group;
  if (group < 0 || group >= kNetMaxGroups) return;
  const int32_t cluster = net->groupCluster[group];
  const int32_t discs = std::min(net->discCount, kNetMaxDiscs);
  double best = kNoDiscDistance;
  double measure = kNoDiscDistance;
  const NetDisc* chosen = nullptr;
  for (int32_t j = 0; cluster < kNetMaxGroups && j < 2; ++j) {
    const int32_t id = net->clusterDiscs[cluster][j];
    if (id < 0 || id >= discs) continue;
    const NetDisc& disc = net->discRecords[id];
    if (disc.group != group) continue;
    const double dx = hit[0] - disc.centrePoint[0];
    const double dy = hit[1] - disc.centrePoint[1];
    const double dz = hit[2] - disc.centrePoint[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < best) {
      best = d2;
      // Negative within the radius: radius 2 at distance 1 gives 1 - 4 = -3. The choice between
      // discs goes by centre distance, not by this value.
      measure = d2 - disc.radius * disc.radius;
      chosen = &disc;
    }
  }
  record.vertexDistance = static_cast<float>(measure);
  // A hit above the disc's rim plane lies beyond the disc.
  record.vertexFlag =
      chosen != nullptr && PlaneSide(chosen->rimPlane, {hit[0], hit[1], hit[2]}, kRimPlaneTolerance) != 1 ? 1 : 0;
}
