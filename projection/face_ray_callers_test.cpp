// The two callers of the ray casts: the net view (output 1045), the output
// read as an equirectangular map with every point showing the face of the
// solid its direction passes through, and the soccer input, a source drawn
// on the flat page of a polyhedral model.
#include <gtest/gtest.h>

#include <memory>

#include "nets/poly_net.h"
#include "projection/input_projections.h"
#include "projection/lazy_tables.h"
#include "projection/mapped_point.h"
#include "projection/output_ids.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "projection/sphere/rotation.h"

namespace {

struct NetView {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  std::unique_ptr<ProjectionView> view = std::make_unique<ProjectionView>();
  std::unique_ptr<MappingScratch> scratch = std::make_unique<MappingScratch>();

  explicit NetView(int32_t shape) {
    InitNet(net.get());
    SetNetParams(net.get(), 0.5f, 0.165f);
    BuildNet(net.get(), shape, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
    view->outputId = kOutputFaceMap;
    view->inputId = 1;
    view->mappingMode = kMappingNetView;
    view->falseColourFaces = 1;
    view->hasNet = 1;
    view->pageNet = net.get();
    view->outAspect = 0.5f;
    view->inAspect = 0.5f;
    BuildRotationMatrix(0.0f, 0.0f, 0.0f, view->rotation);
    InitGeomList(&scratch->outputLookup.sweep);
    InitGeomList(&scratch->inputLookup.sweep);
    BuildFaceSweep(net.get(), 0.0f, 0.5f, -1, 0.0f, &scratch->outputLookup, 0.0f, 1.0f, 0);
  }
  ~NetView() { FreeFaceSweeps(&scratch->outputLookup, &scratch->inputLookup); }
  NetView(const NetView&) = delete;
  NetView& operator=(const NetView&) = delete;
};

}  // namespace

TEST(NetView, EveryPointShowsTheFaceItsDirectionPassesThrough) {
  for (int32_t shape : {18, 19}) {
    SCOPED_TRACE(shape);
    NetView setup(shape);
    const PolyNet& net = *setup.net;
    ASSERT_GT(net.triangleCount, 0);
    for (int32_t t = 0; t < net.triangleCount; ++t) {
      const NetTriangle& tri = net.triangles[t];
      if (tri.extra) continue;
      Vec3F d = {0.0f, 0.0f, 0.0f};
      for (int32_t k = 0; k < 3; ++k) {
        d.x += static_cast<float>(tri.cornerDirections[k][0]);
        d.y += static_cast<float>(tri.cornerDirections[k][1]);
        d.z += static_cast<float>(tri.cornerDirections[k][2]);
      }
      Normalize3f(d);
      float u = 0.0f, v = 0.0f;
      VectorToUvF(d, u, v);
      MappedPoint record = {};
      MapOutputPoint(u, v, setup.view.get(), &record, setup.scratch.get());
      EXPECT_EQ(record.status, tri.placedFace) << "triangle " << t;
      EXPECT_EQ(record.netFace, tri.placedFace) << "triangle " << t;
    }
  }
}

// The soccer input finds the face each direction passes through and reads
// the source at that point of the model's page: the middle of a face
// triangle's corner directions lands at the middle of its page corners.
TEST(SoccerInput, DirectionsLandOnTheirFacesPagePoints) {
  for (int32_t shape : {18, 19}) {
    SCOPED_TRACE(shape);
    auto model = std::make_unique<PolyNet>();
    InitNet(model.get());
    SetNetParams(model.get(), 1.0f, 0.0f);
    BuildNet(model.get(), shape, kNetModeSolid, kFitToPage, 0.0, nullptr, 1);
    ASSERT_GT(model->triangleCount, 0);
    FaceLookup lookup = {};
    InitGeomList(&lookup.sweep);
    BuildFaceSweep(model.get(), 0.0f, 0.0f, -1, 0.0f, &lookup, 0.0f, 1.0f, 0);
    float mollweide[kLazyTableSize];
    MarkLazyTable(mollweide);
    for (int32_t t = 0; t < model->triangleCount; ++t) {
      const NetTriangle& tri = model->triangles[t];
      Vec3F d = {0.0f, 0.0f, 0.0f};
      double x = 0.0, y = 0.0;
      for (int32_t k = 0; k < 3; ++k) {
        d.x += static_cast<float>(tri.cornerDirections[k][0] / 3.0);
        d.y += static_cast<float>(tri.cornerDirections[k][1] / 3.0);
        d.z += static_cast<float>(tri.cornerDirections[k][2] / 3.0);
        x += model->pageVertices[tri.corners[k]].x / 3.0;
        y += model->pageVertices[tri.corners[k]].y / 3.0;
      }
      InputPoint p;
      ProjectToInput({29, 0, 1.0f, mollweide, model.get(), &lookup}, d, p);
      ASSERT_EQ(p.outside, 0) << t;
      EXPECT_EQ(p.region, t + 3);
      EXPECT_NEAR(p.u, (x - model->pageRect[0]) * model->pageNormX, 1e-5) << t;
      EXPECT_NEAR(p.v, (y - model->pageRect[2]) * model->pageNormY, 1e-5) << t;
    }
    FreeGeomList(&lookup.sweep);
  }
}
