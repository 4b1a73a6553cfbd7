#pragma once
// The 33 input projections: where a turned direction lies in the source
// image. Region ids tell apart the separately drawn parts of an image so
// that the renderer never filters across a seam between them.

#include <cstdint>

#include "projection/complex.h"
#include "projection/projection_names.h"  // kInputProjectionCount
#include "projection/sphere_math.h"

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

// Where the turned unit direction lies in the source image of input
// projection inputId: u, v in 0..1, outside = 1 when the image does not show
// the direction, imageIndex the cube face image (0..5) of the inputs held as
// six face images (-1 for the source image itself), region as above;
// inputWeight is written by the zenith-and-nadir input only (its edge fade).
// flip non-zero mirrors u. inAspect is the source's height / width.
// mollweideTable is the lazy Mollweide table (built by the caller before any
// worker runs); inputNet and faceLookup serve the soccer input only.
// An id outside 1..33 leaves u = v = 0, inside, region 2.
void ProjectToInput(int32_t inputId, int32_t flip, float inAspect, const Vec3F& direction, float& u,
                    float& v, uint8_t& outside, float* mollweideTable, int32_t& imageIndex,
                    int32_t& region, float& inputWeight, const PolyNet* inputNet,
                    FaceLookup* faceLookup);

// The cube face 0..5 of a direction and its face coordinates a, b in -1..1.
int32_t CubeFaceOf(const Vec3F& direction, float& a, float& b);

// The Winkel tripel point of (lambda, phi) = (lonLat.re, lonLat.im), radians,
// with the standard parallel whose cosine is 2 / pi.
void ProjectWinkelTripel(Complex& out, const Complex& lonLat);

bool IsSoccerInput(int32_t inputId);
