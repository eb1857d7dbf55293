#pragma once
// The rectangle of a canvas element: centred on the object's world x and y (its canvas
// position), `size` in reference units scaled by the object's lossy scale, so scale tweens
// grow it. Rotation is not taken into account.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiRect : public Component {
  ENGINE_COMPONENT(UiRect)
 public:
  UiRect() = default;
  explicit UiRect(Vec2 size_) : size(size_) {}

  Vec2 size{100, 100};

  Vec2 CanvasPosition() const;
  // Moves the element; keeps its world z.
  void SetCanvasPosition(Vec2 position);
  Vec2 ScaledSize() const;
  // True when the canvas point lies inside the rectangle (edges included); an element scaled
  // to nothing contains no point.
  bool Contains(Vec2 canvasPoint) const;

  void Describe(FieldVisitor& v) const override;
};

}  // namespace engine
