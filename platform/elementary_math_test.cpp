/*
 * Checks the portable functions in three ways: random samples measured against the C library,
 * chosen edge cases, and a hash over many results. The sampling test reads its functions, ranges
 * and tolerances from a table of Unary rows and measures each error with Ulps. The hash test
 * passes one running value through Mix, so a single differing bit anywhere should change the end
 * result. Only the sampling test depends on glibc; the other two run with every C library.
 */
#include "platform/elementary_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Distance in units of the last place between two finite doubles.
double Ulps(double a, double b) {
  if (a == b) return 0;
  auto order = [](double d) {
    int64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Maps the bits to integers that rise with the value, so neighbouring doubles differ by 1 even
    // across zero. Both zeros map to 0, and the smallest subnormals of either sign to 1 and -1,
    // which are therefore 2 apart.
    return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
  };
  return std::fabs(static_cast<double>(order(a) - order(b)));
}

// One row of the sampling test. The pointer types also select the double overload of each Portable
// name, which has a float overload too.
struct Unary {
  const char* name;
  double (*portable)(double);
  double (*reference)(double);
  double lo, hi;
  double maxUlps;  // against the C library, itself within about 1 ulp
};

// FNV-1a over the bits of a value.
void Mix(uint64_t& h, const void* p, size_t n) {
  const unsigned char* c = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    // The xor comes before the multiplication; the other order would be a different hash and would
    // not match the stored fingerprint.
    h ^= c[i];
    h *= 1099511628211ull;
  }
}

}  // namespace

// Accuracy is checked against glibc, whose results are within about an ulp
// of the true values; other C libraries are less exact (the Windows runtime's
// sin is off by many ulps next to multiples of pi), and there the fingerprint
// test below shows that these functions give the same bits as here.
TEST(ElementaryMath, CloseToTheCLibrary) {
#ifndef __GLIBC__
  // Leaves the test at once; the code below is still compiled. The macro comes from the C
  // library's own headers, so the check has to follow the includes.
  GTEST_SKIP() << "accuracy is checked against glibc";
#endif
  // The ranges are chosen to cross or respect branches of the functions. At 8e5 the reduction uses
  // n up to about 509296, still below the 2^20 that keeps its products exact. The sinh row near 0
  // spans 0.5, where the series gives way to exponentials, and the wide one spans 22, where e^-x
  // is dropped.
  const Unary functions[] = {
      {"sin", PortableSin, [](double x) { return std::sin(x); }, -20, 20, 2},
      {"sin far", PortableSin, [](double x) { return std::sin(x); }, -8e5, 8e5, 3},
      {"cos", PortableCos, [](double x) { return std::cos(x); }, -20, 20, 2},
      {"tan", PortableTan, [](double x) { return std::tan(x); }, -10, 10, 4},
      {"atan", PortableAtan, [](double x) { return std::atan(x); }, -50, 50, 3},
      {"asin", PortableAsin, [](double x) { return std::asin(x); }, -1, 1, 4},
      {"acos", PortableAcos, [](double x) { return std::acos(x); }, -1, 1, 3},
      {"exp", PortableExp, [](double x) { return std::exp(x); }, -700, 700, 2},
      {"exp near 0", PortableExp, [](double x) { return std::exp(x); }, -2, 2, 2},
      {"log", PortableLog, [](double x) { return std::log(x); }, 1e-300, 1e10, 2},
      {"log near 1", PortableLog, [](double x) { return std::log(x); }, 0.5, 2, 2},
      {"sinh", PortableSinh, [](double x) { return std::sinh(x); }, -30, 30, 3},
      {"sinh near 0", PortableSinh, [](double x) { return std::sinh(x); }, -0.6, 0.6, 2},
      {"exp2", PortableExp2, [](double x) { return std::exp2(x); }, -1000, 1000, 2},
      {"log2", PortableLog2, [](double x) { return std::log2(x); }, 1e-300, 1e300, 2},
  };
  // A fixed seed repeats the same samples on each run with a given standard library. All loops
  // draw from this one generator, so adding a row shifts the samples of everything after it.
  std::mt19937_64 gen(1);
  for (const Unary& f : functions) {
    std::uniform_real_distribution<double> dist(f.lo, f.hi);
    for (int i = 0; i < 100000; ++i) {
      const double x = dist(gen);
      // ASSERT leaves the test at the first miss, so a broken function does not print up to 100000
      // failures.
      ASSERT_LE(Ulps(f.portable(x), f.reference(x)), f.maxUlps) << f.name << "(" << x << ")";
    }
  }
  std::uniform_real_distribution<double> coord(-10, 10), base(0, 10), exponent(-30, 30);
  for (int i = 0; i < 100000; ++i) {
    const double y = coord(gen), x = coord(gen);
    ASSERT_LE(Ulps(PortableAtan2(y, x), std::atan2(y, x)), 4) << y << " " << x;
    const double b = base(gen), e = exponent(gen);
    ASSERT_LE(Ulps(PortablePow(b, e), std::pow(b, e)), 6) << b << " " << e;
    ASSERT_LE(Ulps(PortableHypot(y, x), std::hypot(y, x)), 1) << y << " " << x;
  }
  // Subnormal logarithms and results.
  EXPECT_LE(Ulps(PortableLog(4.9e-324), std::log(4.9e-324)), 2);
  // The result is about 85 steps of the smallest subnormal, so this exercises the two-step scaling
  // in ScaleByPowerOfTwo.
  EXPECT_LE(Ulps(PortableExp(-740.0), std::exp(-740.0)), 1);
}

TEST(ElementaryMath, SpecialValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using DoubleFn = double (*)(double);
  // The explicit DoubleFn picks an overload; bare overloaded names would give the list no type to
  // deduce.
  for (DoubleFn f : {DoubleFn{PortableSin}, DoubleFn{PortableCos}, DoubleFn{PortableTan}}) {
    EXPECT_TRUE(std::isnan(f(kInf)));
    EXPECT_TRUE(std::isnan(f(nan)));
  }
  EXPECT_EQ(PortableSin(0.0), 0.0);
  // EXPECT_EQ holds -0.0 equal to 0.0, so the sign of a zero needs its own check.
  EXPECT_TRUE(std::signbit(PortableSin(-0.0)));
  EXPECT_EQ(PortableCos(0.0), 1.0);
  EXPECT_EQ(PortableAtan(kInf), std::atan(kInf));
  EXPECT_EQ(PortableAtan(-kInf), -std::atan(kInf));
  EXPECT_TRUE(std::isnan(PortableAsin(1.0000001)));
  EXPECT_TRUE(std::isnan(PortableAcos(-1.0000001)));
  EXPECT_EQ(PortableAcos(1.0), 0.0);
  EXPECT_EQ(PortableAcos(-1.0), std::acos(-1.0));
  EXPECT_EQ(PortableAsin(1.0), std::asin(1.0));

  // atan2 by the C library's rules.
  struct Atan2Case {
    double y, x;
  };
  // Besides zeros and infinities, two rows push y / x out of range: 1e-300 / -1e300 underflows to
  // zero and must give pi, 1e300 / 1e-300 overflows to infinity and must give pi/2.
  const Atan2Case cases[] = {{0.0, 1.0},   {-0.0, 1.0},  {0.0, -1.0},  {-0.0, -1.0}, {0.0, 0.0},
                             {0.0, -0.0},  {-0.0, -0.0}, {1.0, 0.0},   {-1.0, -0.0}, {kInf, kInf},
                             {kInf, -kInf}, {-kInf, 2.0}, {3.0, -kInf}, {-3.0, kInf}, {1e-300, -1e300},
                             {1e300, 1e-300}, {-2.0, -2.0}};
  for (const Atan2Case& c : cases) {
    const double got = PortableAtan2(c.y, c.x), want = std::atan2(c.y, c.x);
    EXPECT_LE(Ulps(got, want), 1) << c.y << " " << c.x;
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << c.y << " " << c.x;
  }
  EXPECT_TRUE(std::isnan(PortableAtan2(nan, 1.0)));

  EXPECT_EQ(PortableExp(0.0), 1.0);
  EXPECT_EQ(PortableExp(1000.0), kInf);
  EXPECT_EQ(PortableExp(-1000.0), 0.0);
  EXPECT_EQ(PortableExp(-kInf), 0.0);
  EXPECT_EQ(PortableLog(1.0), 0.0);
  EXPECT_EQ(PortableLog(0.0), -kInf);
  EXPECT_TRUE(std::isnan(PortableLog(-1.0)));
  EXPECT_EQ(PortableLog(kInf), kInf);

  // pow by the C library's rules.
  struct PowCase {
    double x, y;
  };
  // No row yields NaN, so comparing sign bits is meaningful; the NaN result of a negative base is
  // checked further down.
  const PowCase powCases[] = {{2.0, 0.0},   {nan, 0.0},   {1.0, nan},    {-2.0, 3.0},   {-2.0, 2.0},
                              {-2.0, -3.0}, {0.0, -1.0},  {-0.0, -1.0},  {-0.0, -2.0},  {-0.0, 3.0},
                              {0.0, 2.5},   {0.5, kInf},  {2.0, -kInf},  {-1.0, kInf},  {kInf, -2.0},
                              {-kInf, 3.0}, {-kInf, 2.0}, {-kInf, -3.0}, {10.0, 308.0}, {10.0, -320.0},
                              {2.0, 0.5},   {1e10, 40.0}};
  for (const PowCase& c : powCases) {
    const double got = PortablePow(c.x, c.y), want = std::pow(c.x, c.y);
    EXPECT_EQ(std::fpclassify(got), std::fpclassify(want)) << c.x << "^" << c.y;
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << c.x << "^" << c.y;
    if (std::isfinite(want) && want != 0.0) {
      // The ratio gives a relative error. For 10^-320 one subnormal step is already about 5e-4, so
      // that row has to match exactly.
      EXPECT_NEAR(got / want, 1.0, 1e-14) << c.x << "^" << c.y;
    }
  }
  // Starts at the smallest subnormal, 2^-1074. Below -1022 PortableLog2 cannot read the exponent
  // field and goes through LogParts, yet must still return k exactly.
  for (int k = -1074; k <= 1023; k += 7) {
    const double p = std::ldexp(1.0, k);
    EXPECT_EQ(PortableLog2(p), k);
    EXPECT_EQ(PortableExp2(static_cast<double>(k)), p);
  }
  EXPECT_EQ(PortableExp2(1024.0), kInf);
  EXPECT_EQ(PortableExp2(-1080.0), 0.0);
  EXPECT_EQ(PortableLog2(0.0), -kInf);
  EXPECT_TRUE(std::isnan(PortableLog2(-1.0)));
  EXPECT_EQ(PortableSinh(0.0), 0.0);
  EXPECT_TRUE(std::signbit(PortableSinh(-0.0)));
  EXPECT_EQ(PortableSinh(1000.0), kInf);
  EXPECT_EQ(PortableSinh(-1000.0), -kInf);
  EXPECT_EQ(PortableHypot(3.0, -4.0), 5.0);
  EXPECT_EQ(PortableHypot(0.0, -0.0), 0.0);
  // An infinite side wins over NaN, so PortableHypot must test for infinity first.
  EXPECT_EQ(PortableHypot(nan, kInf), kInf);
  EXPECT_TRUE(std::isnan(PortableHypot(nan, 1.0)));
  EXPECT_NEAR(PortableHypot(1e308, 1e308) / 1.4142135623730951e308, 1.0, 1e-15);
  // The result is only about 10000 subnormal steps, so the tolerance of 1e-3 allows roughly ten of
  // them.
  EXPECT_NEAR(PortableHypot(3e-320, 4e-320) / 5e-320, 1.0, 1e-3);
  EXPECT_NEAR(PortableHypot(3e-200, 4e-200) / 5e-200, 1.0, 1e-15);
  EXPECT_TRUE(std::isnan(PortablePow(-2.0, 0.5)));
  EXPECT_EQ(PortablePow(2.0, 10.0), 1024.0);
  EXPECT_EQ(PortablePow(3.0, 2.0), 9.0);
}

// The point of these functions: one set of bits on every target. The
// fingerprint below was taken on one target; another target (or compiler
// flags that change rounding) that computes a single value differently fails.
TEST(ElementaryMath, SameBitsOnEveryTarget) {
  // The start value, the sample points and the order of the values all enter the hash; changing
  // any of them calls for a new expected value.
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < 20000; ++i) {
    // Runs from -12 to about 12.69, so x + 12.5 stays positive for log and pow. Past 12.5 the
    // arguments of asin and acos exceed 1, and the bits of their NaN are hashed too.
    const double x = -12.0 + i * 0.0012345678;
    const double values[] = {PortableSin(x),          PortableCos(x),
                             PortableTan(x),          PortableAtan(x),
                             PortableAtan2(x, 0.75),  PortableAsin(x / 12.5),
                             PortableAcos(x / 12.5),  PortableExp(x * 10.0),
                             PortableLog(x + 12.5),   PortablePow(x + 12.5, x / 3.0),
                             PortableSinh(x * 3.0),   PortableExp2(x * 50.0),
                             PortableLog2(x + 12.5),  PortableHypot(x, 0.3)};
    for (double v : values) Mix(h, &v, sizeof v);
    const float xf = static_cast<float>(x);
    const float floats[] = {PortableSinF(xf), PortableAtan2F(xf, 0.75f), PortableAcosF(xf / 12.5f),
                            PortablePowF(xf + 12.5f, 0.3f)};
    for (float v : floats) Mix(h, &v, sizeof v);
  }
  // A failure prints the computed hash in hexadecimal, the same form as the literal.
  EXPECT_EQ(h, 0x072b02b7bf8e0be3ull) << std::hex << h;
}
