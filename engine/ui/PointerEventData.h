#pragma once
// What a user-interface callback learns about the finger that caused it.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

struct PointerEventData {
  int fingerId = 0;
  Vec2 screenPosition{};
  Vec2 canvasPosition{};
  Vec2 pressScreenPosition{};  // where the finger went down
  Ref<SceneObject> target;     // the element that handles the event
};

}  // namespace engine
