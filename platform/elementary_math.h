#pragma once
// Elementary functions computed the same way on every target.
//
// The C libraries of Linux and of the Windows runtime round sin, atan2,
// acos, exp, pow and the rest differently in the last bit for a few
// arguments in a thousand, so the same render would differ between the two
// builds. These functions use only IEEE additions, multiplications, divisions
// and square roots (built with -ffp-contract=off), so both give the same bits;
// they are accurate to about one unit in the last place (pow to a few units
// when |y log x| is large; sin, cos and tan of arguments beyond 800000 lose
// accuracy but stay repeatable). The f32 forms round the f64 result.
// Use these rather than <cmath>'s wherever a value can reach a pixel, a table
// or a file; sqrt, floor, trunc, fmod and fabs are exact everywhere and need
// no replacement.

double PortableSin(double x);
double PortableCos(double x);
double PortableTan(double x);
double PortableAtan(double x);
// The angle of (x, y) in [-pi, pi], with the C library's rules for zeros,
// infinities and signs.
double PortableAtan2(double y, double x);
double PortableAsin(double x);
double PortableAcos(double x);
double PortableExp(double x);
// Natural logarithm; -inf for 0, NaN below 0.
double PortableLog(double x);
// x^y with the C library's special cases (negative x with whole y, zeros,
// infinities).
double PortablePow(double x, double y);
double PortableSinh(double x);
double PortableExp2(double x);
// Exact for powers of two.
double PortableLog2(double x);
// sqrt(x^2 + y^2) without overflow or underflow on the way.
double PortableHypot(double x, double y);

inline float PortableSinF(float x) { return static_cast<float>(PortableSin(x)); }
inline float PortableCosF(float x) { return static_cast<float>(PortableCos(x)); }
inline float PortableTanF(float x) { return static_cast<float>(PortableTan(x)); }
inline float PortableAtanF(float x) { return static_cast<float>(PortableAtan(x)); }
inline float PortableAtan2F(float y, float x) { return static_cast<float>(PortableAtan2(y, x)); }
inline float PortableAsinF(float x) { return static_cast<float>(PortableAsin(x)); }
inline float PortableAcosF(float x) { return static_cast<float>(PortableAcos(x)); }
inline float PortableExpF(float x) { return static_cast<float>(PortableExp(x)); }
inline float PortableLogF(float x) { return static_cast<float>(PortableLog(x)); }
inline float PortablePowF(float x, float y) { return static_cast<float>(PortablePow(x, y)); }
inline float PortableSinhF(float x) { return static_cast<float>(PortableSinh(x)); }
inline float PortableExp2F(float x) { return static_cast<float>(PortableExp2(x)); }
inline float PortableLog2F(float x) { return static_cast<float>(PortableLog2(x)); }
inline float PortableHypotF(float x, float y) { return static_cast<float>(PortableHypot(x, y)); }

// Float overloads under the double names, so that code written against
// <cmath>'s overloads keeps its float arithmetic when it switches over.
inline float PortableSin(float x) { return PortableSinF(x); }
inline float PortableCos(float x) { return PortableCosF(x); }
inline float PortableTan(float x) { return PortableTanF(x); }
inline float PortableAtan(float x) { return PortableAtanF(x); }
inline float PortableAtan2(float y, float x) { return PortableAtan2F(y, x); }
inline float PortableAsin(float x) { return PortableAsinF(x); }
inline float PortableAcos(float x) { return PortableAcosF(x); }
inline float PortableExp(float x) { return PortableExpF(x); }
inline float PortableLog(float x) { return PortableLogF(x); }
inline float PortablePow(float x, float y) { return PortablePowF(x, y); }
inline float PortableSinh(float x) { return PortableSinhF(x); }
inline float PortableExp2(float x) { return PortableExp2F(x); }
inline float PortableLog2(float x) { return PortableLog2F(x); }
inline float PortableHypot(float x, float y) { return PortableHypotF(x, y); }

constexpr float kPiF = 3.1415927f;
constexpr double kPi = 3.14159265358979323846;

// atan2(-a, -b) in [0, 2 pi].
float Atan2Plus180(float a, float b);
// angle = atan2(y, x) in [0, 2 pi), r = |(x, y)|.
void PolarFromXY(float x, float y, float& angle, float& r);
void XYFromPolar(float& x, float& y, float angle, float r);
