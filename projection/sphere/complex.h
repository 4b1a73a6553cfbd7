#pragma once
// Complex numbers in f64 for the conformal maps. Every operation writes its
// result into `out` and returns it, except those that return a scalar.

struct Complex {
  double re;
  double im;
};

Complex& ComplexAdd3(Complex& out, const Complex& a, const Complex& b, const Complex& c);
// a * (-i).
Complex& ComplexMulNegI(Complex& out, const Complex& a);
// a * b with three real products.
Complex& ComplexMul(Complex& out, const Complex& a, const Complex& b);
Complex& ComplexSquare(Complex& out, const Complex& a);
// a / b by Smith's method; division by 0 yields no number.
Complex& ComplexDiv(Complex& out, const Complex& a, const Complex& b);
double ComplexAbs(const Complex& a);
double ComplexDistance(const Complex& a, const Complex& b);
// a / |a|; no test for 0.
Complex& ComplexNormalize(Complex& out, const Complex& a);
Complex& ComplexLerp(Complex& out, double t, const Complex& a, const Complex& b);
// (cos t, sin t).
Complex& ComplexCis(Complex& out, double t);
double ComplexDot(const Complex& a, const Complex& b);
// Principal square root.
Complex& ComplexSqrt(Complex& out, const Complex& a);
Complex& ComplexExp(Complex& out, const Complex& a);
// a^p on the principal argument; 0 for a = 0 whatever p.
Complex& ComplexPowReal(Complex& out, const Complex& a, double p);
double ComplexArg(const Complex& a);
Complex& ComplexAsin(Complex& out, const Complex& z);
// (z - a) / (1 - conj(a) z): the automorphism of the unit disc taking a to 0.
Complex& DiscAutomorphism(Complex& out, const Complex& z, const Complex& a);

// Value forms of the product, the unit phasor and the real power, for
// formulas written as expressions.
inline Complex Times(const Complex& a, const Complex& b) {
  Complex r;
  return ComplexMul(r, a, b);
}
inline Complex Cis(double t) {
  Complex r;
  return ComplexCis(r, t);
}
inline Complex Power(const Complex& a, double p) {
  Complex r;
  return ComplexPowReal(r, a, p);
}
