#pragma once
// Dissolves a gate as the run camera comes up to it, so the gate leaves the view cleanly: no
// slab of it sweeps across the screen or hides the runner while the camera passes through.
// The gate shows whole until the camera is `fadeFrom` from it (along the camera's forward
// axis: the runner is just passing it then), fades out to nothing at `goneAt`, and draws
// nothing nearer. Only the look changes; colliders and the gate's own code are untouched.
//
// A gate far from its fade band, ahead or behind, rests (no tick) until the camera may have
// moved or turned enough to bring it to the band (the camera system's wake-ups). A gate stands
// where it was laid out, and its band is set when it is built: that is what lets it rest.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

namespace scene {

class GateFade : public engine::Component {
  ENGINE_COMPONENT(GateFade)
 public:
  GateFade() { SetTicking(engine::TickLate); }

  float fadeFrom = 11.5f;
  float goneAt = 6.0f;

  // How much of the gate shows with the camera `depth` from it: 1 whole, 0 nothing.
  static float Shown(float depth, float fadeFrom, float goneAt);

  void Start() override;
  void LateUpdate() override;
  void Describe(engine::FieldVisitor& v) const override;

 private:
  void Apply(float shown);
  // Rests the gate while its depth lies clear of the band: ahead of it shown whole, or past it
  // gone.
  void Rest(const engine::SceneObject& view, engine::Vec3 gate, engine::Vec3 from, engine::Vec3 forward,
            float depth);

  engine::Ref<engine::Camera> camera_;
  // Every look of the gate with the opacity it was built with.
  struct Part {
    engine::Ref<engine::MeshRenderer> renderer;
    float alpha;
  };
  std::vector<Part> parts_;
  float shown_ = 1.0f;
};

}  // namespace scene
