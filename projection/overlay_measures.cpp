#include "projection/overlay_measures.h"

#include <algorithm>
#include <iterator>

#include "nets/poly_net.h"
#include "projection/mapped_point.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"

namespace {

constexpr float kDotRadiusSquared = 0.0225f;  // 0.15 squared
constexpr double kNoMarkerDistance = 99999.0;
constexpr double kMarkerPlaneTolerance = 1e-5;

// The hit lies above the marker's plane (beyond its tolerance).
bool AbovePlane(const NetMarker& marker, const double p[3]) {
  const double s = marker.planeNormal[0] * p[0] + marker.planeNormal[1] * p[1] + marker.planeNormal[2] * p[2] +
                   marker.planeOffset;
  return s > kMarkerPlaneTolerance;
}

// The marker entry of a placed face of the net: the pair of markers its
// parent face's slot names; -1 when the face or its parent has no slot.
int32_t MarkerEntryOf(const PolyNet& net, int32_t face) {
  const int32_t slot = net.faceMarkerSlot[net.faceParent[face]];
  if (slot < 0 || slot >= kNetMarkerSlots) return -1;
  const int32_t entry = net.markerSlots[slot];
  const int32_t entries = std::min(kNetMarkerSlots, static_cast<int32_t>(std::size(net.markerPairs)));
  return entry >= 0 && entry < entries ? entry : -1;
}

}  // namespace

void NearestReferenceDot(const ProjectionView& view, const Vec3F& direction, MappedPoint& record,
                         MappingScratch* scratch) {
  record.dotDistance = kDotRadiusSquared;
  const int32_t count = view.dotCount;
  int32_t last = scratch != nullptr ? scratch->lastDotIndex : 0;
  if (last < 0 || last >= count) last = 0;
  if (scratch != nullptr) scratch->lastDotIndex = last;
  // From the dot hit last: consecutive samples usually meet the same one.
  for (int32_t k = 0; k < count; ++k) {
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

void NearestNetVertex(const ProjectionView& view, const double hit[3], MappedPoint& record) {
  record.vertexFlag = 0;
  const PolyNet* net = view.pageNet;
  if (net == nullptr || net->markedVertexCount < 1) return;
  const int32_t face = record.netFace;
  if (face < 0 || face >= kNetMaxFaces || net->faceParent[face] >= static_cast<uint32_t>(kNetMaxFaces)) return;
  // The nearer of the entry's two markers that belong to the face's group.
  const int32_t group = static_cast<int16_t>(net->faceGroup[face]);
  const int32_t entry = MarkerEntryOf(*net, face);
  double best = kNoMarkerDistance;
  double measure = kNoMarkerDistance;
  const NetMarker* chosen = nullptr;
  for (int32_t j = 0; entry >= 0 && j < 2; ++j) {
    const uint32_t id = net->markerPairs[entry][j];
    if (id >= static_cast<uint32_t>(kNetMaxMarkers)) continue;
    const NetMarker& marker = net->markers[id];
    if (static_cast<int32_t>(marker.ownerGroup) != group) continue;
    const double dx = hit[0] - marker.position[0];
    const double dy = hit[1] - marker.position[1];
    const double dz = hit[2] - marker.position[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < best) {
      best = d2;
      measure = d2 - marker.radius * marker.radius;
      chosen = &marker;
    }
  }
  record.vertexDistance = static_cast<float>(measure);
  record.vertexFlag = chosen != nullptr && !AbovePlane(*chosen, hit) ? 1 : 0;
}
