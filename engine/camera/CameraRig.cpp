/*
 * Works out the pose and field of view a rig asks for; CameraSystem reads them after the late pass
 * and moves the camera. Nothing here writes to the rig or its target. LookRotation builds three
 * perpendicular axes and FromBasis turns them into a quaternion.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

namespace {
Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward) {
  // Columns right, up, forward of a rotation matrix to a quaternion.
  const float m00 = right.x, m01 = up.x, m02 = forward.x;
  const float m10 = right.y, m11 = up.y, m12 = forward.y;
  const float m20 = right.z, m21 = up.z, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times the component it takes from the diagonal, so the choice
  // keeps s away from zero. A half turn about y has trace -1, which would make s zero here; m11 is
  // the largest instead, s is 4 and the result is (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}
}  // namespace

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.Length() == 0.0f) return {};
  Vec3 r = Vec3::Cross(up, f);
  // With up along the view the cross product vanishes, so another axis stands in. Looking straight
  // down, f.z is 0, z is used and right comes out as +x.
  if (r.Length() < 1e-6f) r = Vec3::Cross(std::fabs(f.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0}, f);
  r = r.Normalized();
  return FromBasis(r, Vec3::Cross(f, r), f);
}

Vec3 CameraRig::PosePosition() const {
  if (const SceneObject* t = target.Get()) return t->Position() + offset;
  return GetObject().Position();
}

Quat CameraRig::PoseRotation() const {
  const SceneObject* t = target.Get();
  if (!t) return GetObject().Rotation();
  if (!lookAtTarget) return Quat::Euler(eulerAngles);
  // The target's position cancels out, leaving lookOffset - offset: (0, -6, 15) with the defaults.
  // Equal offsets leave no direction, hence the fallback to eulerAngles.
  Vec3 dir = t->Position() + lookOffset - PosePosition();
  return dir.Length() > 0 ? LookRotation(dir) : Quat::Euler(eulerAngles);
}

float CameraRig::FieldOfViewFor(float aspect) const {
  // Written as a negated test so that NaN also counts as none.
  if (!(fieldOfView > 0.0f)) return 0.0f;
  if (!(fitHalfWidth > 0.0f && fitDepth > 0.0f && aspect > 0.0f && std::isfinite(aspect))) return fieldOfView;
  // Half width 5 at depth 10 on aspect 0.5 gives 2 * atan(1) = 90 degrees; on aspect 1 it gives
  // about 53, so a fieldOfView of 60 stands. The cap limits only the fit, not a larger
  // fieldOfView.
  const float fit = 2.0f * std::atan(fitHalfWidth / (fitDepth * aspect)) / kDegToRad;
  return std::max(fieldOfView, std::min(fit, kMaxFitFieldOfView));
}

void CameraRig::Describe(FieldVisitor& v) const {
  v.Field("target", target);
  v.Field("offset", offset);
  v.Field("lookAtTarget", lookAtTarget);
  v.Field("lookOffset", lookOffset);
  v.Field("eulerAngles", eulerAngles);
  v.Field("fieldOfView", fieldOfView);
  v.Field("fitHalfWidth", fitHalfWidth);
  v.Field("fitDepth", fitDepth);
  v.Field("priority", priority);
}

}  // namespace engine
