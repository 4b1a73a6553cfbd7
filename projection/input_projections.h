#pragma once
// The 33 input projections: where a turned direction lies in the source
// image. Region ids tell apart the separately drawn parts of an image so
// that the renderer never filters across a seam between them.

#include <cstdint>

#include "projection/projection_names.h"  // kInputProjectionCount
#include "projection/sphere/complex.h"
#include "projection/sphere/sphere_math.h"
#include "render/imaging/tiled_image.h"

struct PolyNet;
struct FaceLookup;

enum InputProjectionId : int32_t {
  kInputEquirectangular = 1,
  kInputMirrorBall = 2,
  kInputPolar = 3,
  kInputOrthographic = 4,
  kInputCylindrical = 5,
  kInputEllipsoid = 6,
  kInputMollweide = 7,
  kInputCircular180 = 8,
  kInputFullFrame180 = 9,
  kInputOneCubeFace = 10,
  kInputTilingCubeFace = 11,
  kInputGores12 = 12,
  kInputHalfEqui = 13,
  kInputNicolosi = 14,
  kInputStereographic = 15,
  kInputQuarterEqui = 16,
  kInputRobinson = 17,
  kInputMylar = 18,
  kInputGores12Radial = 19,
  kInputMercator = 20,
  kInputLagrange = 21,
  kInputWinkelTripel = 22,
  kInputHammer = 23,
  kInputEqualAreaCylinder = 24,
  kInputGores6 = 25,
  kInputZenithNadir = 26,
  kInputHorizontalCross = 27,
  kInputVerticalCross = 28,
  kInputSoccer = 29,
  kInputOrteliusOval = 30,
  kInputSpinner360 = 31,
  kInputSpinnerGuessWidth = 32,
  kInputUnitySixFrames = 33,
};

// Region ids of ProjectToInput.
constexpr int32_t kRegionDefault = 2;
constexpr int32_t kRegionRightHalf = 3;
constexpr int32_t kRegionOutside = -1;
// Gore k (0 .. count - 1) of the gore inputs has region kRegionFirstGore + k.
constexpr int32_t kRegionFirstGore = 4;

// What the input projection of a view reads besides the direction: the id,
// the mirror flag, the source's height / width, the lazy Mollweide table
// (built by the caller before any worker runs) and, for the soccer input,
// its net and the job's face lookup in it.
struct InputProjection {
  int32_t id;
  int32_t flip;  // non-zero mirrors u
  float aspect;
  float* mollweideTable;
  const PolyNet* net;
  FaceLookup* faceLookup;
};

// Where a direction lies in the source image: u, v in 0..1, outside = 1
// when the image does not show the direction, imageIndex the cube face image
// (0..5) of the inputs held as six face images (-1 for the source image
// itself), region as above; inputWeight is written by the zenith-and-nadir
// input only (its edge fade).
struct InputPoint {
  float u = 0.0f;
  float v = 0.0f;
  uint8_t outside = 0;
  int32_t imageIndex = -1;
  int32_t region = kRegionDefault;
  float inputWeight = 0.0f;
};

// Where the turned unit direction lies in the source image of the input
// projection. An id outside 1..33 leaves u = v = 0, inside, region 2.
void ProjectToInput(const InputProjection& input, const Vec3F& direction, InputPoint& point);

// An input projection's handler: (eu, ev) is the direction's equirectangular
// point.
using InputHandler = void (*)(const InputProjection& input, const Vec3F& direction, float eu, float ev,
                              InputPoint& point);

// The source layouts that are cut into six cube face images.
enum InputFaces : uint8_t {
  kInputFacesNone,
  kInputFacesHorizontalCross,
  kInputFacesVerticalCross,
  kInputFacesSixFrameStrip,
};

// What the render prepares for an input before the workers start.
enum InputTable : uint8_t {
  kInputTableNone,
  kInputTableMollweide,  // the Mollweide angle table
  kInputTableSoccerNet,  // the polyhedral model of the soccer ball
};

// One row per input id: its menu name, its handler, how the source image
// wraps and what a texture coordinate beyond its edge reads, the face images
// it is cut into and the table it needs.
struct InputRow {
  int32_t id = 0;
  const char* name = "";
  InputHandler handler = nullptr;
  int32_t wrapMode = kWrapClamp;
  int32_t edgeMode = kEdgeClamp;
  InputFaces faces = kInputFacesNone;
  InputTable table = kInputTableNone;
  // Every direction lands inside the image, within 0..1 and in the default
  // region.
  bool coversSphere = false;
};

// The row of an input id; any other id gets a row of id 0 without a handler.
const InputRow& InputRowOf(int32_t id);

// The cube face 0..5 of a direction and its face coordinates a, b in -1..1.
int32_t CubeFaceOf(const Vec3F& direction, float& a, float& b);

// The Winkel tripel point of (lambda, phi) = (lonLat.re, lonLat.im), radians,
// with the standard parallel whose cosine is 2 / pi.
void ProjectWinkelTripel(Complex& out, const Complex& lonLat);

