// The net view (output 1045): the output read as an equirectangular map,
// every point showing the face of the solid that its direction passes
// through.
#include <gtest/gtest.h>

#include <memory>

#include "nets/poly_net.h"
#include "projection/mapped_point.h"
#include "projection/output_ids.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "projection/sphere/rotation.h"

namespace {

// Holds all that MapOutputPoint needs for a whole-page net view: the net is built first, the view
// borrows it by raw pointer, and the sweep in the scratch is built from it last. The three must
// therefore live together.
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
    // Height over width: 0.5 is the two-to-one equirectangular frame.
    view->outAspect = 0.5f;
    view->inAspect = 0.5f;
    // Zero angles leave directions unturned, so the test can compare them with the net's own.
    BuildRotationMatrix(0.0f, 0.0f, 0.0f, view->rotation);
    InitGeomList(&scratch->outputLookup.sweep);
    // No input sweep is built, but the destructor hands over both lookups, so this list must be
    // initialised too.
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
    // An empty net would skip the loop and pass without checking anything.
    ASSERT_GT(net.triangleCount, 0);
    for (int32_t t = 0; t < net.triangleCount; ++t) {
      const NetTriangle& tri = net.triangles[t];
      if (tri.extra) continue;
      // The summed corners point inside the triangle, away from edges where rounding could pick a
      // neighbour. Corners on the three axes give (1, 1, 1), normalised to about 0.577 each.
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
      // In this view the status too carries the face number.
      EXPECT_EQ(record.status, tri.placedFace) << "triangle " << t;
      EXPECT_EQ(record.netFace, tri.placedFace) << "triangle " << t;
    }
  }
}
