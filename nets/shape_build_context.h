#pragma once
// What the shape build hands a procedural builder: the net being built,
// the host's buffer procedures, the build's cache of fitted strip bend
// angles and the edge-curve variant of the paired shapes.

#include <cstdint>

#include "nets/poly_net.h"

constexpr int32_t kFitCacheSteps = 20;

struct ShapeBuildContext {
  PolyNet* net;
  BufferProcs* bufferProcs;
  double fitCache[kFitCacheSteps];        // bend angle of strip step s
  uint8_t fitCacheValid[kFitCacheSteps];  // cleared before every build
  uint32_t variant;
};

// A context for one build of net, with an empty cache.
inline ShapeBuildContext MakeShapeBuildContext(PolyNet* net, BufferProcs* bufferProcs) {
  ShapeBuildContext context = {};
  context.net = net;
  context.bufferProcs = bufferProcs;
  return context;
}
