#pragma once
// The inverses of the output projections: each handler turns an output point
// into a direction on the sphere. The registry (output_registry.cpp) names
// the handler of every output id; the handlers live in one file per family
// (output_azimuthal.cpp, output_cylindrical.cpp, output_perspective.cpp,
// output_conformal.cpp, output_gores.cpp, output_warped.cpp, output_sector.cpp,
// output_square_conformal.cpp, output_thorn.cpp).
//
// A handler receives the output point in its two plane forms and writes the
// working direction (a unit vector, y up, +z the centre of an equirectangular
// image) and the outside flag. It may write the record's status (-3, -5, -7,
// -9) and normal, and, for the layouts that number their cells, a status
// override. A handler that reports outside leaves the direction undefined.

#include <cstdint>

#include "projection/sphere/sphere_math.h"

struct FaceLookup;
struct MappedPoint;
struct ProjectionView;

struct OutputPoint {
  float u, v;     // normalised output point, u to the right, v downward
  double X, Y;    // inline plane point: (((u - 1/2) - centreX) * planeScale,
                  //                      (v - 1/2) * planeScale * outAspect)
  double Px, Py;  // frame point: PlaneFromOutputPoint(u, v)
};

struct HandlerResult {
  Vec3F direction;
  bool outside;
  int32_t statusOverride;  // -1 none
};

// The type of every handler; lookup is the job's first face lookup (null
// without a job). The declarations below use it as a function type.
using OutputHandlerFunction = void(const OutputPoint& point, const ProjectionView& view, MappedPoint& record,
                                   FaceLookup* lookup, HandlerResult& out);
using OutputHandler = OutputHandlerFunction*;

// The outputs whose inverse is not built yet: every point is outside.
OutputHandlerFunction AnswerOutside;

// Azimuthal and polar outputs.
OutputHandlerFunction UnprojectMirrorBall;
OutputHandlerFunction UnprojectPolar;
OutputHandlerFunction UnprojectMagnipolar;
OutputHandlerFunction UnprojectAnnulus;
OutputHandlerFunction UnprojectHalfPolar;
OutputHandlerFunction UnprojectWerner;
OutputHandlerFunction UnprojectHyperbolic;
OutputHandlerFunction UnprojectPinwheel;
OutputHandlerFunction UnprojectCurvy;
OutputHandlerFunction UnprojectGoggles;
OutputHandlerFunction UnprojectQuasar;
OutputHandlerFunction UnprojectLoop;
OutputHandlerFunction UnprojectTwoCircles;
OutputHandlerFunction UnprojectOmnimax;
OutputHandlerFunction UnprojectSwoop;
OutputHandlerFunction UnprojectOculus;

// Cylindrical and pseudocylindrical outputs.
OutputHandlerFunction UnprojectEquirectangular;
OutputHandlerFunction UnprojectHammer;
OutputHandlerFunction UnprojectSinusoidal;
OutputHandlerFunction UnprojectWetch;
OutputHandlerFunction UnprojectLozenge;
OutputHandlerFunction UnprojectMollweide;
OutputHandlerFunction UnprojectMercator;
OutputHandlerFunction UnprojectEquiTall;
OutputHandlerFunction UnprojectEqualAreaCylinder;

// Perspective and panoramic outputs.
OutputHandlerFunction UnprojectRectilinear;
OutputHandlerFunction UnprojectTriptych;
OutputHandlerFunction UnprojectTetraptych;
OutputHandlerFunction UnprojectZenithNadir;
OutputHandlerFunction UnprojectPanini;
OutputHandlerFunction UnprojectSemistereo;
OutputHandlerFunction UnprojectSquoculus;
OutputHandlerFunction UnprojectUnfish;

// Conformal and composite outputs.
OutputHandlerFunction UnprojectStereographic;
OutputHandlerFunction UnprojectStereoTwice;
OutputHandlerFunction UnprojectStereoThrice;
OutputHandlerFunction UnprojectLogarithmic;
OutputHandlerFunction UnprojectAboveAndBelow;
OutputHandlerFunction UnprojectUpAndDown;
OutputHandlerFunction UnprojectHyperdouble;
OutputHandlerFunction UnprojectHypertriple;
OutputHandlerFunction UnprojectMercatorCross;
OutputHandlerFunction UnprojectMercatorStar;
OutputHandlerFunction UnprojectLagrange;
OutputHandlerFunction UnprojectLagrange34;
OutputHandlerFunction UnprojectLagrangePlus;
OutputHandlerFunction UnprojectSemicircle;
OutputHandlerFunction UnprojectRobinsonOutput;
OutputHandlerFunction UnprojectDoubleGuyou;
OutputHandlerFunction UnprojectMalta;
OutputHandlerFunction UnprojectSquareFish1;
OutputHandlerFunction UnprojectSquareFish2;

// Sector layouts: the view's layout at the frame point.
OutputHandlerFunction UnprojectSector;

// Quincunx and square-conformal outputs.
OutputHandlerFunction UnprojectWinkelTripelOutput;
OutputHandlerFunction UnprojectAdams1;
OutputHandlerFunction UnprojectAdams2;
OutputHandlerFunction UnprojectTrecunx;
OutputHandlerFunction UnprojectQuadracunx;
OutputHandlerFunction UnprojectPeirceQuincunxOutput;
OutputHandlerFunction UnprojectSexacunx;
OutputHandlerFunction UnprojectSeptecunx;
OutputHandlerFunction UnprojectGuyouOutput;
OutputHandlerFunction UnprojectWideRectOutput;
OutputHandlerFunction UnprojectEllipseOutput;
OutputHandlerFunction UnprojectChevronOutput;
OutputHandlerFunction UnprojectEqualSquareaOutput;

// The thorn layouts.
OutputHandlerFunction UnprojectThornOutput;
OutputHandlerFunction UnprojectThornLevo;

// Gores, stars, globes, cylinders and view grids.
OutputHandlerFunction UnprojectGores;
OutputHandlerFunction UnprojectStar;
OutputHandlerFunction UnprojectGlobe;
OutputHandlerFunction UnprojectCylindrical;
OutputHandlerFunction UnprojectTwoCylinders;
OutputHandlerFunction UnprojectThreeCylinders;
OutputHandlerFunction UnprojectViews;
OutputHandlerFunction UnprojectSixFrames;
OutputHandlerFunction UnprojectMirrors;
OutputHandlerFunction UnprojectDisc;

// Folded spheres.
OutputHandlerFunction UnprojectDiscSphere;
OutputHandlerFunction UnprojectFoldingSphere;
