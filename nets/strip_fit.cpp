// The strip bend fit and its downhill simplex.
#include "nets/strip_fit.h"

#include <cmath>
#include <utility>

namespace {

// Added to the score of an angle outside the range. The score still grows with the distance from
// the range, so the search is led back into it.
constexpr double kOutOfRange = 99999999.0;
constexpr double kFitTolerance = 1e-21;
// The strip fit's start: a small triangle at a slight bend.
constexpr double kFitStartX = 0.05;
// Equals 4.5 degrees. With the start at 0.05 the first angles tried are about 0.024 and 0.102, all
// inside the allowed range.
constexpr double kFitStartSize = kPi / 40.0;

Vec3 Plus(const Vec3& a, const Vec3& b, double s) { return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s}; }

void OrderPair(Simplex& simplex, int32_t i, int32_t j) {
  if (simplex.v[i].score > simplex.v[j].score) std::swap(simplex.v[i], simplex.v[j]);
}

void Rescore(SimplexVertex& vertex, SimplexScore score, StripFitContext& context) {
  vertex.score = SimplexEvaluate(vertex.x, score, context);
}

// False for a null cache and for steps outside 0 to 19; such a step is fitted on every call.
bool CacheSlot(const StripFitContext& context) {
  return context.cache != nullptr && context.cacheStep >= 0 && context.cacheStep < kFitCacheSteps;
}

}  // namespace

// Only the inner point turns with the angle. The outer and neighbour points are set off from it
// along the old, unbent directions, so the new cross lines stay parallel to the old ones.
void StripStepPoints(StripFitContext& context) {
  context.newInner = RotateAboutAxis(context.origin, context.axis, context.angle, context.stepPoint);
  context.newOuter = Plus(context.newInner, Vec3Direction(context.origin, context.prevOuter), context.outerWidth);
  context.newNeighbour =
      Plus(context.newInner, Vec3Direction(context.origin, context.prevNeighbour), context.neighbourWidth);
}

// Reads context.angle, which SimplexEvaluate sets first. An angle out of range returns early and
// leaves the new points of an earlier call in the context.
double FaceFrameScore(StripFitContext& context) {
  const double a = context.angle;
  if (a < 0.0) return kOutOfRange - a;
  if (a > kMaxStripBend) return a + kOutOfRange;
  StripStepPoints(context);
  return std::fabs(Vec3Distance(context.newOuter, context.prevOuter) - context.targetLength);
}

double SimplexEvaluate(double x, SimplexScore score, StripFitContext& context) {
  context.angle = x;
  return score(context);
}

void SimplexStartAt(Simplex& simplex, double x, double y, double size, SimplexScore score, StripFitContext& context) {
  simplex.v[0] = {x - size / 3.0, y - size / 3.0, 0.0};
  simplex.v[1] = {simplex.v[0].x + size, simplex.v[0].y, 0.0};
  simplex.v[2] = {simplex.v[0].x, simplex.v[0].y + size, 0.0};
  for (SimplexVertex& vertex : simplex.v) Rescore(vertex, score, context);
}

// With the middle at 0.3 and vertex 2 at 0.6, -1 tries 0.0, 2 tries 0.9 and a third tries 0.4.
double SimplexTryAlong(Simplex& simplex, double c, SimplexScore score, StripFitContext& context) {
  const double mx = 0.5 * (simplex.v[0].x + simplex.v[1].x), my = 0.5 * (simplex.v[0].y + simplex.v[1].y);
  SimplexVertex candidate = {mx - (mx - simplex.v[2].x) * c, my - (my - simplex.v[2].y) * c, 0.0};
  Rescore(candidate, score, context);
  if (candidate.score < simplex.v[2].score) simplex.v[2] = candidate;
  return candidate.score;
}

void SimplexRun(Simplex& simplex, SimplexScore score, double tolerance, StripFitContext& context) {
  for (int32_t iteration = 0;; ++iteration) {
    // Three compares sort the vertices by score, best in 0 and worst in 2. Sorting before the exit
    // test keeps the best point in vertex 0 at the iteration limit too.
    OrderPair(simplex, 0, 1);
    OrderPair(simplex, 1, 2);
    OrderPair(simplex, 0, 1);
    if (tolerance > simplex.v[0].score || iteration >= kSimplexIterations) return;
    const double reflected = SimplexTryAlong(simplex, -1.0, score, context);
    if (reflected < simplex.v[0].score) {
      // The reflected point has already replaced vertex 2, so this goes further in the same
      // direction.
      SimplexTryAlong(simplex, 2.0, score, context);
    } else if (!(reflected < simplex.v[1].score)) {
      const SimplexVertex kept = simplex.v[2];
      const double contracted = SimplexTryAlong(simplex, 0.3333333, score, context);
      if (!(contracted < kept.score)) {
        simplex.v[2] = kept;
        // Shrinks by a tenth of the sum toward vertex 0.
        simplex.v[1] = {0.1 * (simplex.v[0].x + simplex.v[1].x), 0.1 * (simplex.v[0].y + simplex.v[1].y), 0.0};
        simplex.v[2] = {0.1 * (simplex.v[0].x + simplex.v[2].x), 0.1 * (simplex.v[0].y + simplex.v[2].y), 0.0};
        Rescore(simplex.v[1], score, context);
        Rescore(simplex.v[2], score, context);
      }
    }
  }
}

void SimplexMinimise2D(double& outX, double& outY, double startX, double startY, double size, Simplex& simplex,
                       SimplexScore score, double tolerance, StripFitContext& context) {
  SimplexStartAt(simplex, startX, startY, size, score, context);
  SimplexRun(simplex, score, tolerance, context);
  outX = simplex.v[0].x;
  outY = simplex.v[0].y;
  context.bestScore = simplex.v[0].score;
}

// Afterwards the context's new points belong to the last angle tried, not to the returned one, and
// a cached answer leaves them and bestScore untouched. Set the angle and call StripStepPoints to
// get the points of the result.
double SolveFaceFrame(StripFitContext& context) {
  if (CacheSlot(context) && context.cache->fitCacheValid[context.cacheStep])
    return context.cache->fitCache[context.cacheStep];
  Simplex simplex;
  double x = 0.0, y = 0.0;
  SimplexMinimise2D(x, y, kFitStartX, 0.0, kFitStartSize, simplex, FaceFrameScore, kFitTolerance, context);
  if (CacheSlot(context)) {
    context.cache->fitCache[context.cacheStep] = x;
    context.cache->fitCacheValid[context.cacheStep] = 1;
  }
  return x;
}
