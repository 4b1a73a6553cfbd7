#include "projection/sphere/conformal_maps.h"

#include <cmath>

void RotateAboutZ(Vec3& v, double a) {
  Complex xy{v.x, v.y}, cis, r;
  ComplexMul(r, xy, ComplexCis(cis, a));
  v.x = r.re;
  v.y = r.im;
}

void RotateAboutX(Vec3& v, double a) {
  Complex zy{v.z, v.y}, cis, r;
  ComplexMul(r, zy, ComplexCis(cis, a));
  v.z = r.re;
  v.y = r.im;
}

void InverseStereographic(const Complex& q, Vec3& v) {
  const double r2 = q.re * q.re + q.im * q.im;
  const Complex twice{2.0 * q.re, 2.0 * q.im};
  const Complex denom{r2 + 1.0, 0.0};
  Complex h;
  ComplexDiv(h, twice, denom);
  v = {-h.re, -h.im, (1.0 - r2) / (r2 + 1.0)};
}

bool Stereographic(const Vec3& v, Complex& q) {
  const double d = v.z + 1.0;
  if (d <= 0.0) {
    q = {0.0, 0.0};
    return true;
  }
  q = {-v.x / d, -v.y / d};
  return false;
}

void PerspectiveToSphere(double x, double y, Vec3& v, double d) {
  Vec3 dir{-x, -y, 1.0 - d};
  Normalize3d(dir);
  // Ray p = (0, 0, d) + t dir on |p| = 1: t^2 - 2 b t + d^2 - 1 = 0 with
  // b = -d dir.z; the larger root is the far side of the sphere.
  const double b = -d * dir.z;
  const double t = b + std::sqrt(1.0 - (d * d - b * b));
  v = {t * dir.x, t * dir.y, t * dir.z + d};
}

void PerspectiveToSphereF(float x, float y, Vec3F& v, float d) {
  Vec3F dir{-x, -y, 1.0f - d};
  Normalize3fSafe(dir);
  const float b = -d * dir.z;
  const float q = d * d - b * b;
  const float t = b + std::sqrt(static_cast<float>(1.0 - static_cast<double>(q)));
  v = {t * dir.x, t * dir.y, t * dir.z + d};
}

void StereoPlaneToSphere(double x, double y, Vec3& v) { PerspectiveToSphere(x, y, v, -1.0); }

void StereoPlaneToSphereF(float x, float y, Vec3F& v) { PerspectiveToSphereF(x, y, v, -1.0f); }

// Chart point of a direction from the south pole; (0, 0) at the pole itself.
static Complex ChartPoint(const Vec3& v) {
  const double d = v.z + 1.0;
  if (d <= 0.0) return {0.0, 0.0};
  return {-v.x / d, -v.y / d};
}

void MobiusShift(Vec3& v, double t) {
  if (t == 0.0) return;
  // Fold the southern hemisphere onto the northern one, move within the
  // disc, and unfold: no direction crosses the equator.
  double s = 1.0;
  if (v.z < 0.0) {
    s = -1.0;
    v.z = -v.z;
  }
  const Complex w = ChartPoint(v);
  const Complex a{0.0, t};
  Complex moved;
  DiscAutomorphism(moved, w, a);
  InverseStereographic(moved, v);
  v.z = s * v.z;
}

void StereographicTranslate(Vec3& v, const Complex& c) {
  if (v.z + 1.0 <= 0.0) return;
  const Complex w = ChartPoint(v);
  InverseStereographic(Complex{w.re + c.re, w.im + c.im}, v);
}

// Whether the chart angle of w, multiplied by 1 / P, passes +-pi. The angle is
// read through Atan2Plus180 in f32, so a point exactly on the cut (w on the
// negative real axis) counts as +pi.
static bool SectorOverflow(const Complex& w, double P) {
  const float theta = Atan2Plus180(static_cast<float>(w.re), static_cast<float>(w.im));
  const float a = theta / 6.2831855f + 0.75f;
  const float k = a < 0.0f ? std::trunc(a - 1.0f) : std::trunc(a);
  const double u = static_cast<double>(a - k - 0.5f) * 2.0 / P;
  return u < -1.0 || u > 1.0;
}

void ConformalPower(Vec3& v, double P, bool& overflow, double t) {
  // Which pole of the y axis the direction is nearer.
  const double s = v.y > 0.0 ? -1.0 : 1.0;
  // Chart point about that pole, angles from +z towards -x.
  const double d = 1.0 + std::fabs(v.y);
  Complex w{0.0, 0.0};
  if (d > 0.0) w = {v.z / d, -v.x / d};
  // Flag a chart angle that the power would carry past +-pi.
  if (SectorOverflow(w, P)) overflow = true;
  // Raise the chart point to the power 1 / P.
  Complex powered;
  ComplexPowReal(powered, w, 1.0 / P);
  // Back onto the sphere in the original axes.
  Vec3 chart;
  InverseStereographic(powered, chart);
  v = {chart.y, -s * chart.z, -chart.x};
  // Then the Mobius shift by t (none when t is 0).
  MobiusShift(v, t);
}

void ConformalPower0(Vec3& v, double P, bool& overflow) { ConformalPower(v, P, overflow, 0.0); }

void ConformalPowerF(Vec3F& v, double P, bool& overflow) {
  Vec3 d{v.x, v.y, v.z};
  ConformalPower(d, P, overflow, 0.0);
  v = {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
}

void ConformalPowerYZ(Vec3& v, double P, bool& overflow) {
  v = {v.x, -v.z, v.y};
  ConformalPower(v, P, overflow, 0.0);
  v = {v.x, v.z, -v.y};
}

void PlaneConformalPower(const Complex& q, double p, bool& overflow, Vec3& v, bool keepOverflow) {
  InverseStereographic(q, v);
  ConformalPower(v, 1.0 / p, overflow, 0.0);
  if (!keepOverflow) overflow = false;
}

void PlaneConformalPowerF(double x, double y, double p, bool& overflow, Vec3F& v, bool keepOverflow) {
  Vec3 d;
  PlaneConformalPower(Complex{x, y}, p, overflow, d, keepOverflow);
  v = {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
}

bool ProjectLagrange(Vec3& v, Complex& q, double k) {
  bool scratch = false;
  ConformalPower(v, 1.0 / k, scratch, 0.0);
  return Stereographic(v, q);
}
