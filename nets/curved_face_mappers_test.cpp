// The curved-face mappers' fixed cases: the tetrahedron's faces, a point
// off the Octreleaux's discs, the face code of the conformal dodecahedron
// and the fold of the triangle nets' table point.
#include "nets/curved_face_mappers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "projection/sphere/projection_lut.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

struct LutImage {
  TiledImage image{};
  LutImage() {
    ImageInit(&image, nullptr);
    ImageCreate(&image, 50, 50, kPixelRGBAF, kWrapClamp, false);
  }
  ~LutImage() { ImageRelease(&image); }
};

std::unique_ptr<PolyNet> BuiltNet(int32_t shape, LutImage& lut) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  SetNetParams(net.get(), 1.0f, 0.0f);
  net->curvedLut = &lut.image;
  BuildNet(net.get(), shape, kNetModeOutline, kFitToPage, 0.0, nullptr, 1);
  return net;
}

TEST(TetraFaceOf, NearestFaceNormalLowerOnTies) {
  struct Case {
    Vec3 direction;
    int32_t face;
  };
  const Case cases[] = {
      {{0.0, 0.0, 1.0}, 3},
      {{1.0, 0.0, 0.0}, 0},
      {{-1.0, 0.0, 0.0}, 1},  // faces 1 and 2 alike: the lower
      {{-0.4714045, -0.8164966, -0.33333334}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(TetraFaceOf(c.direction), c.face) << c.direction.x << ", " << c.direction.y;
}

// The corner of an Octreleaux triangle lies off the three discs: outside,
// face code -5, the direction (0, 0, 1). Its centre lies on them.
TEST(MapCurvedFacePoint, OffTheOctreleauxDiscsIsOutside) {
  LutImage lut;
  auto net = BuiltNet(56, lut);
  ASSERT_GT(net->triangleCount, 0);
  EXPECT_TRUE(TetraDiscTest(0, 0.0f, 0.0f, 1.0f, net.get()));
  float d[3] = {1.0f, 0.0f, 0.0f};
  uint8_t outside = 0;
  int32_t faceCode = 0;
  MapCurvedFacePoint(net.get(), 0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, d, &outside, &faceCode);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(faceCode, kCurvedFaceOutside);
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_EQ(d[1], 0.0f);
  EXPECT_EQ(d[2], 1.0f);
  EXPECT_FALSE(TetraDiscTest(0, 1.0f, 0.0f, 0.0f, net.get()));
  outside = 0;
  MapCurvedFacePoint(net.get(), 0, 0.9f, 0.05f, 0.05f, 0.0f, 0.0f, d, &outside, &faceCode);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(faceCode, net->triangles[0].placedFace / 6);
}

// The conformal dodecahedron's face code is the triangle index over ten.
TEST(MapCurvedFacePoint, ConformalDodecahedronFaceCode) {
  LutImage lut;
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  net->shapeId = 72;
  net->curvedFaces = 1;
  net->curvedLut = &lut.image;
  net->triangleCount = 40;
  float d[3];
  uint8_t outside = 0;
  int32_t faceCode = 0;
  MapCurvedFacePoint(net.get(), 37, 0.2f, 0.3f, 0.5f, 0.0f, 0.0f, d, &outside, &faceCode);
  EXPECT_EQ(faceCode, 3);
}

// Reuleaux 8's patch lifts its table point onto the sphere by a square
// root: a table point off the unit disc (here an image whose every node
// holds (0.9, 0.9), standing for its table) lifts onto the rim, and the
// direction stays a number instead of the root of a negative.
TEST(MapCurvedFacePoint, ReuleauxEightLiftsAPointOffTheDiscOntoTheRim) {
  LutImage lut;
  ASSERT_TRUE(ImageCreate(&lut.image, 51, 51, kPixelRGBAF, kWrapClamp, false));
  for (int32_t j = 0; j < 51; ++j)
    for (int32_t i = 0; i < 51; ++i)
      ImageSetRGBAF(i, j, &lut.image, 0, std::bit_cast<uint32_t>(0.9f), std::bit_cast<uint32_t>(0.9f), 0u, 0u);
  lut.image.contentState = kLutFace7;
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  net->shapeId = 55;
  net->curvedFaces = 1;
  net->curvedLut = &lut.image;
  net->triangleCount = 1;  // its corners' directions 0: the blend is the chart's centre, on the face
  float d[3];
  uint8_t outside = 0;
  int32_t faceCode = -1;
  MapCurvedFacePoint(net.get(), 0, 0.3f, 0.3f, 0.4f, 0.0f, 0.0f, d, &outside, &faceCode);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(faceCode, 0);
  for (const float c : d) EXPECT_TRUE(std::isfinite(c));
}

// The triangle nets fold a point beyond the table's diagonal (w0 + w2 > 1)
// back onto it before the lookup: the same direction as the point on the
// diagonal.
TEST(MapCurvedFacePoint, TriangleNetsFoldBeyondTheDiagonal) {
  LutImage lut;
  auto net = BuiltNet(32, lut);
  ASSERT_GT(net->triangleCount, 0);
  float folded[3], onDiagonal[3], inside[3];
  uint8_t outside = 0;
  int32_t faceCode = 0;
  MapCurvedFacePoint(net.get(), 0, 0.6f, -0.3f, 0.7f, 0.0f, 0.0f, folded, &outside, &faceCode);
  MapCurvedFacePoint(net.get(), 0, 0.6f, 0.0f, 0.4f, 0.0f, 0.0f, onDiagonal, &outside, &faceCode);
  MapCurvedFacePoint(net.get(), 0, 0.6f, 0.1f, 0.3f, 0.0f, 0.0f, inside, &outside, &faceCode);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(folded[i], onDiagonal[i]);
  EXPECT_GT(std::fabs(inside[0] - onDiagonal[0]) + std::fabs(inside[1] - onDiagonal[1]), 1e-3);
}

}  // namespace
