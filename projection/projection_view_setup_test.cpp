#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "nets/face_layout.h"
#include "nets/poly_net.h"
#include "projection/lazy_tables.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"
#include "projection/view_settings.h"
#include "render/imaging/tiled_image.h"

namespace {

// The settings of a render of a width x height image onto itself, with the
// engine's tables and nets of the fixture.
class SetupViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitNet(net.get());
    MarkLazyTable(curveTable);
    MarkLazyTable(mollweideTable);
    settings = Settings(800, 400);
  }
  ViewSettings Settings(float width, float height) {
    ViewSettings s = {};
    s.outputId = kOutputEquirectangular;
    s.inputId = 1;
    s.grid2 = 1;
    s.fov = 90.0f;
    s.spin = 90.0f;
    s.zoomDivisor = 1;
    s.outWidth = s.inWidth = width;
    s.outHeight = s.inHeight = height;
    s.lut = &lut;
    s.curveTable = curveTable;
    s.mollweideTable = mollweideTable;
    s.pageNet = net.get();
    s.netContext = this;
    return s;
  }
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  TiledImage lut = {};
  float curveTable[kCurveTableSize];
  float mollweideTable[kLazyTableSize];
  ViewSettings settings;
  std::unique_ptr<ProjectionView> view = std::make_unique<ProjectionView>();
};

TEST_F(SetupViewTest, SizesColoursRotationAndTables) {
  settings.inputId = 7;
  settings.tabColour[0] = 65535;
  settings.tabColour[1] = 0;
  settings.tabColour[2] = 32768;
  settings.backdropColour[1] = 65535;
  settings.lineColour[0] = settings.lineColour[1] = settings.lineColour[2] = 65535;
  settings.latitude = 90.0f;
  settings.spin = 0.0f;
  settings.flip = 1;
  FaceLookup lookup = {};
  SetupView(settings, true, view.get(), &lookup);
  EXPECT_EQ(view->outWidth, 800.0f);
  EXPECT_EQ(view->outHeight, 400.0f);
  EXPECT_EQ(view->outAspect, 0.5f);
  EXPECT_EQ(view->inAspect, 0.5f);
  EXPECT_EQ(view->invInWidth, 1.0f / 800.0f);
  EXPECT_EQ(view->inputId, 7);
  EXPECT_EQ(view->outputId, 1);
  EXPECT_EQ(view->flip, 1);
  EXPECT_FLOAT_EQ(view->tabColour[0], 1.0f);
  EXPECT_FLOAT_EQ(view->tabColour[2], 32768.0f / 65535.0f);
  EXPECT_EQ(view->tabColour[3], 1.0f);
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(view->holeColour[c], view->tabColour[c]);
  EXPECT_FLOAT_EQ(view->backdropColour[1], 1.0f);
  EXPECT_FLOAT_EQ(view->lineColour[0], 1.0f);
  EXPECT_EQ(view->curveTable, curveTable);
  EXPECT_EQ(view->mollweideTable, mollweideTable);
  EXPECT_EQ(view->lut, &lut);
  EXPECT_EQ(view->pageNet, net.get());
  EXPECT_EQ(view->pageNet->netContext, this);
  // Latitude 90 turns the up direction onto -z.
  Vec3F up = {0, 1, 0}, out;
  Vec3TimesMat4F(up, view->rotation.aboutX, out);
  EXPECT_NEAR(out.z, -1.0f, 1e-6);
  // The plane frame of the equirectangular output on a 2:1 page.
  EXPECT_DOUBLE_EQ(view->frame.fit, 1.0);
  EXPECT_FLOAT_EQ(view->lensScale, 2.0f);
  EXPECT_EQ(lookup.outputProjection, 1);
  EXPECT_FLOAT_EQ(lookup.tileScale, std::pow(2.0f, 2.5f));
}

TEST_F(SetupViewTest, LensLimitsAndTheShiftLens) {
  settings = Settings(256, 256);
  settings.outputId = kOutputShiftLens;
  settings.latitude = 90.0f;
  settings.fov = 400.0f;
  SetupView(settings, true, view.get());
  EXPECT_NEAR(view->lensShift, std::tan(1.5393804f), 1e-3);
  EXPECT_EQ(view->latitude, 0.0f);
  EXPECT_EQ(view->rotation.latitudeRad, 0.0f);
  EXPECT_TRUE(std::isfinite(view->lensScale));
  EXPECT_NEAR(view->lensScale, 2.0f * std::tan(0.999f * kPiF / 2.0f), 1.0f);
  EXPECT_NEAR(view->lensScaleHalf, 2.0f * std::tan(0.999f * kPiF / 2.0f), 1.0f);
  settings.outputId = kOutputRectilinear;
  SetupView(settings, true, view.get());
  EXPECT_EQ(view->lensShift, 0.0f);
  EXPECT_EQ(view->latitude, 90.0f);
}

TEST_F(SetupViewTest, TransparencyOnlyWhereTheHostCanWriteIt) {
  for (bool alpha : {false, true}) {
    settings.hostWritesTransparency = alpha;
    settings.transparentGaps = 1;
    settings.outputMode = kOutputModeFinal;
    SetupView(settings, true, view.get());
    EXPECT_EQ(view->transparentGaps, alpha ? 1 : 0);
    EXPECT_EQ(view->keepTransparency, alpha ? 1 : 0);
    // Export renders keep it either way.
    settings.outputMode = kOutputModeExport;
    SetupView(settings, true, view.get());
    EXPECT_EQ(view->transparentGaps, 1);
  }
}

TEST_F(SetupViewTest, ModesFlagsAndDefaults) {
  settings = Settings(200, 100);
  settings.outputId = kOutputGores12;
  settings.anamorphosis = 1;
  settings.indicatrix = 1;
  FaceLookup lookup = {};
  SetupView(settings, true, view.get(), &lookup);
  EXPECT_EQ(view->hemisphereMode, kHemisphereAfterRotation);
  EXPECT_EQ(lookup.squashMode, kHemisphereAfterRotation);
  EXPECT_EQ(view->goreCount, 12.0f);
  EXPECT_EQ(view->dotCount, kReferenceDotCount);
  EXPECT_EQ(view->graticule, 0);
  settings.anamorphosis = 0;
  settings.outputId = kOutputBrickPreview;
  SetupView(settings, true, view.get());
  EXPECT_EQ(view->mappingMode, kMappingBrickPreview);
  EXPECT_EQ(view->hemisphereMode, kHemisphereNone);
  settings.outputId = kOutputFaceMap;
  SetupView(settings, true, view.get());
  EXPECT_EQ(view->mappingMode, kMappingNetView);
  EXPECT_EQ(view->falseColourFaces, 1);
  // The fixed defaults view.
  settings.viewDefaults = 1;
  settings.inputId = 3;
  SetupView(settings, true, view.get());
  EXPECT_EQ(view->outputId, kOutputEquiTall);
  EXPECT_EQ(view->inputId, 3);
  EXPECT_EQ(view->fov, 90.0f);
  EXPECT_EQ(view->spin, 90.0f);
  EXPECT_EQ(view->mappingMode, kMappingOrdinary);
  EXPECT_EQ(view->tabColour[3], 0.0f);
  EXPECT_EQ(view->hasNet, 0);
}

// The views of later tiles are set up while earlier tiles' workers read the
// nets: they write nothing into them.
TEST_F(SetupViewTest, OnlyTheFirstTileTouchesTheSharedNets) {
  net->netContext = nullptr;
  SetupView(settings, false, view.get());
  EXPECT_EQ(net->netContext, nullptr);
  SetupView(settings, true, view.get());
  EXPECT_EQ(net->netContext, this);
}

// A net output's view builds the page net on the first tile only: a later
// tile, set up while workers read the net, leaves it as it is even when its
// request differs (here a tab size that is not a number, which no key
// matches).
TEST_F(SetupViewTest, NetsAreBuiltByTheFirstTileAlone) {
  settings = Settings(400, 300);
  settings.outputId = kOutputCube;
  SetupView(settings, false, view.get());
  EXPECT_EQ(view->hasNet, 1);
  EXPECT_EQ(net->buildKey.projection, kNetKeyInvalid);
  SetupView(settings, true, view.get());
  EXPECT_EQ(net->buildKey.projection, kOutputCube);
  EXPECT_EQ(net->shapeId, 18);
  EXPECT_DOUBLE_EQ(view->frame.fit, net->fitScale);
  const int32_t triangles = net->triangleCount;
  net->pageCentre[0] = 7.0f;
  settings.tabs = std::nanf("");
  SetupView(settings, false, view.get());
  EXPECT_EQ(net->pageCentre[0], 7.0f);
  EXPECT_EQ(net->triangleCount, triangles);
}

// One face of the faces export is placed by its measured layout; a face
// left unmeasured (or a scale that is not above 0) is fitted to the page,
// its sentinel entries unused.
TEST_F(SetupViewTest, OneFaceByItsLayoutUnlessUnmeasured) {
  std::vector<float> x(kNetMaxFaces, kFaceLayoutUnmeasured), y(kNetMaxFaces, kFaceLayoutUnmeasured),
      angle(kNetMaxFaces, kFaceLayoutUnmeasured);
  x[2] = 0.3f;
  y[2] = 0.4f;
  angle[2] = 0.5f;
  struct Case {
    int32_t face;
    float scale;
    uint32_t fit;
  };
  for (const Case& c : {Case{2, 4.0f, kFitSingleFace}, Case{3, 4.0f, kFitToPage}, Case{2, 0.0f, kFitToPage}}) {
    SCOPED_TRACE(c.face);
    settings = Settings(400, 400);
    settings.outputId = kOutputCube;
    settings.faceLayoutCentreX = x.data();
    settings.faceLayoutCentreY = y.data();
    settings.faceLayoutAngle = angle.data();
    settings.faceLayoutScale = c.scale;
    InitNet(net.get());
    net->selectedFace = c.face;
    SetupView(settings, true, view.get());
    EXPECT_EQ(net->buildKey.mode, kNetModeOneFace);
    EXPECT_EQ(net->buildKey.fitMode, c.fit);
    for (int32_t v = 0; v < net->vertexCount2D; ++v) {
      ASSERT_TRUE(std::isfinite(net->pageVertices[v].x));
      ASSERT_TRUE(std::isfinite(net->pageVertices[v].y));
    }
    if (c.fit == kFitSingleFace) {
      EXPECT_EQ(net->buildKey.angle, 0.5f);
      EXPECT_EQ(net->singleFaceOffset[0], 0.3f);
      EXPECT_EQ(net->fitScale, 4.0f);
    } else {
      EXPECT_EQ(net->buildKey.angle, 0.0f);
    }
  }
}

}  // namespace
