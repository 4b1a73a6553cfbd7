#include "platform/elementary_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/elementary_math_constants.h"

static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
static constexpr double kInf = std::numeric_limits<double>::infinity();

// Horner evaluation of c[0] + z c[1] + ... + z^(n-1) c[n-1].
template <int N>
static double Polynomial(const double (&c)[N], double z) {
  double p = c[N - 1];
  for (int i = N - 2; i >= 0; --i) p = c[i] + z * p;
  return p;
}

// 2^k as a double, for -1022 <= k <= 1023.
static double PowerOfTwo(int32_t k) {
  const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// x * 2^k with one rounding (only when the result is subnormal).
static double ScaleByPowerOfTwo(double x, int32_t k) {
  if (k > 1023) {
    x *= PowerOfTwo(1023);
    k -= 1023;
    if (k > 1023) k = 1023;
    return x * PowerOfTwo(k);
  }
  if (k < -1022) {
    // Two steps so that only the last multiplication rounds.
    x *= PowerOfTwo(-1022 + 54);
    k += 1022 - 54;
    if (k < -1022) k = -1022;
    return x * PowerOfTwo(k);
  }
  return x * PowerOfTwo(k);
}

// ---- sin, cos, tan --------------------------------------------------------

// x = n pi/2 + r with |r| about pi/4 at most; n modulo 4 is returned.
static int32_t ReduceHalfPi(double x, double& r) {
  if (std::fabs(x) <= kQuarterPiHi) {
    r = x;
    return 0;
  }
  // Far out, first take whole turns off exactly (fmod is exact): the turn
  // 2 kPiHi differs from 2 pi, so accuracy drops, but the result is bounded.
  if (std::fabs(x) > 1.0e6) x = std::fmod(x, 2.0 * kPiHi);
  const double n = std::floor(x * kTwoOverPi + 0.5);
  // Each product by a part is exact while |n| < 2^20, and the first
  // difference is exact since n pi/2 is close to x.
  r = ((x - n * kHalfPiPart1) - n * kHalfPiPart2) - n * kHalfPiPart3;
  const double quadrant = n - 4.0 * std::floor(n / 4.0);
  return static_cast<int32_t>(quadrant);
}

static double SinKernel(double r) {
  if (r == 0.0) return r;  // keeps the sign of zero
  const double z = r * r;
  return r + (r * z) * Polynomial(kSinTaylor, z);
}

static double CosKernel(double r) {
  // 1 - z/2 is formed with its rounding error carried into the tail.
  const double z = r * r;
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * z) * Polynomial(kCosTaylor, z));
}

double PortableSin(double x) {
  if (!std::isfinite(x)) return kNaN;
  double r;
  switch (ReduceHalfPi(x, r)) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
  }
}

double PortableCos(double x) {
  if (!std::isfinite(x)) return kNaN;
  double r;
  switch (ReduceHalfPi(x, r)) {
    case 0: return CosKernel(r);
    case 1: return -SinKernel(r);
    case 2: return -CosKernel(r);
    default: return SinKernel(r);
  }
}

double PortableTan(double x) {
  if (!std::isfinite(x)) return kNaN;
  double r;
  const int32_t quadrant = ReduceHalfPi(x, r);
  const double s = SinKernel(r), c = CosKernel(r);
  return (quadrant & 1) == 0 ? s / c : -c / s;
}

// ---- atan, atan2, asin, acos -----------------------------------------------

// atan of 0 <= x <= 1: x = i/8 + d, atan x = atan(i/8) + atan(t) with
// t = (x - i/8) / (1 + x i/8), |t| <= 1/16.
static double AtanUnit(double x) {
  const int32_t i = static_cast<int32_t>(std::floor(x * 8.0 + 0.5));
  const double c = i / 8.0;
  const double t = (x - c) / (1.0 + x * c);
  const double z = t * t;
  const double tail = t + (t * z) * Polynomial(kAtanTaylor, z);
  return kAtanEighthsHi[i] + (kAtanEighthsLo[i] + tail);
}

// atan of x >= 0.
static double AtanPositive(double x) {
  if (x <= 1.0) return AtanUnit(x);
  if (x == kInf) return kHalfPiHi;
  // atan x = pi/2 - atan(1/x).
  return kHalfPiHi - (AtanUnit(1.0 / x) - kHalfPiLo);
}

double PortableAtan(double x) {
  if (std::isnan(x)) return x;
  return std::signbit(x) ? -AtanPositive(-x) : AtanPositive(x);
}

double PortableAtan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool xNegative = std::signbit(x);
  if (y == 0.0) return xNegative ? std::copysign(kPiHi, y) : y;
  if (x == 0.0) return std::copysign(kHalfPiHi, y);
  if (std::isinf(x)) {
    if (std::isinf(y)) return std::copysign(xNegative ? 3.0 * kQuarterPiHi : kQuarterPiHi, y);
    return xNegative ? std::copysign(kPiHi, y) : std::copysign(0.0, y);
  }
  if (std::isinf(y)) return std::copysign(kHalfPiHi, y);
  const double z = AtanPositive(std::fabs(y / x));
  const double angle = xNegative ? kPiHi - (z - kPiLo) : z;
  return std::copysign(angle, y);
}

double PortableAsin(double x) {
  if (!(std::fabs(x) <= 1.0)) return kNaN;
  return PortableAtan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double PortableAcos(double x) {
  if (!(std::fabs(x) <= 1.0)) return kNaN;
  if (x == -1.0) return kPiHi;
  // acos x = 2 atan(sqrt((1 - x) / (1 + x))); 1 - x is exact near 1 and
  // 1 + x near -1, where the precision matters.
  return 2.0 * AtanPositive(std::sqrt((1.0 - x) / (1.0 + x)));
}

// ---- exp, log, pow -----------------------------------------------------------

double PortableExp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.782712893384) return kInf;
  if (x < -745.1332191019412) return 0.0;
  // x = k ln 2 + r, |r| <= ln 2 / 2; k ln2Hi is exact.
  const double k = std::floor(x * kInvLn2 + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  const double e = 1.0 + (r + (r * r) * Polynomial(kExpTaylor, r));
  return ScaleByPowerOfTwo(e, static_cast<int32_t>(k));
}

// log x as hi + lo, for finite x > 0.
static void LogParts(double x, double& hi, double& lo) {
  // x = m 2^e with sqrt(1/2) <= m < sqrt(2) (subnormals scaled first).
  int32_t e = 0;
  if (x < std::numeric_limits<double>::min()) {
    x *= PowerOfTwo(54);
    e = -54;
  }
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  e += static_cast<int32_t>((bits >> 52) & 0x7FF) - 1023;
  bits = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
  double m;
  std::memcpy(&m, &bits, sizeof m);
  if (m > 2.0 * kSqrtHalf) {
    m *= 0.5;
    e += 1;
  }
  // log m = log(1 + f) = f - (hfsq - s (hfsq + R(s^2))), f exact.
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double hfsq = 0.5 * f * f;
  const double R = z * Polynomial(kLogSeries, z);
  const double small = -(hfsq - (s * (hfsq + R) + e * kLn2Lo));
  // e ln2Hi + f summed exactly into hi + lo.
  const double a = e * kLn2Hi;
  hi = a + f;
  const double bVirtual = hi - a;
  const double err = (a - (hi - bVirtual)) + (f - bVirtual);
  lo = err + small;
  const double sum = hi + lo;
  lo = lo - (sum - hi);
  hi = sum;
}

double PortableLog(double x) {
  if (std::isnan(x)) return x;
  if (x < 0.0) return kNaN;
  if (x == 0.0) return -kInf;
  if (x == kInf) return x;
  double hi, lo;
  LogParts(x, hi, lo);
  return hi + lo;
}

// Splits a into two halves of 26 bits for exact products (Veltkamp).
static void Split(double a, double& hi, double& lo) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  hi = c - (c - a);
  lo = a - hi;
}

// a * b = p + e exactly (for products that do not overflow).
static void ExactProduct(double a, double b, double& p, double& e) {
  p = a * b;
  double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

static bool IsWhole(double y) { return std::floor(y) == y; }
static bool IsOddWhole(double y) { return IsWhole(y) && std::fabs(y) < 9007199254740992.0 && std::fmod(y, 2.0) != 0.0; }

double PortablePow(double x, double y) {
  // Special cases in the order of the C library.
  if (y == 0.0 || x == 1.0) return 1.0;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (x == 0.0) {
    const bool odd = IsOddWhole(y);
    if (y < 0.0) return odd ? std::copysign(kInf, x) : kInf;
    return odd ? x : 0.0;
  }
  if (std::isinf(y)) {
    const double ax = std::fabs(x);
    if (ax == 1.0) return 1.0;
    return (ax > 1.0) == (y > 0.0) ? kInf : 0.0;
  }
  if (std::isinf(x)) {
    const bool odd = IsOddWhole(y);
    if (x > 0.0) return y > 0.0 ? kInf : 0.0;
    if (y > 0.0) return odd ? -kInf : kInf;
    return odd ? -0.0 : 0.0;
  }
  double sign = 1.0;
  if (x < 0.0) {
    if (!IsWhole(y)) return kNaN;
    if (IsOddWhole(y)) sign = -1.0;
    x = -x;
  }
  // x^y = exp(y log x), the product carried with its rounding error.
  double lhi, llo;
  LogParts(x, lhi, llo);
  const double t = y * lhi;
  if (t > 710.0) return sign * kInf;
  if (t < -746.0) return sign * 0.0;
  double p, e;
  ExactProduct(y, lhi, p, e);
  const double tail = e + y * llo;
  const double base = PortableExp(p);
  return sign * (base + base * tail);
}

// ---- sinh, exp2, log2, hypot ---------------------------------------------------

double PortableSinh(double x) {
  if (std::isnan(x)) return x;
  const double ax = std::fabs(x);
  if (ax < 0.5) {
    // sinh r = r + r^3/3! + ...: the odd terms of exp's series, no cancellation.
    const double z = x * x;
    double p = kExpTaylor[15];  // 1/17!
    for (int n = 15; n >= 3; n -= 2) p = kExpTaylor[n - 2] + z * p;
    return x + (x * z) * p;
  }
  if (ax > 22.0) {
    // e^-x is below an ulp of e^x; near the top of the range e^x itself
    // would overflow, so it is formed as (e^(x/2) / 2) e^(x/2).
    if (ax < 709.0) return std::copysign(0.5 * PortableExp(ax), x);
    const double h = PortableExp(0.5 * ax);
    return std::copysign((0.5 * h) * h, x);
  }
  const double e = PortableExp(ax);
  return std::copysign(0.5 * (e - 1.0 / e), x);
}

double PortableExp2(double x) {
  if (std::isnan(x)) return x;
  if (x >= 1024.0) return kInf;
  if (x < -1075.0) return 0.0;
  // x = k + f with whole k (f exact), 2^f = e^(f ln 2).
  const double k = std::floor(x + 0.5);
  const double f = x - k;
  const double r = f * kLn2Hi + f * kLn2Lo;
  const double e = 1.0 + (r + (r * r) * Polynomial(kExpTaylor, r));
  return ScaleByPowerOfTwo(e, static_cast<int32_t>(k));
}

double PortableLog2(double x) {
  if (std::isnan(x)) return x;
  if (x < 0.0) return kNaN;
  if (x == 0.0) return -kInf;
  if (x == kInf) return x;
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const uint64_t exponentField = (bits >> 52) & 0x7FF;
  if ((bits & 0x000FFFFFFFFFFFFFull) == 0 && exponentField != 0)
    return static_cast<double>(static_cast<int32_t>(exponentField) - 1023);
  double hi, lo;
  LogParts(x, hi, lo);
  return hi * kInvLn2 + lo * kInvLn2;
}

double PortableHypot(double x, double y) {
  if (std::isinf(x) || std::isinf(y)) return kInf;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  double a = std::fabs(x), b = std::fabs(y);
  if (a < b) std::swap(a, b);
  if (a == 0.0) return 0.0;
  // Scale by a power of two near 1/a so that the squares neither overflow
  // nor underflow; the scaling is exact.
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int32_t e = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1023;
  const int32_t shift = e < -1000 ? 600 : -e;
  const double sa = ScaleByPowerOfTwo(a, shift), sb = ScaleByPowerOfTwo(b, shift);
  return ScaleByPowerOfTwo(std::sqrt(sa * sa + sb * sb), -shift);
}

float Atan2Plus180(float a, float b) {
  if (b == 0.0f) return a > 0.0f ? 4.712389f : 1.5707964f;
  const float t = PortableAtanF(a / b);
  if (b >= 0.0f) return t + kPiF;
  if (a >= 0.0f) return t + 2.0f * kPiF;
  return t - kPiF + kPiF;
}

void PolarFromXY(float x, float y, float& angle, float& r) {
  angle = 3.0f * kPiF / 2.0f - Atan2Plus180(x, y);
  if (angle < 0.0f) angle += 2.0f * kPiF;
  r = std::sqrt(x * x + y * y);
}

void XYFromPolar(float& x, float& y, float angle, float r) {
  x = PortableCosF(angle) * r;
  y = PortableSinF(angle) * r;
}
