#include "projection/brick_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "projection/input_projections.h"
#include "projection/projection_view.h"
#include "projection/sphere/rotation.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"

namespace {

constexpr uint32_t Bit(int32_t colour) { return 1u << (colour - 1); }

// A model that frees its cells at the end of the test.
struct Model {
  BrickModel m{};
  Model(int32_t layers, uint8_t plates, uint8_t diffuse = 0, uint32_t mask = 63) {
    CreateBrickModel(&m, layers, plates, diffuse, mask);
  }
  ~Model() { FreeBrickModel(&m); }
};

// An RGBA8 image whose pixel (x, y) is paint(u, v) at its centre.
void Paint(TiledImage* image, const std::function<void(float u, float v, uint32_t rgba[4])>& paint) {
  const int32_t w = image->levelWidth[0], h = image->levelHeight[0];
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t c[4];
      paint((x + 0.5f) / w, (y + 0.5f) / h, c);
      ImageSetPixel(x, y, image, 0, c[0], c[1], c[2], c[3]);
    }
}

void PaintUniform(TiledImage* image, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  Paint(image, [=](float, float, uint32_t c[4]) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
  });
}

// The view of an equirectangular source, unturned unless told.
struct Scene {
  ProjectionView view{};
  ViewRotation rotation{};
  explicit Scene(TiledImage* source, int32_t input = kInputEquirectangular) {
    view.source = source;
    view.inputId = input;
    view.inAspect = static_cast<float>(source->levelHeight[0]) / static_cast<float>(source->levelWidth[0]);
    view.hemisphereMode = kHemisphereNone;
    BuildRotationMatrix(0.0f, 0.0f, 0.0f, rotation);
  }
  void Fill(BrickModel* m, const TiledImage* faces = nullptr) const { FillBrickModel(m, view, rotation, faces); }
};

// Runs fn over every cell of the model.
void EachCell(const BrickModel& m, const std::function<void(int32_t, int32_t, int32_t)>& fn) {
  for (int32_t z = 0; z < m.layers; ++z)
    for (int32_t y = 0; y < m.depth; ++y)
      for (int32_t x = 0; x < m.width; ++x) fn(x, y, z);
}

bool Visible(const BrickModel& m, int32_t x, int32_t y, int32_t z) {
  return (GetBrickCellFlags(&m, x, y, z) & kBrickVisible) != 0;
}

TEST(BrickModel, SizesFollowTheLayerCountClampedToItsRange) {
  const struct {
    int32_t layers;
    uint8_t plates;
    int32_t width, height, layerHeight;
  } cases[] = {
      {20, 1, 8, 20, 8},          // plates: 2/5 of the layers across
      {20, 0, 24, 20, 24},        // bricks: 6/5
      {150, 0, 180, 150, 24},     {3, 1, 1, 3, 8}, {4, 1, 1, 4, 8}, {5, 1, 2, 5, 8},
      {2, 0, 3, 3, 24},           // below the range: 3 layers
      {-40, 1, 1, 3, 8},          {1000, 0, 180, 150, 24},  // above it: 150
      {INT32_MAX, 1, 60, 150, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layers << (c.plates ? " plates" : " bricks"));
    EXPECT_EQ(BrickLayerWidth(c.layers, c.plates), c.width);
    Model model(c.layers, c.plates);
    const BrickModel& m = model.m;
    ASSERT_NE(m.cells, nullptr);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.depth, c.width);
    EXPECT_EQ(m.layers, c.height);
    EXPECT_EQ(m.layerCount, c.height);
    EXPECT_EQ(m.layerHeight, c.layerHeight);
    EXPECT_EQ(m.centreX, 0.5f);
    EXPECT_EQ(m.centreZ, 0.5f);
    // The block starts zeroed: every cell empty and without flags.
    int32_t dirty = 0;
    EachCell(m, [&](int32_t x, int32_t y, int32_t z) {
      dirty += GetBrickCellColour(&m, x, y, z) != 0 || GetBrickCellFlags(&m, x, y, z) != 0;
    });
    EXPECT_EQ(dirty, 0);
  }
}

TEST(BrickModel, PaletteAccessors) {
  int32_t r, g, b;
  BrickPaletteRgb(10, &r, &g, &b);  // sand red matches blue 197, shows 137
  EXPECT_EQ(r * 1000000 + g * 1000 + b, 203149197);
  EXPECT_EQ(BrickPaletteColour(10).display[2], 137);
  BrickPaletteRgb(-3, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  BrickPaletteRgb(40, &r, &g, &b);  // clamped to green-gray
  EXPECT_EQ(r * 1000000 + g * 1000 + b, 139172150);
  EXPECT_STREQ(BrickPaletteColour(7).name, "light grey");
  EXPECT_STREQ(BrickPaletteColour(12).name, "green-gray");
  const struct {
    int32_t colour, ldraw;
  } ldraw[] = {{-1, 16}, {0, 16}, {1, 0}, {4, 4}, {5, 15}, {9, 6}, {11, 13}, {12, 10}, {13, 10}, {99, 10}};
  for (const auto& c : ldraw) EXPECT_EQ(BrickLDrawColour(c.colour), c.ldraw) << c.colour;
}

TEST(BrickModel, NearestColourAmongTheEnabledOnesLowestOnATie) {
  const struct {
    int32_t r, g, b;
    uint32_t mask;
    int32_t colour;
  } cases[] = {
      {242, 0, 42, kBrickAllColours, 4},
      {203, 149, 197, kBrickAllColours, 10},  // sand red by its matching blue
      {203, 149, 137, Bit(10) | Bit(11), 11},  // its display colour is nearer tan
      {224, 224, 224, Bit(5) | Bit(7), 5},   // as far from white as from light grey
      {224, 224, 224, Bit(7), 7},
      {0, 0, 0, 0, 7},                       // nothing enabled: light grey
      {0, 0, 0, Bit(12), 12},                // the only enabled colour wins
      {81, 43, 32, 63, 1},                   // brown is not enabled by the default set
      {81, 43, 32, kBrickAllColours, 9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NearestBrickColour(c.r, c.g, c.b, c.mask), c.colour) << c.r << "," << c.g << "," << c.b;
}

TEST(BrickModel, CellAccessorsReadAndWriteCellZeroOutsideTheModel) {
  Model model(20, 1);
  BrickModel* m = &model.m;
  SetBrickCellColour(m, -1, 0, 0, 5);
  EXPECT_EQ(GetBrickCellColour(m, 0, 0, 0), 5);
  EXPECT_EQ(GetBrickCellColour(m, 8, 0, 0), 5);   // one beyond the width
  EXPECT_EQ(GetBrickCellColour(m, 0, 0, 20), 5);  // one above the top layer
  // The setter keeps the flags; index (depth z + y) width + x.
  m->cells[(8 * 3 + 2) * 8 + 1].state = kBrickVisible | kBrickNearSurface | 3;
  SetBrickCellColour(m, 1, 2, 3, 9);
  EXPECT_EQ(GetBrickCellColour(m, 1, 2, 3), 9);
  EXPECT_EQ(GetBrickCellFlags(m, 1, 2, 3), kBrickVisible | kBrickNearSurface);
  EXPECT_EQ(GetBrickCellColour(m, 2, 1, 3), 0);
}

// A model whose block was not allocated answers as one without cells.
TEST(BrickModel, AModelWithoutCellsIsNeverRead) {
  Model model(20, 0);
  BrickModel* m = &model.m;
  FreeBrickModel(m);
  ASSERT_EQ(m->cells, nullptr);
  EXPECT_EQ(GetBrickCellColour(m, 0, 0, 0), 7);
  EXPECT_EQ(GetBrickCellFlags(m, 3, 3, 3), 7);
  SetBrickCellColour(m, 0, 0, 0, 4);
  EXPECT_EQ(VoteHiddenCellColour(m, 1, 1, 1), 7);
  TestImage source(64, 32, kPixelRGBA8);
  PaintUniform(source.im, 242, 0, 42, 255);
  Scene(source.im).Fill(m);
  EXPECT_EQ(m->cells, nullptr);
  uint32_t totals[kBrickPaletteSize], visible[kBrickPaletteSize];
  std::fill(totals, totals + kBrickPaletteSize, 99u);
  std::fill(visible, visible + kBrickPaletteSize, 99u);
  CountBrickColours(m, totals, visible);
  EXPECT_EQ(totals[0], 99u);
  EXPECT_EQ(visible[4], 99u);
  for (int32_t view = 0; view < kBrickPreviewViews; ++view) {
    int32_t code = 123;
    EXPECT_TRUE(RayMarchBrickModel(m, {view, 0.0f, 0.0f}, &code));
    EXPECT_EQ(code, -5);
  }
  int32_t code = 123;
  EXPECT_TRUE(RayMarchBrickModel(nullptr, {0, 0.0f, 0.0f}, &code));
  EXPECT_EQ(code, -5);
}

TEST(BrickModel, PreviewViewsLookFromFourCornersScaledByTheLayerCount) {
  const float corners[4][3] = {{1, 1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}};
  const struct {
    int32_t layers;
    float scale;
  } cases[] = {{3, 1.6f}, {4, 1.6f}, {5, 1.25f}, {7, 1.25f}, {8, 1.1f}, {20, 1.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layers);
    Model model(c.layers, 0);
    const BrickModel& m = model.m;
    for (int32_t k = 0; k < kBrickPreviewViews; ++k) {
      const float* d = m.viewDirection[k];
      const float* r = m.viewRight[k];
      const float* u = m.viewUp[k];
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(d[i], corners[k][i]);  // not normalised
      // Right lies in the layers' plane; right, up and the direction are
      // at right angles, right and up of the scale's length.
      EXPECT_EQ(r[2], 0.0f);
      EXPECT_NEAR(r[0] * d[0] + r[1] * d[1] + r[2] * d[2], 0.0f, 1e-6f);
      EXPECT_NEAR(u[0] * d[0] + u[1] * d[1] + u[2] * d[2], 0.0f, 1e-6f);
      EXPECT_NEAR(u[0] * r[0] + u[1] * r[1] + u[2] * r[2], 0.0f, 1e-6f);
      EXPECT_NEAR(std::sqrt(r[0] * r[0] + r[1] * r[1]), c.scale, 1e-6f);
      EXPECT_NEAR(std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]), c.scale, 1e-6f);
    }
    // View 0: right (1, -1, 0) / sqrt 2, up (1, 1, -2) / sqrt 6 (down the
    // picture goes down the layers).
    EXPECT_NEAR(m.viewRight[0][0], c.scale / std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(m.viewRight[0][1], -c.scale / std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(m.viewUp[0][0], c.scale / std::sqrt(6.0f), 1e-6f);
    EXPECT_NEAR(m.viewUp[0][2], -2.0f * c.scale / std::sqrt(6.0f), 1e-6f);
  }
  // The view index is clamped; a view straight down the layers has no
  // right vector and takes (0, 0, 1) for it.
  Model model(20, 0);
  SetBrickPreviewView(&model.m, 9, 0.0f, 0.0f, 2.0f);
  EXPECT_EQ(model.m.viewDirection[3][2], 2.0f);
  EXPECT_EQ(model.m.viewRight[3][2], 1.1f);
  EXPECT_EQ(model.m.viewDirection[2][0], 1.0f);
}

// A 9 x 9 x 8 model (8 layers of bricks) with a block of red cells, every
// cell near the surface so that the march takes quarter steps throughout.
struct SlabModel : Model {
  explicit SlabModel(const std::function<bool(int32_t, int32_t, int32_t)>& red) : Model(8, 0) {
    EachCell(m, [&](int32_t x, int32_t y, int32_t z) {
      m.cells[(static_cast<int64_t>(m.depth) * z + y) * m.width + x].state =
          kBrickNearSurface | (red(x, y, z) ? 4 : 0);
    });
  }
};

TEST(BrickRayMarch, TheFaceEnteredShadesTheHit) {
  // View 0 runs toward smaller x, y and z. Off the diagonal (s = +-0.3) the
  // ray crosses one face of the block at a time; cell 0 stays empty, since
  // a ray outside the model reads it.
  const struct {
    const char* block;
    std::function<bool(int32_t, int32_t, int32_t)> red;
    float s;
    int32_t code;
  } cases[] = {
      {"columns 0..4", [](int32_t x, int32_t, int32_t z) { return x <= 4 && z >= 1; }, 0.3f, 4 * 6 + 3},
      {"rows 0..4", [](int32_t, int32_t y, int32_t z) { return y <= 4 && z >= 1; }, -0.3f, 4 * 6 + 1},
      {"layers 0..3", [](int32_t x, int32_t, int32_t z) { return z <= 3 && x >= 1; }, 0.3f, 4 * 6 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    SlabModel model(c.red);
    int32_t code = 0;
    EXPECT_FALSE(RayMarchBrickModel(&model.m, {0, c.s, 0.0f}, &code));
    EXPECT_EQ(code, c.code);
  }
  // The red hit across an x face is drawn at a quarter of its light.
  float rgba[4];
  BrickPreviewColour(4 * 6 + 3, rgba);
  EXPECT_FLOAT_EQ(rgba[0], 63.0f / 255.0f);
  EXPECT_EQ(rgba[1], 0.0f);
  EXPECT_EQ(rgba[3], 1.0f);
}

TEST(BrickRayMarch, TheSphereIsHitInsideItsOutlineAndMissedBesideIt) {
  TestImage source(64, 32, kPixelRGBA8);
  PaintUniform(source.im, 0, 143, 81, 255);  // green
  Model model(20, 0);
  Scene(source.im).Fill(&model.m);
  for (int32_t view = 0; view < kBrickPreviewViews; ++view) {
    SCOPED_TRACE(view);
    int32_t code = 0;
    EXPECT_FALSE(RayMarchBrickModel(&model.m, {view, 0.0f, 0.0f}, &code));
    EXPECT_EQ(code / 6, 3);
    EXPECT_FALSE(RayMarchBrickModel(&model.m, {view, 0.55f, -0.55f}, &code));
    EXPECT_EQ(code / 6, 3);
    // The picture plane spans 1.1 model units each way: beside the sphere
    // of radius 1, and off the model altogether.
    EXPECT_TRUE(RayMarchBrickModel(&model.m, {view, 0.75f, 0.75f}, &code));
    EXPECT_EQ(code, -5);
    EXPECT_TRUE(RayMarchBrickModel(&model.m, {view, -1.0f, 1.0f}, &code));
    EXPECT_EQ(code, -5);
    EXPECT_TRUE(RayMarchBrickModel(&model.m, {view, std::numeric_limits<float>::quiet_NaN(), 0.0f}, &code));
  }
  // A view index beyond the four is the last view.
  int32_t last = 0, beyond = 1;
  RayMarchBrickModel(&model.m, {3, 0.3f, 0.2f}, &last);
  RayMarchBrickModel(&model.m, {17, 0.3f, 0.2f}, &beyond);
  EXPECT_EQ(beyond, last);
}

TEST(BrickModel, FillMakesAShellOfTheSphereThatRemembersItsSolidSurface) {
  TestImage source(64, 32, kPixelRGBA8);
  PaintUniform(source.im, 242, 0, 42, 255);  // red
  for (const uint8_t diffuse : {0, 1}) {
    SCOPED_TRACE(diffuse ? "diffusion" : "plain");
    Model model(20, 0, diffuse);
    const BrickModel& m = model.m;
    Scene(source.im).Fill(&model.m);
    int32_t filled = 0, visible = 0, interior = 0, notRed = 0, unmarked = 0;
    EachCell(m, [&](int32_t x, int32_t y, int32_t z) {
      if (GetBrickCellColour(&m, x, y, z) == 0) return;
      ++filled;
      visible += Visible(m, x, y, z);
      notRed += GetBrickCellColour(&m, x, y, z) != 4;
      unmarked += (GetBrickCellFlags(&m, x, y, z) & kBrickNearSurface) == 0;
      bool allFilled = true;
      for (int32_t dz = -1; dz <= 1; ++dz)
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx)
            allFilled = allFilled && GetBrickCellColour(&m, x + dx, y + dy, z + dz) != 0;
      interior += allFilled;
    });
    EXPECT_GT(visible, 1000);
    EXPECT_GT(filled, visible);  // the shell also holds hidden cells
    EXPECT_EQ(interior, 0);      // hollow
    EXPECT_EQ(notRed, 0);        // hidden cells take their neighbours' colour
    EXPECT_EQ(unmarked, 0);
    EXPECT_EQ(GetBrickCellColour(&m, 12, 12, 10), 0);  // the centre
    EXPECT_EQ(GetBrickCellColour(&m, 0, 0, 0), 0);
    EXPECT_NE(GetBrickCellFlags(&m, 12, 12, 18) & kBrickNearSurface, 0);  // just under the top
    EXPECT_EQ(GetBrickCellFlags(&m, 12, 12, 10) & kBrickNearSurface, 0);
    EXPECT_TRUE(Visible(m, 11, 11, 19));
    // The statistics count every cell once, the visible ones again.
    uint32_t totals[kBrickPaletteSize], seen[kBrickPaletteSize];
    CountBrickColours(&m, totals, seen);
    EXPECT_EQ(totals[0] + totals[4], 24u * 24u * 20u);
    EXPECT_EQ(totals[4], static_cast<uint32_t>(filled));
    EXPECT_EQ(seen[4], static_cast<uint32_t>(visible));
    EXPECT_EQ(seen[0], 0u);
  }
}

TEST(BrickModel, ThreeOrFourLayersOfPlatesEndEmpty) {
  TestImage source(64, 32, kPixelRGBA8);
  PaintUniform(source.im, 242, 0, 42, 255);
  for (const int32_t layers : {3, 4}) {
    Model model(layers, 1);
    Scene(source.im).Fill(&model.m);
    uint32_t totals[kBrickPaletteSize], seen[kBrickPaletteSize];
    CountBrickColours(&model.m, totals, seen);
    EXPECT_EQ(totals[0], static_cast<uint32_t>(layers));
    uint32_t visible = 0;
    for (uint32_t v : seen) visible += v;
    EXPECT_EQ(visible, 0u);
    int32_t code = 0;
    EXPECT_TRUE(RayMarchBrickModel(&model.m, {0, 0.0f, 0.0f}, &code));
  }
}

// The colours of the cells of a 20-layer brick sphere filled from the source.
struct FilledColours {
  std::set<int32_t> colours;
  int32_t top, bottom, side;
};
FilledColours FillAndRead(const Scene& scene, int32_t layers = 20, uint8_t diffuse = 0, uint32_t mask = 63,
                          const TiledImage* faces = nullptr) {
  Model model(layers, 0, diffuse, mask);
  scene.Fill(&model.m, faces);
  const BrickModel& m = model.m;
  FilledColours out;
  EachCell(m, [&](int32_t x, int32_t y, int32_t z) {
    if (GetBrickCellColour(&m, x, y, z) != 0) out.colours.insert(GetBrickCellColour(&m, x, y, z));
  });
  out.top = GetBrickCellColour(&m, 11, 11, 19);
  out.bottom = GetBrickCellColour(&m, 11, 11, 0);
  out.side = GetBrickCellColour(&m, 11, 23, 10);  // the last row looks along +x
  return out;
}

TEST(BrickModel, ColourSetsAndUncolouredSources) {
  TestImage red(64, 32, kPixelRGBA8);
  PaintUniform(red.im, 242, 0, 42, 255);
  TestImage clear(64, 32, kPixelRGBA8);
  PaintUniform(clear.im, 242, 0, 42, 0);
  const Scene onRed(red.im), onClear(clear.im);
  // No enabled colour, or a transparent source: light grey everywhere.
  EXPECT_EQ(FillAndRead(onRed, 20, 0, 0).colours, std::set<int32_t>{7});
  EXPECT_EQ(FillAndRead(onRed, 20, 1, 0).colours, std::set<int32_t>{7});
  EXPECT_EQ(FillAndRead(onClear).colours, std::set<int32_t>{7});
  // Only yellow and blue enabled: red is nearer yellow.
  EXPECT_EQ(FillAndRead(onRed, 20, 0, Bit(2) | Bit(6)).colours, std::set<int32_t>{6});
  // A source that covers only the front half of the sphere: the back of the
  // sphere falls back to light grey.
  const Scene front(red.im, kInputCircular180);
  EXPECT_EQ(FillAndRead(front).colours, (std::set<int32_t>{4, 7}));
}

TEST(BrickModel, TheViewsInputFlipSquashAndRotationPlaceTheColours) {
  // Red above latitude 60 and on the western half of the equator band,
  // blue elsewhere.
  TestImage source(360, 180, kPixelRGBA8);
  Paint(source.im, [](float u, float v, uint32_t c[4]) {
    const bool red = v < 1.0f / 6.0f || (v < 5.0f / 6.0f && u < 0.5f);
    c[0] = red ? 242 : 52;
    c[1] = red ? 0 : 77;
    c[2] = red ? 42 : 153;
    c[3] = 255;
  });
  Scene plain(source.im);
  const FilledColours a = FillAndRead(plain);
  EXPECT_EQ(a.top, 4);
  EXPECT_EQ(a.bottom, 2);
  EXPECT_EQ(a.side, 4);
  Scene flipped(source.im);
  flipped.view.flip = 1;
  EXPECT_EQ(FillAndRead(flipped).side, 2);
  // The squash pulls the top of the sphere down to latitude 45 or so.
  Scene squashed(source.im);
  squashed.view.hemisphereMode = kHemisphereBeforeRotation;
  EXPECT_EQ(FillAndRead(squashed).top, 2);
  // Turned upside down by the latitude.
  Scene turned(source.im);
  BuildRotationMatrix(0.0f, 180.0f, 0.0f, turned.rotation);
  const FilledColours t = FillAndRead(turned);
  EXPECT_EQ(t.top, 2);
  EXPECT_EQ(t.bottom, 4);
}

TEST(BrickModel, ACubeCrossSourceIsReadFromItsFaceImages) {
  // The source itself is yellow; the face images are blue, but the face
  // that looks up is red.
  TestImage source(64, 48, kPixelRGBA8);
  PaintUniform(source.im, 251, 225, 11, 255);
  float a, b;
  const int32_t upFace = CubeFaceOf(Vec3F{0.0f, 1.0f, 0.0f}, a, b);
  TiledImage faces[6];
  for (int32_t f = 0; f < 6; ++f) {
    ImageInit(&faces[f], nullptr);
    ASSERT_TRUE(ImageCreate(&faces[f], 16, 16, kPixelRGBA8, kWrapClamp, false));
    if (f == upFace)
      PaintUniform(&faces[f], 242, 0, 42, 255);
    else
      PaintUniform(&faces[f], 52, 77, 153, 255);
  }
  const Scene cross(source.im, kInputHorizontalCross);
  const FilledColours withFaces = FillAndRead(cross, 20, 0, 63, faces);
  EXPECT_EQ(withFaces.top, 4);
  EXPECT_EQ(withFaces.bottom, 2);
  EXPECT_EQ(withFaces.colours, (std::set<int32_t>{2, 4}));
  // Without face images the source is read.
  EXPECT_EQ(FillAndRead(cross).colours, std::set<int32_t>{6});
  for (TiledImage& f : faces) ImageRelease(&f);
}

TEST(BrickModel, DiffusionDithersAColourBetweenTwoEnabledOnes) {
  // Mid grey is a little nearer white than black: without diffusion every
  // cell is white; with it the error spreads and black cells appear, about
  // as many as white ones.
  TestImage source(64, 32, kPixelRGBA8);
  PaintUniform(source.im, 128, 128, 128, 255);
  const Scene grey(source.im);
  EXPECT_EQ(FillAndRead(grey, 20, 0, Bit(1) | Bit(5)).colours, std::set<int32_t>{5});
  Model model(20, 0, 1, Bit(1) | Bit(5));
  grey.Fill(&model.m);
  uint32_t totals[kBrickPaletteSize], seen[kBrickPaletteSize];
  CountBrickColours(&model.m, totals, seen);
  EXPECT_GT(seen[1], 0u);
  EXPECT_GT(seen[5], 0u);
  const double blackShare = static_cast<double>(seen[1]) / (seen[1] + seen[5]);
  EXPECT_NEAR(blackShare, 0.5, 0.1);
  EXPECT_EQ(seen[1] + seen[5], seen[0] + seen[1] + seen[2] + seen[3] + seen[4] + seen[5] + seen[6] + seen[7]);
}

TEST(BrickModel, SamplesOfEveryDepthComeToTheByteScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    int32_t type;
    float r, g, b, a;  // in the image's own scale
    int32_t red, green, blue, alpha;
  } cases[] = {
      {kPixelRGBA8, 12, 200, 255, 1, 12, 200, 255, 1},
      {kPixelRGBA16, 32768, 16384, 0, 32768, 255, 128, 0, 255},  // ((c + 1) >> 7) & 511, at most 255
      {kPixelRGBA16, 32640, 127, 126, 200, 255, 1, 0, 1},
      {kPixelRGBAF, 1.0f, 0.5f, 3.0f, 1.0f, 255, 127, 255, 255},
      {kPixelRGBAF, -1.0f, nan, 0.999f, 0.5f, 0, 0, 254, 127},  // not a number: 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " red " << c.r);
    TestImage image(32, 16, c.type);
    const float v[4] = {c.r, c.g, c.b, c.a};
    uint32_t words[4];
    for (int32_t i = 0; i < 4; ++i)
      words[i] = c.type == kPixelRGBAF ? std::bit_cast<uint32_t>(v[i]) : static_cast<uint32_t>(v[i]);
    PaintUniform(image.im, words[0], words[1], words[2], words[3]);
    const Scene scene(image.im);
    Model model(20, 0, 0, kBrickAllColours);
    const BrickSource src = {&scene.view, &scene.rotation, nullptr, nullptr};
    const int32_t colour = SampleBrickPoint(&model.m, src, 0.1f, -0.2f, 0.3f);
    EXPECT_EQ(model.m.sampleRed, c.red);
    EXPECT_EQ(model.m.sampleGreen, c.green);
    EXPECT_EQ(model.m.sampleBlue, c.blue);
    EXPECT_EQ(model.m.sampleAlpha, c.alpha);
    EXPECT_EQ(colour, NearestBrickColour(c.red, c.green, c.blue, kBrickAllColours));
  }
}

TEST(BrickModel, ASampleOutsideTheSourceKeepsTheLastSample) {
  TestImage image(32, 32, kPixelRGBA8);
  PaintUniform(image.im, 242, 0, 42, 255);
  const Scene front(image.im, kInputCircular180);  // the hemisphere toward +x offsets
  Model model(20, 0);
  const BrickSource src = {&front.view, &front.rotation, nullptr, nullptr};
  EXPECT_EQ(SampleBrickPoint(&model.m, src, 0.4f, 0.0f, 0.0f), 4);
  model.m.sampleRed = 11;
  EXPECT_EQ(SampleBrickPoint(&model.m, src, -0.4f, 0.0f, 0.0f), 7);
  EXPECT_EQ(model.m.sampleRed, 11);
  EXPECT_EQ(model.m.sampleAlpha, 255);
}

TEST(BrickModel, HiddenCellsTakeTheVoteOfTheNearestVisibleRing) {
  Model model(20, 0);
  BrickModel* m = &model.m;
  auto put = [m](int32_t x, int32_t y, int32_t z, int32_t colour, bool visible) {
    SetBrickCellColour(m, x, y, z, colour);
    if (visible) m->cells[(static_cast<int64_t>(m->depth) * z + y) * m->width + x].state |= kBrickVisible;
  };
  EXPECT_EQ(VoteHiddenCellColour(m, 10, 10, 10), 7);  // no vote at all
  put(10, 10, 11, 9, true);                          // above: the last ring
  EXPECT_EQ(VoteHiddenCellColour(m, 10, 10, 10), 9);
  put(13, 10, 10, 6, true);  // three across
  EXPECT_EQ(VoteHiddenCellColour(m, 10, 10, 10), 6);
  put(11, 10, 10, 4, false);  // filled but hidden: no vote
  EXPECT_EQ(VoteHiddenCellColour(m, 10, 10, 10), 6);
  put(11, 10, 10, 4, true);
  put(10, 9, 10, 2, true);  // a tie in the first ring: the lower colour
  EXPECT_EQ(VoteHiddenCellColour(m, 10, 10, 10), 2);
  put(9, 10, 10, 4, true);
  EXPECT_EQ(VoteHiddenCellColour(m, 10, 10, 10), 4);
}

TEST(BrickModel, DiffusedErrorGoesToUncolouredNeighboursByTheirShareAndIsClamped) {
  Model model(20, 0, 1);
  BrickModel* m = &model.m;
  auto cell = [m](int32_t x, int32_t y, int32_t z) -> BrickCell& {
    return m->cells[(static_cast<int64_t>(m->depth) * z + y) * m->width + x];
  };
  cell(6, 5, 5).openFaces = 2;
  cell(5, 6, 5).openFaces = 2;
  cell(5, 5, 6).openFaces = 3;
  cell(5, 5, 6).state = kBrickColoured;  // already coloured: takes nothing
  cell(4, 4, 4).openFaces = 0;           // no open face: takes nothing
  const int32_t e[3] = {-7, 7, 0};
  DiffuseBrickError(m, 5, 5, 5, 3, e, 4);
  // 2 x (3 x -7) / 4 truncates toward zero.
  EXPECT_EQ(cell(6, 5, 5).errorRed, -10);
  EXPECT_EQ(cell(6, 5, 5).errorGreen, 10);
  EXPECT_EQ(cell(5, 6, 5).errorRed, -10);
  EXPECT_EQ(cell(5, 5, 6).errorRed, 0);
  EXPECT_EQ(cell(4, 4, 4).errorRed, 0);
  // Errors that pile up stay at the ends of 16 bits instead of wrapping.
  const int32_t big[3] = {255, -255, 0};
  for (int32_t i = 0; i < 40; ++i) DiffuseBrickError(m, 5, 5, 5, 6, big, 2);
  EXPECT_EQ(cell(6, 5, 5).errorRed, 32767);
  EXPECT_EQ(cell(6, 5, 5).errorGreen, -32768);
  // At the corner the neighbours outside the model are skipped, not read
  // as cell 0.
  cell(0, 0, 0).openFaces = 3;
  cell(1, 0, 0).openFaces = 1;
  DiffuseBrickError(m, 1, 0, 0, 1, big, 4);
  const int16_t before = cell(0, 0, 0).errorRed;
  DiffuseBrickError(m, 0, 0, 0, 3, big, 1);
  EXPECT_EQ(cell(0, 0, 0).errorRed, before);
  EXPECT_EQ(cell(1, 0, 0).errorRed, 765);
}

TEST(BrickRayMarch, FaceShadeByTheStepFromThePreviousCell) {
  const struct {
    int32_t i, j, k, pi, pj, pk, shade;
  } cases[] = {
      {5, 3, 3, 4, 4, 4, 0},  // x grew: full light whatever else moved
      {4, 3, 3, 4, 4, 4, 1}, {4, 4, 3, 5, 4, 4, 2}, {3, 4, 4, 4, 4, 4, 3},
      {4, 5, 4, 4, 4, 4, 4}, {4, 4, 5, 4, 4, 4, 5}, {4, 4, 4, 4, 4, 4, 0},
      {3, 3, 3, 4, 4, 4, 1},  // the diagonal: the row decides first
  };
  for (const auto& c : cases)
    EXPECT_EQ(FaceShade(c.i, c.j, c.k, c.pi, c.pj, c.pk), c.shade) << c.i << c.j << c.k << c.pi << c.pj << c.pk;
}

TEST(BrickModel, PreviewColourShadesThePaletteColour) {
  const struct {
    int32_t code;
    int32_t r, g, b;
  } cases[] = {
      {0, 255, 255, 255},      // colour 0, full light
      {4 * 6 + 1, 216, 0, 0},  // red at 0.85
      {7 * 6 + 2, 147, 147, 147},
      {2 * 6 + 3, 0, 0, 63},  // blue at 0.25
      {12 * 6 + 5, 76, 94, 82},
      {40 * 6 + 0, 139, 172, 150},  // beyond the palette: its last colour
  };
  for (const auto& c : cases) {
    float out[4] = {-1, -1, -1, -1};
    BrickPreviewColour(c.code, out);
    EXPECT_FLOAT_EQ(out[0], c.r / 255.0f) << c.code;
    EXPECT_FLOAT_EQ(out[1], c.g / 255.0f) << c.code;
    EXPECT_FLOAT_EQ(out[2], c.b / 255.0f) << c.code;
    EXPECT_EQ(out[3], 1.0f);
  }
  float untouched[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  BrickPreviewColour(-5, untouched);
  EXPECT_EQ(untouched[0], 0.5f);
}

}  // namespace
