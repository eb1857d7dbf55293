/*
 * Finds the canvas an object belongs to by climbing its parents.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/SceneObject.h"

namespace engine {

Canvas* Canvas::Of(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    // With nested canvases the inner one wins, since the climb stops at the first hit.
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

void Canvas::Describe(FieldVisitor& v) const { v.Field("sortOrder", sortOrder); }

}  // namespace engine
