#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// AngleAxis about a unit axis, to the bit: the axis needs no normalizing, and a zero angle
// (either sign) has sin = the half angle itself and cos = 1, so no trigonometry is spent on it.
Quat TurnAbout(float degrees, Vec3 n) {
  const float half = degrees * kDegToRad * 0.5f;
  float s = half, c = 1.0f;
  if (half != 0.0f) {
    s = std::sin(half);
    c = std::cos(half);
  }
  return {n.x * s, n.y * s, n.z * s, c};
}
}  // namespace

Quat Quat::Euler(Vec3 d) {
  return TurnAbout(d.y, {0, 1, 0}) * TurnAbout(d.x, {1, 0, 0}) * TurnAbout(d.z, {0, 0, 1});
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  float sinX = 2.0f * (w * x - y * z);
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ax, ay, az;
  if (std::fabs(sinX) > 0.9999f) {
    ax = std::copysign(90.0f, sinX);
    ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
    az = 0.0f;
  } else {
    ax = std::asin(sinX) * kRadToDeg;
    ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  }
  return {Wrap360(ax), Wrap360(ay), Wrap360(az)};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace engine
