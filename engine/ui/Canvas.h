#pragma once
// The root of a screen-space user interface. Its elements are the objects below it that carry
// a UiRect; an element's world x and y are its canvas position in reference units (see
// CanvasScaler), so the canvas object itself stays at the origin with scale 1. Elements are
// drawn in hierarchy order, later ones on top; canvases with a higher sortOrder draw above.

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  int sortOrder = 0;

  // The canvas an object belongs to: on the object itself or the nearest parent; null if none.
  static Canvas* Of(const SceneObject& object);

  void Describe(FieldVisitor& v) const override;
};

}  // namespace engine
