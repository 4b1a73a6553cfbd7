#include "projection/overlay_measures.h"

#include <gtest/gtest.h>

#include <memory>

#include "nets/poly_net.h"
#include "projection/mapped_point.h"
#include "projection/output_projections.h"
#include "projection/output_test_support.h"
#include "projection/projection_view.h"
#include "projection/sphere/rotation.h"

namespace {

TEST(NearestReferenceDot, TheFirstNearDotFromTheOneHitLast) {
  auto view = std::make_unique<ProjectionView>();
  const float dots[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0.1f, 0.99498744f}};
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t c = 0; c < 3; ++c) view->dots[i][c] = dots[i][c];
  view->dotCount = 4;
  MappingScratch scratch = {};
  MappedPoint record = {};
  const struct {
    const char* what;
    Vec3F direction;
    int32_t lastBefore;
    float distance;
    int32_t lastAfter;
  } cases[] = {
      {"near the third dot", {0.0f, 0.0f, 0.98f}, 0, 0.0004f, 2},
      {"near the first, searched from the third", {0.99f, 0.0f, 0.1f}, 2, 0.0101f, 0},
      // Two dots within reach: the search from the last hit ends at the
      // first it meets, not at the nearer.
      {"two within reach", {0.0f, 0.08f, 0.99679f}, 3, 0.0004032f, 3},
      {"two within reach from the start", {0.0f, 0.08f, 0.99679f}, 0, 0.0064f + 0.0000103f, 2},
      {"far from every dot", {0.6f, 0.6f, 0.53f}, 1, 0.0225f, 1},
      {"a last index beyond the dots starts at 0", {0.6f, 0.6f, 0.53f}, 9, 0.0225f, 0},
  };
  for (const auto& c : cases) {
    scratch.lastDotIndex = c.lastBefore;
    NearestReferenceDot(*view, c.direction, record, &scratch);
    EXPECT_NEAR(record.dotDistance, c.distance, 2e-5f) << c.what;
    EXPECT_EQ(scratch.lastDotIndex, c.lastAfter) << c.what;
  }
  view->dotCount = 0;
  NearestReferenceDot(*view, {0.0f, 0.0f, 1.0f}, record, &scratch);
  EXPECT_EQ(record.dotDistance, 0.0225f);
}

// A net whose face 5 (group 3, parent face 7) names the marker pair 2:
// marker 4 at (1, 0, 0) of radius 0.1 and marker 9 at (0, 1, 0) of radius
// 0.2, both of group 3, their planes far below the hits.
struct MarkedNet {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  std::unique_ptr<ProjectionView> view = std::make_unique<ProjectionView>();
  MarkedNet() {
    net->markedVertexCount = 2;
    net->faceGroup[5] = 3;
    net->faceParent[5] = 7;
    net->faceMarkerSlot[7] = 10;
    net->markerSlots[10] = 2;
    net->markerPairs[2][0] = 4;
    net->markerPairs[2][1] = 9;
    net->markers[4] = {{1, 0, 0}, 3, 0.1, {1, 0, 0}, -2.0};
    net->markers[9] = {{0, 1, 0}, 3, 0.2, {0, 1, 0}, -2.0};
    view->pageNet = net.get();
  }
  MappedPoint Measure(const double hit[3], int32_t face = 5) {
    MappedPoint record = {};
    record.netFace = face;
    record.vertexDistance = 1.0f;
    record.vertexFlag = 7;
    NearestNetVertex(*view, hit, record);
    return record;
  }
};

TEST(NearestNetVertex, TheNearerMarkerOfTheFacesGroupBelowItsPlane) {
  const double hit[3] = {0.9, 0.1, 0.0};  // 0.02 from marker 4, 1.62 from marker 9
  {
    MarkedNet m;
    const MappedPoint r = m.Measure(hit);
    EXPECT_EQ(r.vertexFlag, 1);
    EXPECT_NEAR(r.vertexDistance, 0.02 - 0.01, 1e-7);
  }
  {
    // Marker 4 belongs to another group: marker 9 is chosen.
    MarkedNet m;
    m.net->markers[4].ownerGroup = 2;
    const MappedPoint r = m.Measure(hit);
    EXPECT_EQ(r.vertexFlag, 1);
    EXPECT_NEAR(r.vertexDistance, 1.62 - 0.04, 1e-6);
  }
  {
    // Above the chosen marker's plane: measured but not flagged.
    MarkedNet m;
    m.net->markers[4].planeOffset = 0.0;
    const MappedPoint r = m.Measure(hit);
    EXPECT_EQ(r.vertexFlag, 0);
    EXPECT_NEAR(r.vertexDistance, 0.01, 1e-7);
  }
  {
    // No marker of the group, a marker id beyond the table, or an entry
    // beyond the pair table: none found.
    for (int32_t variant = 0; variant < 3; ++variant) {
      MarkedNet m;
      if (variant == 0) m.net->faceGroup[5] = 8;
      if (variant == 1) m.net->markerPairs[2][0] = m.net->markerPairs[2][1] = 100;
      if (variant == 2) m.net->markerSlots[10] = 150;
      const MappedPoint r = m.Measure(hit);
      EXPECT_EQ(r.vertexFlag, 0) << variant;
      EXPECT_EQ(r.vertexDistance, 99999.0f) << variant;
    }
  }
  {
    // Without markers, or off the net's faces: nothing measured.
    MarkedNet m;
    EXPECT_EQ(m.Measure(hit, -1).vertexDistance, 1.0f);
    EXPECT_EQ(m.Measure(hit, -1).vertexFlag, 0);
    m.net->markedVertexCount = 0;
    EXPECT_EQ(m.Measure(hit).vertexDistance, 1.0f);
    m.view->pageNet = nullptr;
    EXPECT_EQ(m.Measure(hit).vertexFlag, 0);
  }
}

TEST(MapOutputPoint, MeasuresTheReferenceDotsWhenTheIndicatrixIsOn) {
  ProjectionView view = MakeOutputView(kOutputEquirectangular, 0.5f, 90.0f);
  view.inputId = 1;
  view.inAspect = 0.5f;
  BuildRotationMatrix(0.0f, 0.0f, 0.0f, view.rotation);
  BuildReferenceDots(&view);
  MappingScratch scratch = {};
  MappedPoint record = {};
  // The output's row of latitude 10 degrees passes through dots.
  MapOutputPoint(0.5f, 80.0f / 180.0f, &view, &record, &scratch);
  EXPECT_EQ(record.dotDistance, 1.0f);
  view.indicatrix = 1;
  MapOutputPoint(0.5f, 80.0f / 180.0f, &view, &record, &scratch);
  EXPECT_LT(record.dotDistance, 1e-6f);
  MapOutputPoint(0.5f + 1.0f / 36.0f, 80.0f / 180.0f, &view, &record, &scratch);
  EXPECT_EQ(record.dotDistance, 0.0225f);
}

}  // namespace
