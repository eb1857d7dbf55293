#pragma once
// A medal on a trigger volume: a racer that runs into it counts one more medal and the medal
// goes; for the runner with a chime, a pulse and the on-screen counter. It spins in place.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}  // namespace engine

class Player;
class CanvasManager;
class RivalsManager;

class Medal : public engine::Component {
  ENGINE_COMPONENT(Medal)
 public:
  static constexpr float kVolume = 0.55f;
  // One spin cycle: to yaw 180 over this time, then again from the start rotation.
  static constexpr float kSpinTime = 1.0f;
  static constexpr float kSpinYaw = 180.0f;
  static constexpr const char* kSoundPath = "Sound/Medal";

 private:
  engine::Ref<Player> player;
  engine::Ref<CanvasManager> canvasManager;
  engine::Ref<engine::AudioSource> audiosource;
  std::shared_ptr<const engine::AudioClip> audioClip;
  engine::Ref<RivalsManager> rivalsManager;

 public:
  // Finds the rivals, the shared source and the sound, the runner and the canvas; starts the spin.
  void Start() override;
  // "Player", "Rivals1" or "Rivals2" collect the medal; any other name leaves it.
  void OnTriggerEnter(engine::Collider& other) override;
  void Describe(engine::FieldVisitor& v) const override;
};
