#include "projection/lazy_tables.h"
#include "platform/elementary_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Robinson (1974), the published table of his projection at every 5 degrees
// of latitude from 0 to 90, plus a repeat of the 90-degree row so that the
// interpolation at the pole itself stays inside the arrays.
// X: length of the parallel relative to the equator.
// Y: distance of the parallel from the equator relative to the pole's
//    (the published distances divided by 1.3523).
constexpr int32_t kRobinsonRows = 20;
constexpr float kRobinsonX[kRobinsonRows] = {
    1.0000f, 0.9986f, 0.9954f, 0.9900f, 0.9822f, 0.9730f, 0.9600f, 0.9427f, 0.9216f, 0.8962f,
    0.8679f, 0.8350f, 0.7986f, 0.7597f, 0.7186f, 0.6732f, 0.6213f, 0.5722f, 0.5322f, 0.5322f};
constexpr float kRobinsonY[kRobinsonRows] = {
    0.0000f, 0.0620f, 0.1240f, 0.1860f, 0.2480f, 0.3100f, 0.3720f, 0.4340f, 0.4958f, 0.5571f,
    0.6176f, 0.6769f, 0.7346f, 0.7903f, 0.8435f, 0.8936f, 0.9394f, 0.9761f, 1.0000f, 1.0000f};

// Linear interpolation of a 400-entry table at f = argument x 399.
float InterpolateTable(const float* table, float f) {
  const float base = std::floor(f);
  const int32_t last = kLazyTableSize - 1;
  // Casting a value beyond the i32 range is undefined: clamp as floats first
  // (fmax and fmin also send an argument that is not a number to entry 0).
  const float lo = std::fmin(std::fmax(base, 0.0f), static_cast<float>(last));
  const float hi = std::fmin(std::fmax(base + 1.0f, 0.0f), static_cast<float>(last));
  const int32_t i0 = static_cast<int32_t>(lo);
  const int32_t i1 = static_cast<int32_t>(hi);
  return table[i0] + (table[i1] - table[i0]) * (f - static_cast<float>(i0));
}

void BuildMollweideTable(float* table) {
  // Newton's method on x + sin x = pi sin p, x = 2 theta. Near the poles the
  // root is flat (f' and f'' vanish at x = pi) and convergence is only
  // linear; the step cap only guards against a float cycle.
  for (int32_t i = 0; i < kLazyTableSize; ++i) {
    const float p = static_cast<float>(i) * kPiF / 399.0f;
    const float s = PortableSin(p);
    float x = p / 2.0f;
    for (int32_t step = 0; step < 1000; ++step) {
      const float d = -(PortableSin(x) + x - s * kPiF) / (PortableCos(x) + 1.0f);
      x += d;
      if (!(std::fabs(d) > 0.0001f)) break;
    }
    table[i] = x / 2.0f;
  }
}

void BuildRobinsonInverseTable(float* table) {
  for (int32_t i = 0; i < kLazyTableSize; ++i) {
    table[i] = RobinsonLatForY(static_cast<float>(i) / 399.0f);
  }
}

void BuildEggArcTable(float* table, float w, int32_t egg) {
  Vec3F previous;
  EggProfile(0.0f, previous, w, egg);
  table[0] = 0.0f;
  for (int32_t i = 1; i < kLazyTableSize; ++i) {
    Vec3F point;
    EggProfile(static_cast<float>(i) / 399.0f, point, w, egg);
    const float dx = point.x - previous.x;
    const float dy = point.y - previous.y;
    const float dz = point.z - previous.z;
    table[i] = table[i - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
    previous = point;
  }
  const float whole = table[kLazyTableSize - 1];
  table[kLazyTableSize] = whole;
  for (int32_t i = 0; i < kLazyTableSize; ++i) table[i] /= whole;
}

}  // namespace

void MarkLazyTable(float* table) { table[0] = kLazyTableMark; }

bool IsLazyTableBuilt(const float* table) { return table[0] != kLazyTableMark; }

float MollweideTheta(float phi, float* table) {
  if (!IsLazyTableBuilt(table)) BuildMollweideTable(table);
  const float theta = InterpolateTable(table, std::fabs(phi) * 0.31830987f * 399.0f);
  return phi < 0.0f ? -theta : theta;
}

float RobinsonLookup(float t, float& X) {
  const float a = std::fabs(t) * 18.0f;
  // Callers keep |t| <= 1; the clamp only keeps a stray value (or one that
  // is not a number) inside the arrays.
  const float row = std::fmin(std::fmax(std::floor(a), 0.0f), 18.0f);
  const int32_t i = static_cast<int32_t>(row);
  const float f = a - row;
  float Y = kRobinsonY[i] + (kRobinsonY[i + 1] - kRobinsonY[i]) * f;
  if (t < 0.0f) Y = -Y;
  X = kRobinsonX[i] + (kRobinsonX[i + 1] - kRobinsonX[i]) * f;
  return Y;
}

float RobinsonLatForY(float Y) {
  float lo = std::max(0.0f, Y - 0.2f);
  float hi = std::min(1.0f, Y + 0.2f);
  float t = Y;
  for (int32_t step = 0; step < 20; ++step) {
    float X;
    if (RobinsonLookup(t, X) > Y) {
      hi = t;
    } else {
      lo = t;
    }
    t = (lo + hi) / 2.0f;
  }
  return t;
}

float RobinsonInverse(float y, float* table) {
  if (!IsLazyTableBuilt(table)) BuildRobinsonInverseTable(table);
  const float t = InterpolateTable(table, std::fabs(y) * 399.0f);
  return y < 0.0f ? -t : t;
}

void EggProfile(float t, Vec3F& point, float w, int32_t egg) {
  if (egg == 0) {
    const float a = static_cast<float>((static_cast<double>(t) - 0.5) * kPi);
    point = {PortableCos(a) * w, PortableSin(a), 0.0f};
    return;
  }
  const float a = t * kPiF;
  const double base = static_cast<double>(PortableCos(a) * 0.5f + 0.5f + 0.8f);
  point = {PortableSin(a) * 1.34f * w, static_cast<float>(2.0 * PortablePow(base, 1.5)), 0.0f};
}

float EggArcTable(float t, float* table, float w, int32_t egg) {
  if (!IsLazyTableBuilt(table)) BuildEggArcTable(table, w, egg);
  return InterpolateTable(table, std::clamp(t, 0.0f, 1.0f) * 399.0f);
}

float EggParamForArc(float s, float* table, float w, int32_t egg) {
  const float target = std::clamp(s, 0.0f, 1.0f);
  float lo = 0.0f;
  float hi = 1.0f;
  float t = target;
  for (int32_t step = 0; step < 20; ++step) {
    if (target > EggArcTable(t, table, w, egg)) {
      lo = t;
    } else {
      hi = t;
    }
    t = (lo + hi) / 2.0f;
  }
  return t;
}
