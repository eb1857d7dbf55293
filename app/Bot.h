#pragma once
// The autopilot: plays a level as a fair player would, only through finger 0. It touches the
// start button, steers with a drag towards money and medals and around rocks that it can see
// ahead of the runner, aims the scope at the best zone it can reach before the shot, and
// presses the next button when the level-end panel shows. Its skill blends in human slips
// (objects not noticed, late reactions, imprecise steering and aim), drawn from its own
// generator seeded from the run's seed, so a seed replays the same run.
//
// With `plays` off it only touches start and presses next, at once: the runner runs untouched.
//
// On the main screen, before it starts a run, it buys upgrades by its shop policy: it reads the
// balance and the prices off the screen and presses an upgrade button while it can pay.

#include <cstdint>
#include <map>
#include <vector>

#include "app/BotFinger.h"
#include "app/BotSteering.h"
#include "app/ShopPolicy.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class CameraScope;
class CanvasManager;
class Player;

struct BotSettings {
  bool plays = true;
  float skill = 0.8f;  // 0 to 1
  uint32_t seed = 0;
  ShopPolicy shop = ShopPolicy::None;
};

class Bot {
 public:
  // What it sees: objects no further than this ahead of the runner.
  static constexpr float kViewDistance = 30.0f;

  Bot(engine::Engine& engine, BotSettings settings);

  // Looks at the scene and queues this frame's finger events; call before each engine frame.
  void BeforeFrame(float deltaTime);
  // A new scene was loaded: forget the old one.
  void OnSceneLoaded();

  // Presses of upgrade buttons on one main screen, at most: a press that buys nothing (the
  // screen and the store disagree) must not keep the run from starting.
  static constexpr int kMaxShopPresses = 40;

  enum class Phase {
    WaitStart,
    PressingShop,
    PressingStart,
    Running,
    Finish,
    Aiming,
    Shot,
    WaitNext,
    PressingNext,
    Done
  };
  Phase CurrentPhase() const { return phase_; }

 private:
  // The human slips, by skill.
  struct Traits {
    float reaction;          // seconds from seeing an object to acting on it
    float missChance;        // an object is never noticed
    float decisionInterval;  // seconds between steering decisions
    float steerError;        // world units of imprecision in where it steers
    float lateralSpeed;      // screen widths a second the finger sweeps at most
    float aimError;          // degrees of imprecision in the aim
    float pressDelay;        // seconds before pressing a button that appeared
  };
  static Traits TraitsFor(float skill);

  float Draw01() { return random_.NextFloat01(); }
  float DrawAround(float mean) { return mean * (0.7f + 0.6f * Draw01()); }
  void FindScene();
  void WaitAndPress(const char* element, float deltaTime, Phase next);
  void Steer(float deltaTime);
  std::vector<SeenObject> Look();
  void MoveFingerBy(float pixels);
  engine::Vec2 RestPoint() const;
  void Aim(float deltaTime);
  // The angle of the best zone the scope can turn to, 0 when it shows none.
  float ChooseAim(const CameraScope& scope) const;
  bool PanelShown() const;
  // The upgrade button to press next on the main screen, or null to start the run.
  const char* ShopChoice();

  engine::Engine& engine_;
  BotSettings settings_;
  Traits traits_;
  engine::SeededRandom random_;
  BotFinger finger_;
  Phase phase_ = Phase::WaitStart;
  int sceneFrames_ = 0;
  float waited_ = 0;
  float pressDelay_ = -1;
  int shopPresses_ = 0;

  // The scene as the player sees it.
  engine::Ref<Player> player_;
  engine::Ref<CanvasManager> canvas_;
  engine::Ref<CameraScope> scope_;
  struct Watched {
    engine::Ref<engine::SceneObject> object;
    SeenObject::Kind kind;
  };
  std::vector<Watched> track_;
  // When each object seen so far gets noticed (seconds of level time); never for a miss.
  std::map<uint64_t, float> noticeAt_;
  float time_ = 0;     // seconds since the scene loaded
  float runTime_ = 0;  // seconds since the start button was touched

  // Steering.
  float lastRunnerZ_ = 0;
  float lastRunnerX_ = 0;
  bool runnerSeen_ = false;
  float forwardSpeed_ = 19;
  float targetX_ = 0;
  float sinceDecision_ = 1e9f;
  float lastMovePixels_ = 0;
  int unresponsive_ = 0;
  float holdFor_ = 0;
  int stillFrames_ = 0;

  // Aiming.
  float aimAngle_ = 0;
  bool aimChosen_ = false;
};
