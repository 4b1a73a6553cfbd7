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

// A net whose face 5 lies in group 3 of cluster 10, which holds disc 4 at
// (1, 0, 0) of radius 0.1 and disc 9 at (0, 1, 0) of radius 0.2, both of
// group 3, their rim planes far below the hits.
struct MarkedNet {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  std::unique_ptr<ProjectionView> view = std::make_unique<ProjectionView>();
  MarkedNet() {
    InitNet(net.get());
    net->discCount = 12;
    net->faces[5].group = 3;
    net->groupCluster[3] = 10;
    net->clusterDiscs[10][0] = 4;
    net->clusterDiscs[10][1] = 9;
    SetDisc(4, {1, 0, 0}, 0.1);
    SetDisc(9, {0, 1, 0}, 0.2);
    view->pageNet = net.get();
  }
  void SetDisc(int32_t i, const Vec3& centre, double radius, double planeOffset = -2.0) {
    NetDisc& disc = net->discRecords[i];
    disc.used = 1;
    disc.group = 3;
    disc.radius = radius;
    disc.centrePoint[0] = centre.x;
    disc.centrePoint[1] = centre.y;
    disc.centrePoint[2] = centre.z;
    PlaneFromNormalAndOffset(disc.rimPlane, centre.x, centre.y, centre.z, planeOffset);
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

TEST(NearestNetVertex, TheNearerDiscOfTheFacesGroupBelowItsRimPlane) {
  const double hit[3] = {0.9, 0.1, 0.0};  // 0.02 from disc 4, 1.62 from disc 9
  {
    MarkedNet m;
    const MappedPoint r = m.Measure(hit);
    EXPECT_EQ(r.vertexFlag, 1);
    EXPECT_NEAR(r.vertexDistance, 0.02 - 0.01, 1e-7);
  }
  {
    // Disc 4 belongs to another group: disc 9 is chosen.
    MarkedNet m;
    m.net->discRecords[4].group = 2;
    const MappedPoint r = m.Measure(hit);
    EXPECT_EQ(r.vertexFlag, 1);
    EXPECT_NEAR(r.vertexDistance, 1.62 - 0.04, 1e-6);
  }
  {
    // Above the chosen disc's rim plane: measured but not flagged.
    MarkedNet m;
    m.SetDisc(4, {1, 0, 0}, 0.1, 0.0);
    const MappedPoint r = m.Measure(hit);
    EXPECT_EQ(r.vertexFlag, 0);
    EXPECT_NEAR(r.vertexDistance, 0.01, 1e-7);
  }
  {
    // No disc of the group, disc ids beyond the records in use, or a group
    // without a cluster: none found.
    for (int32_t variant = 0; variant < 3; ++variant) {
      MarkedNet m;
      if (variant == 0) m.net->faces[5].group = 8;
      if (variant == 1) m.net->discCount = 4;
      if (variant == 2) m.net->groupCluster[3] = 0xFFFF;
      const MappedPoint r = m.Measure(hit);
      EXPECT_EQ(r.vertexFlag, 0) << variant;
      EXPECT_EQ(r.vertexDistance, 99999.0f) << variant;
    }
  }
  {
    // Without discs, off the net's faces or on a face of no group: nothing
    // measured.
    MarkedNet m;
    EXPECT_EQ(m.Measure(hit, -1).vertexDistance, 1.0f);
    EXPECT_EQ(m.Measure(hit, -1).vertexFlag, 0);
    m.net->faces[5].group = -1;
    EXPECT_EQ(m.Measure(hit).vertexDistance, 1.0f);
    m.net->faces[5].group = 3;
    m.net->discCount = 0;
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
