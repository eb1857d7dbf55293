#pragma once
// The runner's pickups, seen: each money pickup flashes a bright bundle that shrinks onto the
// new top of the carried stack, throws green flecks off it and pops the carried-count badge; each medal
// sparkles gold at the runner and pops the medal counter's icon. It watches the runner's counts, which the
// pickups themselves write.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Player;
class Sparks;

class PickupPop : public engine::Component {
  ENGINE_COMPONENT(PickupPop)
 public:
  static constexpr float kPopScale = 1.3f;
  static constexpr float kPopSeconds = 0.18f;

  engine::Ref<Player> player;
  engine::Ref<Sparks> sparks;
  // A bright bundle on the runner that lands on the stack's new top, then hides.
  engine::Ref<engine::SceneObject> stackPop;
  // Canvas elements that pop: the carried-count badge and the medal counter's icon.
  engine::Ref<engine::SceneObject> cashBadge;
  engine::Ref<engine::SceneObject> medalIcon;

  PickupPop() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  int MoneyPops() const { return moneyPops_; }
  int MedalSparkles() const { return medalSparkles_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  void Pop(engine::SceneObject* element) const;
  void LandOnStack() const;

  int32_t lastCash_ = 0;
  int32_t lastMedals_ = 0;
  int moneyPops_ = 0;
  int medalSparkles_ = 0;
};
