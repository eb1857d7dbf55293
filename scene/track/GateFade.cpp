/*
 * Turns the gate's depth along the camera's forward axis into an opacity on every late tick, and
 * writes it to the gate's renderers when it changed. Start has to run first: it finds the camera
 * and records the built opacities that Apply scales. Rest then uses the distance left to the fade
 * band to skip ticks.
 */
#include "scene/track/GateFade.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"

namespace scene {

namespace {
void CollectLooks(engine::SceneObject& object, std::vector<engine::MeshRenderer*>& out) {
  for (engine::MeshRenderer* r : object.GetComponents<engine::MeshRenderer>()) out.push_back(r);
  for (engine::SceneObject* child : object.Children()) CollectLooks(*child, out);
}

// Room for the rounding of two workings of the depth: a fixed part and a part by distance.
constexpr float kRoundingRoom = 0.05f;
constexpr float kRoundingRoomPerUnit = 1e-4f;
}  // namespace

float GateFade::Shown(float depth, float fadeFrom, float goneAt) {
  // Equal or reversed limits give a hard step at goneAt and avoid dividing by zero. With the
  // defaults, depth 8.75 gives (8.75 - 6) / 5.5 = 0.5.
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
  const engine::Vec3 gate = GetObject().Position();
  const engine::Vec3 from = view.Position();
  const engine::Vec3 forward = view.Forward();
  const float depth = engine::Vec3::Dot(gate - from, forward);
  const float shown = Shown(depth, fadeFrom, goneAt);
  if (shown != shown_) Apply(shown);
  Rest(view, gate, from, forward, depth);
}

void GateFade::Rest(const engine::SceneObject& view, engine::Vec3 gate, engine::Vec3 from,
                    engine::Vec3 forward, float depth) {
  auto* cameras = GetEngine().GetSystem<engine::CameraSystem>();
  if (!cameras) return;
  const float far = fadeFrom > goneAt ? fadeFrom : goneAt;
  float clear = 0;
  if (shown_ == 1.0f && depth > far) clear = depth - far;
  if (shown_ == 0.0f && depth < goneAt) clear = goneAt - depth;
  const float reach = engine::Vec3::Distance(gate, from);
  // The margin makes the gate wake slightly early. Straight ahead at depth 31.5, clear is 20 -
  // 0.05 - 0.0063, about 19.94.
  clear -= kRoundingRoom + kRoundingRoomPerUnit * (reach + std::fabs(depth));
  if (clear > 0) cameras->Wakeups().Rest(*this, engine::TickLate, view, from, forward, reach, clear);
}

void GateFade::Apply(float shown) {
  shown_ = shown;
  for (Part& part : parts_) {
    engine::MeshRenderer* r = part.renderer.Get();
    if (!r) continue;
    // Scaling the recorded opacity, not the current one, keeps repeated fades from adding up and
    // lets the gate return to its built look.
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
