#include "nets/triangular_tile.h"

#include <cmath>

#include "nets/poly_net.h"

namespace {

// value's place in [lo, hi) repeated period times over the range, read as a
// point of the range.
float WrapInto(float value, float lo, float hi, float period) {
  const float span = hi - lo;
  if (!(span > 0.0f)) return value;
  const float t = (value - lo) / span * period;
  return (t - std::floor(t)) * span + lo;
}

}  // namespace

void WrapTriangularTile(float period, const PolyNet* net, float x, float y, float* X, float* Y,
                        const FaceLookup* lookup) {
  const float sheared = y * 1.1547005384f;
  *Y = WrapInto(sheared, net->pageRect[2], net->pageRect[3], period);
  *X = WrapInto(x + sheared / 2.0f, lookup->listMinX, lookup->listMaxX, period);
}
