#include "render/overlays.h"

void CompositeOver(const float src[4], float dst[4]) {
  if (src[3] <= 0.0f) return;
  const float t = src[3] / (dst[3] + src[3] - dst[3] * src[3]);
  for (int c = 0; c < 3; ++c) dst[c] = dst[c] + (src[c] - dst[c]) * t;
  dst[3] = (1.0f - dst[3]) * src[3] + dst[3];
}

void CompositeOverOpaque(const float src[4], float dst[4]) {
  const float alpha = dst[3];
  dst[3] = 1.0f;
  CompositeOver(src, dst);
  dst[3] = alpha;
}

void MixRGBA(float out[4], const float a[4], const float b[4], float w) {
  const float m = static_cast<float>((1.0 - w) * a[3]) + w * b[3];
  if (m <= 0.0f) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const float f = w * b[3] / m;
  const float alpha = a[3] + (b[3] - a[3]) * w;
  for (int c = 0; c < 3; ++c) out[c] = a[c] + (b[c] - a[c]) * f;
  out[3] = alpha;
}
