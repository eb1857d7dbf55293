#pragma once
// A money pickup on a trigger volume: a racer that runs into it counts one more pickup, its
// carried stack grows by one money object, and the pickup goes. While it waits it bobs.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

class RoadManager;
class RivalsManager;

class Money : public engine::Component {
  ENGINE_COMPONENT(Money)
 public:
  // Local placement of a stacked copy on its racer: x and z fixed, y climbing by kStackStep
  // per pickup above the racer's bottom money object.
  static constexpr float kStackX = 0.75f;
  static constexpr float kStackZ = -0.475f;
  static constexpr float kStackStep = 0.07f;
  static constexpr float kVolume = 0.5f;
  // Range of the two bob heights (world y) and the time of one swing between them.
  static constexpr float kBobMin = 0.1f;
  static constexpr float kBobMax = 0.4f;
  static constexpr float kBobTime = 1.0f;
  static constexpr const char* kSoundPath = "Sound/Money";

  // The money object copied onto a racer's stack for each pickup after the first. It carries no
  // collider and no Money, so a stack never collects itself.
  engine::TemplateRef moneyPrefab;

 private:
  engine::Ref<RoadManager> roadManager;
  engine::Ref<RivalsManager> rivalsManager;
  engine::Ref<engine::AudioSource> audiosource;
  std::shared_ptr<const engine::AudioClip> audioClip;

 public:
  // Finds the shared source, the sound, the track builder and the rivals; starts the bob.
  void Start() override;
  // "Player", "Rivals1" or "Rivals2" collect the pickup; any other name leaves it.
  void OnTriggerEnter(engine::Collider& other) override;
  void Describe(engine::FieldVisitor& v) const override;

  // Local position of the stack copy made at `count` pickups (count >= 1) above a bottom money
  // object standing at local height `bottomY`.
  static engine::Vec3 StackPosition(float bottomY, int count);

 private:
  void CollectByPlayer(engine::SceneObject& racer);
  void CollectByRival(engine::SceneObject& racer, bool first);
  // A copy of moneyPrefab under `racer` at the stack height for `count`.
  engine::SceneObject* StackCopy(engine::SceneObject& racer, const engine::SceneObject* bottom, int count);
  void StartBob();
};
