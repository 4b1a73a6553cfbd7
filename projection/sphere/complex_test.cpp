/*
 * Checks the complex operations against std::complex and against identities they must satisfy. The
 * general operations run over a shared set of sample points and are compared component by
 * component with the standard result. Cases where a branch or convention matters, such as roots on
 * the cut and powers of zero, are pinned separately. The arc sine and the disc automorphism are
 * also undone again, so an error has to survive the way back to go unnoticed.
 */
#include "projection/sphere/complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using StdComplex = std::complex<double>;

StdComplex ToStd(const Complex& c) { return {c.re, c.im}; }

// The tolerance is absolute and applies to each component by itself, so callers with large results
// must widen it.
void ExpectNear(const Complex& got, StdComplex want, double tol = 1e-12) {
  EXPECT_NEAR(got.re, want.real(), tol);
  EXPECT_NEAR(got.im, want.imag(), tol);
}

// A spread of points over all four quadrants, on the axes and off them.
const Complex kSamples[] = {{0.3, 0.4},  {-1.5, 0.25}, {2.0, -3.0}, {-0.7, -0.1},
                            {0.0, 1.25}, {-2.0, 0.0},  {5.0, 0.0},  {1e-3, -4.0}};

}  // namespace

TEST(Complex, ArithmeticMatchesStandardLibrary) {
  for (const Complex& a : kSamples) {
    // Ordered pairs, so each sample serves as both dividend and divisor; a zero sample would break
    // the division and the normalisation.
    for (const Complex& b : kSamples) {
      Complex out;
      ExpectNear(ComplexMul(out, a, b), ToStd(a) * ToStd(b));
      // Smith's division: both branches (|re| >= |im| and the other) are hit.
      ExpectNear(ComplexDiv(out, a, b), ToStd(a) / ToStd(b));
      ExpectNear(ComplexAdd3(out, a, b, a), ToStd(a) + ToStd(b) + ToStd(a));
      ExpectNear(ComplexLerp(out, 0.25, a, b), ToStd(a) + 0.25 * (ToStd(b) - ToStd(a)));
      EXPECT_NEAR(ComplexDistance(a, b), std::abs(ToStd(a) - ToStd(b)), 1e-12);
      EXPECT_DOUBLE_EQ(ComplexDot(a, b), a.re * b.re + a.im * b.im);
    }
    Complex out;
    ExpectNear(ComplexSquare(out, a), ToStd(a) * ToStd(a));
    ExpectNear(ComplexMulNegI(out, a), ToStd(a) * StdComplex(0, -1));
    // Looser than the default because the error grows with the result: the sample 5 gives about
    // 148.
    ExpectNear(ComplexExp(out, a), std::exp(ToStd(a)), 1e-9);
    ExpectNear(ComplexNormalize(out, a), ToStd(a) / std::abs(ToStd(a)));
    EXPECT_NEAR(ComplexAbs(a), std::abs(ToStd(a)), 1e-12);
    EXPECT_DOUBLE_EQ(ComplexArg(a), std::atan2(a.im, a.re));
  }
  Complex cis;
  ExpectNear(ComplexCis(cis, 0.75), std::polar(1.0, 0.75));
}

TEST(Complex, SquareRootIsPrincipal) {
  Complex out;
  // An imaginary part of +0 counts as the upper side of the cut, so the root is +2i and not -2i.
  ExpectNear(ComplexSqrt(out, {-4.0, 0.0}), {0.0, 2.0});
  ComplexSqrt(out, {-4.0, -1.0});
  EXPECT_LT(out.im, 0.0);  // below the real axis, like its argument
  ExpectNear(out, std::sqrt(StdComplex(-4.0, -1.0)));
  ExpectNear(ComplexSqrt(out, {0.0, 0.0}), {0.0, 0.0}, 0.0);
  for (const Complex& a : kSamples) {
    ComplexSqrt(out, a);
    ExpectNear(out, std::sqrt(ToStd(a)));
    EXPECT_GE(out.re, 0.0);
  }
}

TEST(Complex, PowRealAgainstPolarForm) {
  Complex out;
  // Zero gives exactly zero even for exponents -1 and 0, a convention of ComplexPowReal; the usual
  // 0^0 = 1 does not hold here, so std::pow is no reference.
  for (double p : {2.0, 0.5, -1.0, 0.0, 1.0 / 3.0})
    ExpectNear(ComplexPowReal(out, {0.0, 0.0}, p), {0.0, 0.0}, 0.0);
  for (const Complex& a : kSamples) {
    for (double p : {2.0, 0.5, -1.5, 1.0 / 3.0}) {
      ComplexPowReal(out, a, p);
      // A relative bound scaled by |a|^p, since results range from well below 1 to about 25, plus
      // a small absolute floor.
      ExpectNear(out, std::pow(ToStd(a), p), 1e-9 * std::pow(std::abs(ToStd(a)), p) + 1e-12);
    }
  }
}

TEST(Complex, ArcSineInvertsSine) {
  // The points stay off the cuts of the arc sine, the real axis beyond -1 and 1, where the two
  // sides give different values.
  for (const Complex& a : {Complex{0.3, 0.2}, Complex{-0.5, 0.9}, Complex{0.1, -1.2}, Complex{0.8, 0.0}}) {
    Complex out;
    ComplexAsin(out, a);
    ExpectNear(out, std::asin(ToStd(a)), 1e-12);
    // Sine alone would accept any branch; together with the comparison above, the result is both
    // an inverse and the principal one.
    const StdComplex back = std::sin(ToStd(out));
    EXPECT_NEAR(back.real(), a.re, 1e-12);
    EXPECT_NEAR(back.imag(), a.im, 1e-12);
  }
}

TEST(Complex, DiscAutomorphismComposedWithItsInverseIsIdentity) {
  // Centres must lie strictly inside the unit circle; the last, of modulus about 0.906, tests
  // close to the edge.
  const Complex centres[] = {{0.0, 0.5}, {0.3, -0.4}, {-0.9, 0.1}};
  const Complex points[] = {{0.0, 0.0}, {0.2, 0.7}, {-0.6, -0.6}, {0.95, 0.0}};
  for (const Complex& a : centres) {
    Complex at;
    // The centre goes to 0 and the unit circle stays on itself.
    DiscAutomorphism(at, a, a);
    ExpectNear(at, {0.0, 0.0});
    Complex onCircle;
    DiscAutomorphism(onCircle, {0.6, 0.8}, a);
    EXPECT_NEAR(ComplexAbs(onCircle), 1.0, 1e-12);
    for (const Complex& z : points) {
      Complex moved, back;
      DiscAutomorphism(moved, z, a);
      EXPECT_LT(ComplexAbs(moved), 1.0);
      // The inverse is the automorphism with centre -a: for a = 0.5i, 0 moves to -0.5i, and adding
      // 0.5i in the numerator brings it back to 0.
      DiscAutomorphism(back, moved, {-a.re, -a.im});
      ExpectNear(back, ToStd(z), 1e-12);
    }
  }
}
