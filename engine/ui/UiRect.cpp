/*
 * Treats an object's world transform as a canvas rectangle centred on its position, for placement
 * and hit tests.
 */
#include "engine/ui/UiRect.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

Vec2 UiRect::CanvasPosition() const {
  Vec3 p = GetObject().Position();
  return {p.x, p.y};
}

void UiRect::SetCanvasPosition(Vec2 position) {
  Vec3 p = GetObject().Position();
  // World z is written back as read, so placing an element leaves its depth alone.
  GetObject().SetPosition({position.x, position.y, p.z});
}

Vec2 UiRect::ScaledSize() const {
  Vec3 s = GetObject().LossyScale();
  // A negative scale mirrors the element, so the absolute value keeps its size positive.
  return {std::fabs(size.x * s.x), std::fabs(size.y * s.y)};
}

bool UiRect::Contains(Vec2 canvasPoint) const {
  Vec2 c = CanvasPosition();
  Vec2 half = ScaledSize() * 0.5f;
  // Without this a zero-sized element would still contain its own centre point.
  if (!(half.x > 0.0f && half.y > 0.0f)) return false;  // scaled to nothing (a panel before it grows)
  // Edges count as inside: a 200 x 100 element at (540, 960) takes x from 440 to 640 and y from
  // 910 to 1010.
  return std::fabs(canvasPoint.x - c.x) <= half.x && std::fabs(canvasPoint.y - c.y) <= half.y;
}

void UiRect::Describe(FieldVisitor& v) const {
  v.Field("size", size);
  v.Field("canvasPosition", CanvasPosition());
}

}  // namespace engine
