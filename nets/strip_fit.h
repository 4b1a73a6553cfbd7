#pragma once
// The bend of one step of a curved strip of the paired shapes: the angle
// about the line through the strip's inner point and its neighbour point
// by which the new outer point lies one inner step length from the old
// one, found by a two-parameter downhill simplex (the second coordinate
// never enters a score) and cached per step for the whole build.

#include <cstdint>

#include "nets/shape_build_context.h"

struct StripFitContext {
  Vec3 origin;         // a point on the bend axis: the inner point Q
  Vec3 axis;           // unit direction from Q toward the neighbour point P
  Vec3 prevOuter;      // the current outer point W
  Vec3 prevNeighbour;  // the current neighbour point P
  double outerWidth;      // new inner point to new outer point
  double neighbourWidth;  // new inner point to new neighbour point
  Vec3 stepPoint;         // the new inner point before bending
  double targetLength;    // the inner curve's step length
  double angle;           // radians
  double bestScore;       // of the last fit
  Vec3 newInner, newOuter, newNeighbour;
  int32_t cacheStep;           // the strip step, index into the cache
  ShapeBuildContext* cache;    // null: no caching
};

// The largest bend an angle may take (88.2 degrees).
constexpr double kMaxStripBend = 1.5393804002589986;
constexpr int32_t kSimplexIterations = 6000;

struct SimplexVertex {
  double x, y, score;
};
struct Simplex {
  SimplexVertex v[3];
};
using SimplexScore = double (*)(StripFitContext&);

// The bend angle of the context's step: the cached one when the step's
// cache entry is valid, else a fit that is then cached (steps 0..19).
double SolveFaceFrame(StripFitContext& context);
// |distance(new outer, old outer) - target| for angles in 0..88.2 degrees;
// angles outside score 99999999 and more.
double FaceFrameScore(StripFitContext& context);
void StripStepPoints(StripFitContext& context);

// Runs the simplex from the triangle at start (vertex 0 at start minus a
// third of size in both coordinates, the others size along each axis)
// until a score falls below tolerance or 6000 iterations have run; the
// best point, its score in the context's bestScore.
void SimplexMinimise2D(double& outX, double& outY, double startX, double startY, double size, Simplex& simplex,
                       SimplexScore score, double tolerance, StripFitContext& context);
void SimplexStartAt(Simplex& simplex, double x, double y, double size, SimplexScore score, StripFitContext& context);
double SimplexEvaluate(double x, SimplexScore score, StripFitContext& context);
// Moves vertex 2 through the middle of vertices 0 and 1 by the coefficient
// (-1 reflection, 2 expansion, 1/3 contraction), keeping it when better.
double SimplexTryAlong(Simplex& simplex, double c, SimplexScore score, StripFitContext& context);
void SimplexRun(Simplex& simplex, SimplexScore score, double tolerance, StripFitContext& context);
