#include "scene/track/GateFade.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"

namespace scene {

namespace {
void CollectLooks(engine::SceneObject& object, std::vector<engine::MeshRenderer*>& out) {
  for (engine::MeshRenderer* r : object.GetComponents<engine::MeshRenderer>()) out.push_back(r);
  for (engine::SceneObject* child : object.Children()) CollectLooks(*child, out);
}
}  // namespace

float GateFade::Shown(float depth, float fadeFrom, float goneAt) {
  if (!(fadeFrom > goneAt)) return depth > goneAt ? 1.0f : 0.0f;
  return std::clamp((depth - goneAt) / (fadeFrom - goneAt), 0.0f, 1.0f);
}

void GateFade::Start() {
  camera_ = engine::Camera::Main(GetEngine());
  std::vector<engine::MeshRenderer*> looks;
  CollectLooks(GetObject(), looks);
  parts_.clear();
  for (engine::MeshRenderer* r : looks) parts_.push_back({r, r->material.baseColor.a});
}

void GateFade::LateUpdate() {
  const engine::Camera* camera = camera_.Get();
  if (!camera) return;
  const engine::SceneObject& view = camera->GetObject();
  const float depth = engine::Vec3::Dot(GetObject().Position() - view.Position(), view.Forward());
  const float shown = Shown(depth, fadeFrom, goneAt);
  if (shown != shown_) Apply(shown);
}

void GateFade::Apply(float shown) {
  shown_ = shown;
  for (Part& part : parts_) {
    engine::MeshRenderer* r = part.renderer.Get();
    if (!r) continue;
    r->material.baseColor.a = part.alpha * shown;
    r->SetEnabled(shown > 0.0f);
  }
}

void GateFade::Describe(engine::FieldVisitor& v) const {
  v.Field("fadeFrom", fadeFrom);
  v.Field("goneAt", goneAt);
  v.Field("shown", shown_);
}

}  // namespace scene
