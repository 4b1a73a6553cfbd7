#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "host/test_images.h"
#include "nets/poly_net.h"
#include "projection/projection_view.h"
#include "render/render_prep.h"
#include "render/source_import.h"
#include "render/source_test_host.h"
#include "render/tiled_image.h"
#include "render/tile_scheduler.h"

namespace {

// Runs body with the engine of a real filter start over a width x height
// document (with or without transparency).
void WithEngine(int32_t width, int32_t height, bool alpha, std::function<void(EngineState*)> body) {
  HostSession session;
  session.image = PatternImage(width, height, 3, alpha, 8);
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    body(engine);
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
}

std::unique_ptr<ProjectionView> NewView() { return std::make_unique<ProjectionView>(); }

TEST(SetupView, SizesColoursRotationAndTables) {
  WithEngine(800, 400, false, [](EngineState* engine) {
    gParams->output = 1;
    gParams->input = 7;
    gParams->tabRed = 65535;
    gParams->tabGreen = 0;
    gParams->tabBlue = 32768;
    gParams->backdropRed = 0;
    gParams->backdropGreen = 65535;
    gParams->backdropBlue = 0;
    gParams->lineColour[0] = gParams->lineColour[1] = gParams->lineColour[2] = 65535;
    gParams->latitude = 90.0f;
    gParams->longitude = 0.0f;
    gParams->spin = 0.0f;
    gParams->FOV = 90.0f;
    gParams->flip = 1;
    auto view = NewView();
    FaceLookup lookup = {};
    SetupView(engine, view.get(), &lookup);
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
    EXPECT_EQ(view->curveTable, engine->workspace->curveTable);
    EXPECT_EQ(view->mollweideTable, engine->workspace->mollweideTable);
    EXPECT_EQ(view->lut, &engine->images[kLutImage]);
    EXPECT_EQ(view->pageNet, &engine->workspace->outputNet);
    EXPECT_EQ(view->pageNet->context, engine);
    // Latitude 90 turns the up direction onto -z.
    Vec3F up = {0, 1, 0}, out;
    Vec3TimesMat4F(up, view->rotation.aboutX, out);
    EXPECT_NEAR(out.z, -1.0f, 1e-6);
    // The plane frame of the equirectangular output on a 2:1 page.
    EXPECT_DOUBLE_EQ(view->frame.fit, 1.0);
    EXPECT_FLOAT_EQ(view->lensScale, 2.0f);
    EXPECT_EQ(lookup.projectionId, 1);
    EXPECT_FLOAT_EQ(lookup.scale, std::pow(2.0f, 2.5f));
  });
}

TEST(SetupView, AnExportTakesItsOutputSizeFromTheTargetImage) {
  WithEngine(800, 400, false, [](EngineState* engine) {
    // A target image of its own size, not the internal export image.
    TiledImage target;
    ImageInit(&target, nullptr);
    ASSERT_TRUE(ImageCreate(&target, 300, 100, kPixelRGBA8, kWrapClamp, false));
    const int32_t savedMode = gParams->outputMode;
    gParams->outputMode = kOutputModeExport;
    engine->workspace->targetImage = &target;
    auto view = NewView();
    SetViewOutputSize(engine, view.get());
    EXPECT_EQ(OutputFrameImage(), &target);
    EXPECT_EQ(view->outWidth, 300.0f);
    EXPECT_EQ(view->outHeight, 100.0f);
    EXPECT_EQ(view->outAspect, 100.0f / 300.0f);
    EXPECT_EQ(view->invOutWidth, 1.0f / 300.0f);
    EXPECT_EQ(view->inWidth, 800.0f);  // the input is still the host's image
    EXPECT_EQ(view->inAspect, 0.5f);
    engine->workspace->targetImage = nullptr;
    gParams->outputMode = savedMode;
    ImageRelease(&target);
  });
}

TEST(SetupView, LensLimitsAndTheShiftLens) {
  WithEngine(256, 256, false, [](EngineState* engine) {
    gParams->output = 60;
    gParams->latitude = 90.0f;
    gParams->FOV = 400.0f;
    auto view = NewView();
    SetupView(engine, view.get());
    EXPECT_NEAR(view->lensShift, std::tan(1.5393804f), 1e-3);
    EXPECT_EQ(view->latitude, 0.0f);
    EXPECT_EQ(view->rotation.latitudeRad, 0.0f);
    EXPECT_TRUE(std::isfinite(view->lensScale));
    EXPECT_NEAR(view->lensScale, 2.0f * std::tan(0.999f * kPiF / 2.0f), 1.0f);
    EXPECT_NEAR(view->lensScaleHalf, 2.0f * std::tan(0.999f * kPiF / 2.0f), 1.0f);
    gParams->output = 14;
    SetupView(engine, view.get());
    EXPECT_EQ(view->lensShift, 0.0f);
    EXPECT_EQ(view->latitude, 90.0f);
  });
}

TEST(SetupView, TransparencyOnlyWhereTheHostCanWriteIt) {
  for (bool alpha : {false, true}) {
    WithEngine(64, 64, alpha, [alpha](EngineState* engine) {
      gParams->output = 1;
      gParams->transparentGaps = 1;
      auto view = NewView();
      SetupView(engine, view.get());
      EXPECT_EQ(view->transparentGaps, alpha ? 1 : 0);
      EXPECT_EQ(view->keepTransparency, alpha ? 1 : 0);
      // Export renders keep it either way.
      gParams->outputMode = kOutputModeExport;
      SetupView(engine, view.get());
      EXPECT_EQ(view->transparentGaps, 1);
      gParams->outputMode = kOutputModeFinal;
    });
  }
}

TEST(SetupView, ModesFlagsAndDefaults) {
  WithEngine(200, 100, false, [](EngineState* engine) {
    auto view = NewView();
    gParams->output = 36;
    gParams->anamorphosis = 1;
    gParams->indicatrix = 1;
    gParams->grid2 = 1;
    FaceLookup lookup = {};
    SetupView(engine, view.get(), &lookup);
    EXPECT_EQ(view->hemisphereMode, kHemisphereAfterRotation);
    EXPECT_EQ(lookup.hemisphereMode, kHemisphereAfterRotation);
    EXPECT_EQ(view->goreCount, 12.0f);
    EXPECT_EQ(view->dotCount, kReferenceDotCount);
    EXPECT_EQ(view->graticule, 0);
    gParams->anamorphosis = 0;
    gParams->output = 45;
    SetupView(engine, view.get());
    EXPECT_EQ(view->mappingMode, kMappingBrickPreview);
    EXPECT_EQ(view->hemisphereMode, kHemisphereNone);
    gParams->output = 1045;
    SetupView(engine, view.get());
    EXPECT_EQ(view->mappingMode, kMappingNetView);
    EXPECT_EQ(view->falseColourFaces, 1);
    // The fixed defaults view.
    gParams->viewDefaults = 1;
    gParams->input = 3;
    SetupView(engine, view.get());
    EXPECT_EQ(view->outputId, 81);
    EXPECT_EQ(view->inputId, 3);
    EXPECT_EQ(view->fov, 90.0f);
    EXPECT_EQ(view->spin, 90.0f);
    EXPECT_EQ(view->mappingMode, kMappingOrdinary);
    EXPECT_EQ(view->tabColour[3], 0.0f);
    EXPECT_EQ(view->hasNet, 0);
  });
}

// The views of later tiles are set up while earlier tiles' workers read the
// nets: they write nothing into them.
TEST(SetupView, OnlyTheFirstTileTouchesTheSharedNets) {
  WithEngine(128, 128, false, [](EngineState* engine) {
    gParams->output = 1;
    auto view = NewView();
    TileJob job = {};
    job.plan.tileIndex = 1;
    view->job = &job;
    engine->workspace->outputNet.context = nullptr;
    SetupView(engine, view.get());
    EXPECT_EQ(engine->workspace->outputNet.context, nullptr);
    job.plan.tileIndex = 0;
    SetupView(engine, view.get());
    EXPECT_EQ(engine->workspace->outputNet.context, engine);
  });
}

}  // namespace
