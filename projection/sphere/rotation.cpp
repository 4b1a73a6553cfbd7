#include "projection/sphere/rotation.h"

#include "projection/sphere/conformal_maps.h"

void BuildRotationMatrix(float longitude, float latitude, float spin, ViewRotation& rotation) {
  // The latitude is converted in f32, the other two angles in f64.
  const float latitudeRad = latitude * kPiF / 180.0f;
  const float longitudeRad = static_cast<float>(static_cast<double>(longitude) * kPiF / 180.0);
  const float spinRad = static_cast<float>(static_cast<double>(spin) * kPiF / 180.0);
  SetupRotation3(rotation, latitudeRad, longitudeRad, spinRad);
}

void SetupRotation3(ViewRotation& rotation, float latitude, float longitude, float spin) {
  // The angles and the three unit axes.
  rotation.latitudeRad = latitude;
  rotation.longitudeRad = longitude;
  rotation.spinRad = spin;
  rotation.xAxis = {1.0f, 0.0f, 0.0f};
  rotation.yAxis = {0.0f, 1.0f, 0.0f};
  rotation.zAxis = {0.0f, 0.0f, 1.0f};
  // The latitude and longitude turns.
  RotationFromAxisAngleF(rotation.xAxis, latitude, rotation.aboutX);
  RotationFromAxisAngleF(rotation.yAxis, longitude, rotation.aboutY);
  // The spin axis is the forward axis after those two turns.
  Vec3F axis;
  Vec3TimesMat4F(rotation.zAxis, rotation.aboutX, axis);
  Normalize3f(axis);
  Vec3TimesMat4F(axis, rotation.aboutY, axis);
  Normalize3f(axis);
  rotation.spinAxis = axis;
  // The spin turn about that axis.
  RotationFromAxisAngleF(rotation.spinAxis, spin, rotation.aboutSpinAxis);
}

static bool OpensWithConformalRoot(int32_t outputId) {
  switch (outputId) {
    case 134:  // Gilbert
    case 142:  // square fish 2
    case 143:  // Gilbert globe
      return true;
    default:
      return false;
  }
}

void ApplyRotation3(const ViewRotation& rotation, int32_t outputId, Vec3F& direction) {
  if (OpensWithConformalRoot(outputId)) {
    bool overflow = false;
    ConformalPowerF(direction, 0.5, overflow);
  }
  Vec3TimesMat4F(direction, rotation.aboutX, direction);
  Vec3TimesMat4F(direction, rotation.aboutY, direction);
  Vec3TimesMat4F(direction, rotation.aboutSpinAxis, direction);
}
