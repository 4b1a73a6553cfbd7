/*
 * Complex arithmetic for the conformal maps, built up from products and quotients to roots,
 * powers, the arc sine and the disc automorphism. Each function reads its operands completely
 * before it assigns the result, so out may be the same object as an operand; keep that order when
 * changing a formula. Exponentials, logarithms and angles go through the Portable functions, while
 * square roots use std::sqrt. The multivalued functions take the principal argument, which puts
 * their jump on the negative real axis of the number whose root or power is taken.
 */
#include "projection/sphere/complex.h"

#include <cmath>

#include "platform/elementary_math.h"

Complex& ComplexAdd3(Complex& out, const Complex& a, const Complex& b, const Complex& c) {
  out = {a.re + b.re + c.re, a.im + b.im + c.im};
  return out;
}

Complex& ComplexMulNegI(Complex& out, const Complex& a) {
  out = {a.im, -a.re};
  return out;
}

Complex& ComplexMul(Complex& out, const Complex& a, const Complex& b) {
  const double rr = a.re * b.re;
  const double ii = a.im * b.im;
  // The cross terms come from one product: for (1 + 2i)(3 + 4i), rr = 3 and ii = 8, so the
  // imaginary part is 3 * 7 - 11 = 10 and the result is -5 + 10i.
  out = {rr - ii, (a.re + a.im) * (b.re + b.im) - (rr + ii)};
  return out;
}

Complex& ComplexSquare(Complex& out, const Complex& a) { return ComplexMul(out, a, a); }

Complex& ComplexDiv(Complex& out, const Complex& a, const Complex& b) {
  // Smith's method: divide by the larger component first to avoid overflow.
  if (std::fabs(b.re) >= std::fabs(b.im)) {
    const double r = b.im / b.re;
    const double d = b.re + b.im * r;
    out = {(a.re + a.im * r) / d, (a.im - a.re * r) / d};
  } else {
    // For (1 + 2i) / (3 + 4i), r = 0.75 and d = 4 + 3 * 0.75 = 6.25, which gives 0.44 + 0.08i.
    const double r = b.re / b.im;
    const double d = b.im + b.re * r;
    out = {(a.re * r + a.im) / d, (a.im * r - a.re) / d};
  }
  return out;
}

double ComplexAbs(const Complex& a) { return std::sqrt(a.re * a.re + a.im * a.im); }

double ComplexDistance(const Complex& a, const Complex& b) {
  const Complex d{a.re - b.re, a.im - b.im};
  return ComplexAbs(d);
}

Complex& ComplexNormalize(Complex& out, const Complex& a) {
  const double len = ComplexAbs(a);
  out = {a.re / len, a.im / len};
  return out;
}

Complex& ComplexLerp(Complex& out, double t, const Complex& a, const Complex& b) {
  out = {a.re + t * (b.re - a.re), a.im + t * (b.im - a.im)};
  return out;
}

Complex& ComplexCis(Complex& out, double t) {
  out = {PortableCos(t), PortableSin(t)};
  return out;
}

double ComplexDot(const Complex& a, const Complex& b) { return a.re * b.re + a.im * b.im; }

Complex& ComplexSqrt(Complex& out, const Complex& a) {
  // Zero leaves early because w would be 0 and the division by 2 w would yield no number.
  if (a.re == 0.0 && a.im == 0.0) {
    out = {0.0, 0.0};
    return out;
  }
  // Adding |a.re| rather than a.re sums two non-negative terms, so nothing cancels for negative
  // a.re. For 3 + 4i, w = sqrt((5 + 3) / 2) = 2 and the root is 2 + i; for -3 - 4i, w is again 2
  // and the root is 1 - 2i.
  const double w = std::sqrt((ComplexAbs(a) + std::fabs(a.re)) / 2.0);
  if (a.re >= 0.0) {
    out = {w, a.im / (2.0 * w)};
  } else {
    // Root in the half plane of a's imaginary sign, so the cut is the negative axis.
    const double ws = a.im < 0.0 ? -w : w;
    out = {a.im / (2.0 * ws), ws};
  }
  return out;
}

Complex& ComplexExp(Complex& out, const Complex& a) {
  const double m = PortableExp(a.re);
  out = {m * PortableCos(a.im), m * PortableSin(a.im)};
  return out;
}

Complex& ComplexPowReal(Complex& out, const Complex& a, double p) {
  // The logarithm below has no finite value at 0.
  if (a.re == 0.0 && a.im == 0.0) {
    out = {0.0, 0.0};
    return out;
  }
  // The logarithm is of the squared modulus, hence the half: for 3 + 4i and p = 0.5, m = exp(ln 25
  // / 4) = sqrt 5.
  const double m = PortableExp(PortableLog(a.re * a.re + a.im * a.im) * p / 2.0);
  const double t = PortableAtan2(a.im, a.re);
  out = {m * PortableCos(p * t), m * PortableSin(p * t)};
  return out;
}

double ComplexArg(const Complex& a) { return PortableAtan2(a.im, a.re); }

Complex& ComplexAsin(Complex& out, const Complex& z) {
  // asin z = -i ln(i z + sqrt(1 - z^2)).
  Complex zz;
  ComplexSquare(zz, z);
  const Complex oneMinus{1.0 - zz.re, -zz.im};
  Complex root;
  ComplexSqrt(root, oneMinus);
  // x + i y is the argument of the logarithm. Since -i ln w = arg w - i ln|w|, the angle becomes
  // the real part and minus the log modulus the imaginary part.
  const double x = -z.im + root.re;
  const double y = z.re + root.im;
  out = {PortableAtan2(y, x), -PortableLog(x * x + y * y) / 2.0};
  return out;
}

// The denominator vanishes only at z = 1 / conj(a), which lies outside the closed disc as long as
// |a| < 1. With a = 0.5i, z = 0 goes to -0.5i.
Complex& DiscAutomorphism(Complex& out, const Complex& z, const Complex& a) {
  const Complex num{z.re - a.re, z.im - a.im};
  // conj(a) z = (a.re - i a.im)(z.re + i z.im).
  const Complex den{1.0 - (a.re * z.re + a.im * z.im), -(a.re * z.im - a.im * z.re)};
  return ComplexDiv(out, num, den);
}
