/*
 * Plays a level by queueing finger events, a step at a time, before each engine frame. BeforeFrame
 * is a state machine over phase_: it presses the shop and start buttons, steers during the run,
 * aims at the finish and presses the next button once the level-end panel shows. OnSceneLoaded
 * must come first for a new scene, since it drops the old references and timers; FindScene looks
 * the objects up again after the start press. During the run Look yields the objects noticed so
 * far, BotSteering picks a lane from them and Steer turns that into a drag. The slips all draw
 * from random_, so adding or reordering a draw changes the replay.
 */
#include "app/Bot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/BotAim.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/DragToMove.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/flow/CanvasManager.h"
#include "game/objects/CameraScope.h"
#include "game/objects/Medal.h"
#include "game/objects/Money.h"
#include "game/objects/Rock.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Player.h"
#include "game/track/Lanes.h"

namespace {
// Stored as the notice time of a missed object: no level time reaches infinity, so Look keeps
// hiding it.
constexpr float kNever = std::numeric_limits<float>::infinity();
// The scope is swept in steps this fine when the bot looks for the best zone.
constexpr float kAimStep = 0.25f;
// Steering stops once the runner is this close to where the bot wants it.
constexpr float kSteerDeadZone = 0.05f;

// A whole number shown on the screen; nullopt for a text that is not one.
std::optional<long long> ShownNumber(const engine::Ref<engine::Text>& text) {
  // The whole text has to be the number: "1200" gives 1200, while "1,200" or "12K" leaves
  // characters over and gives nullopt, as does a value too big for long long.
  const engine::Text* t = text.Get();
  if (!t || t->text.empty()) return std::nullopt;
  long long value = 0;
  const char* end = t->text.data() + t->text.size();
  auto [at, error] = std::from_chars(t->text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace

// Each trait is linear in the clamped skill. Skill 0.8 leaves a slip of 0.2, hence a mean reaction
// of 0.21 s, a miss chance of 0.12, a decision every 0.17 s and up to 0.6 units of steering error.
Bot::Traits Bot::TraitsFor(float skill) {
  const float s = std::clamp(skill, 0.0f, 1.0f);
  const float slip = 1.0f - s;
  return Traits{
      .reaction = 0.12f + 0.45f * slip,
      .missChance = 0.6f * slip,
      .decisionInterval = 0.05f + 0.6f * slip,
      .steerError = 3.0f * slip,
      .lateralSpeed = 1.0f + 1.2f * s,
      .aimError = 5.0f * slip,
      .pressDelay = 0.25f + 0.75f * slip,
  };
}

// The engine is held by reference, here and in finger_, so it must outlive the bot.
Bot::Bot(engine::Engine& engine, BotSettings settings)
    : engine_(engine),
      settings_(settings),
      traits_(TraitsFor(settings.skill)),
      random_(static_cast<int32_t>(settings.seed ^ 0xB0751EEDu)),
      finger_(engine) {}

// The finger is lifted first so that no touch carries over into the new scene. random_ is not
// reseeded: a later level goes on with the sequence instead of repeating the first level's draws.
void Bot::OnSceneLoaded() {
  finger_.Up();
  phase_ = Phase::WaitStart;
  sceneFrames_ = 0;
  waited_ = 0;
  pressDelay_ = -1;
  shopPresses_ = 0;
  player_ = nullptr;
  canvas_ = nullptr;
  scope_ = nullptr;
  track_.clear();
  noticeAt_.clear();
  time_ = 0;
  runTime_ = 0;
  runnerSeen_ = false;
  forwardSpeed_ = 19;
  targetX_ = 0;
  // Larger than any decision interval, so the first steering frame with the finger down decides at
  // once.
  sinceDecision_ = 1e9f;
  lastMovePixels_ = 0;
  unresponsive_ = 0;
  holdFor_ = 0;
  stillFrames_ = 0;
  aimChosen_ = false;
}

void Bot::FindScene() {
  player_ = engine_.FindObjectOfType<Player>();
  canvas_ = engine_.FindObjectOfType<CanvasManager>();
  if (engine::SceneObject* shootCamera = engine_.FindWithTag("ShootCamera")) {
    scope_ = shootCamera->GetComponent<CameraScope>();
  }
  // A retried start press brings a second call in the same scene, so the list is rebuilt to avoid
  // duplicates. noticeAt_ is kept, and with it the draws already made.
  track_.clear();
  for (const auto& o : engine_.Objects()) {
    // An object that is inactive now is not watched if it turns active later, unless this method
    // runs again.
    if (o->IsDestroying() || !o->ActiveInHierarchy()) continue;
    if (o->GetComponent<Money>())
      track_.push_back({o.get(), SeenObject::Kind::Money});
    else if (o->GetComponent<Medal>())
      track_.push_back({o.get(), SeenObject::Kind::Medal});
    else if (o->GetComponent<Rock>())
      track_.push_back({o.get(), SeenObject::Kind::Rock});
  }
}

bool Bot::PanelShown() const {
  const CanvasManager* canvas = canvas_.Get();
  const engine::SceneObject* panel = canvas ? canvas->LevelEndPanel.Get() : nullptr;
  return panel && panel->ActiveInHierarchy();
}

void Bot::BeforeFrame(float deltaTime) {
  ++sceneFrames_;
  time_ += deltaTime;
  // WaitNext and Done are left out on purpose: with the panel up, the branch below would return
  // every frame before the next button could be pressed.
  const bool racing =
      phase_ == Phase::Running || phase_ == Phase::Finish || phase_ == Phase::Aiming || phase_ == Phase::Shot;
  if (racing && PanelShown()) {
    finger_.Up();
    phase_ = Phase::WaitNext;
    pressDelay_ = -1;
    return;
  }
  switch (phase_) {
    case Phase::WaitStart:
      // The first frame of a scene holds its start steps, which wire the start button.
      if (sceneFrames_ <= 1) break;
      // One purchase a round: PressingShop lifts the finger and comes back here, where the balance
      // and prices are read again. The start button gets its turn once ShopChoice returns null.
      if (const char* upgrade = ShopChoice())
        WaitAndPress(upgrade, deltaTime, Phase::PressingShop);
      else
        WaitAndPress("StartButton", deltaTime, Phase::PressingStart);
      break;
    case Phase::PressingShop:
      finger_.Up();
      ++shopPresses_;
      phase_ = Phase::WaitStart;
      break;
    case Phase::PressingStart:
      finger_.Up();
      FindScene();
      // With plays off, Finish is only a waiting state: Aim returns at once, and the panel check
      // above moves the bot on.
      phase_ = settings_.plays ? Phase::Running : Phase::Finish;
      runTime_ = 0;
      break;
    case Phase::Running:
      // The retry below is tested just in the frame where runTime_ passes 0.5 s, so a start button
      // that can be reached later does not break off the run.
      runTime_ += deltaTime;
      // A touch that did not start the run (it landed elsewhere): try again.
      if (runTime_ >= 0.5f && runTime_ - deltaTime < 0.5f && finger_.Reaches("StartButton")) {
        finger_.Up();
        phase_ = Phase::WaitStart;
        break;
      }
      Steer(deltaTime);
      break;
    case Phase::Finish:
    case Phase::Aiming:
    case Phase::Shot:
      Aim(deltaTime);
      break;
    case Phase::WaitNext:
      WaitAndPress("NextButton", deltaTime, Phase::PressingNext);
      break;
    case Phase::PressingNext:
      finger_.Up();
      phase_ = Phase::Done;
      waited_ = 0;
      break;
    case Phase::Done:
      // The scene reloads at the end of the pressing frame; a panel still up means the press
      // did not land: press again.
      waited_ += deltaTime;
      if (waited_ > 1.0f && PanelShown()) phase_ = Phase::WaitNext;
      break;
  }
}

const char* Bot::ShopChoice() {
  if (!settings_.plays || settings_.shop == ShopPolicy::None || shopPresses_ >= kMaxShopPresses)
    return nullptr;
  if (!canvas_) canvas_ = engine_.FindObjectOfType<CanvasManager>();
  const CanvasManager* canvas = canvas_.Get();
  if (!canvas) return nullptr;
  const std::optional<long long> money = ShownNumber(canvas->TotalMoneyText);
  const std::optional<long long> income = ShownNumber(canvas->IncomePriceText);
  const std::optional<long long> headStart = ShownNumber(canvas->HeadStartPriceText);
  if (!money) return nullptr;
  constexpr const char* kIncome = "IncomeUpgradeButton";
  constexpr const char* kHeadStart = "HeadStartUpgradeButton";
  const char* choice = nullptr;
  std::optional<long long> price;
  switch (settings_.shop) {
    case ShopPolicy::None:
      return nullptr;
    case ShopPolicy::Income:
      choice = kIncome, price = income;
      break;
    case ShopPolicy::HeadStart:
      choice = kHeadStart, price = headStart;
      break;
    case ShopPolicy::Cheapest:
      // A tie goes to income, and a readable price beats an unreadable one. With income at 300,
      // head start at 250 and a balance of 260, head start is chosen. If neither can be read,
      // price stays empty and the check below returns null.
      if (income && (!headStart || *income <= *headStart))
        choice = kIncome, price = income;
      else
        choice = kHeadStart, price = headStart;
      break;
  }
  // A button that is affordable but cannot be reached also gives null, so the bot starts the run
  // rather than waiting for it.
  if (!price || *money < *price || !finger_.Reaches(choice)) return nullptr;
  return choice;
}

// Called every frame until the press lands. A negative pressDelay_ means that no delay has been
// drawn; one is drawn when the element can first be reached and dropped if it becomes unreachable,
// so the wait then starts afresh. The finger is left down, and the phase given as `next` has to
// lift it.
void Bot::WaitAndPress(const char* element, float deltaTime, Phase next) {
  if (finger_.IsDown()) {
    finger_.Up();
    return;
  }
  if (!finger_.Reaches(element)) {
    pressDelay_ = -1;
    return;
  }
  if (pressDelay_ < 0) {
    pressDelay_ = settings_.plays ? DrawAround(traits_.pressDelay) : 0.0f;
    waited_ = 0;
  }
  if (waited_ < pressDelay_) {
    waited_ += deltaTime;
    return;
  }
  if (finger_.DownOn(element)) {
    phase_ = next;
    pressDelay_ = -1;
  }
}

// Tries fixed fractions of the screen in order and takes the first point free of user interface,
// so that a drag does not begin on a button. If all are covered, the first one is used anyway.
engine::Vec2 Bot::RestPoint() const {
  const engine::Vec2 screen = finger_.ScreenSize();
  static const engine::Vec2 kCandidates[] = {
      {0.5f, 0.3f}, {0.5f, 0.15f}, {0.5f, 0.5f}, {0.3f, 0.3f}, {0.7f, 0.3f}};
  for (engine::Vec2 c : kCandidates) {
    const engine::Vec2 p{c.x * screen.x, c.y * screen.y};
    if (!finger_.OverUi(p)) return p;
  }
  return {0.5f * screen.x, 0.3f * screen.y};
}

// Needs a live player_, which Steer has checked before calling.
std::vector<SeenObject> Bot::Look() {
  std::vector<SeenObject> seen;
  const float runnerZ = player_->GetObject().Position().z;
  // Objects taken, destroyed or left behind are out of sight for good.
  std::erase_if(track_, [&](const Watched& w) {
    const engine::SceneObject* o = w.object.Get();
    return !o || o->IsDestroying() || o->WorldZ() < runnerZ - 1.0f;
  });
  for (const Watched& w : track_) {
    // Not null: the erase above has just dropped the dead references.
    const engine::SceneObject* o = w.object.Get();
    if (!o->ActiveInHierarchy()) continue;
    // Its z first: what lies beyond sight stays as it is (a far pickup's bob is not worked out).
    const float ahead = o->WorldZ() - runnerZ;
    // Leaving before the draw below makes the reaction time count from the moment an object comes
    // into view, not from the start of the scene.
    if (ahead > kViewDistance) continue;
    const engine::Vec3 p = o->Position();
    // The draw is made once per object id. A miss leaves kNever in the map. Otherwise, with a mean
    // reaction of 0.21 s, an object first in view at 4.0 s is noticed between 4.147 and 4.273 s.
    auto [it, fresh] = noticeAt_.try_emplace(o->Id(), kNever);
    if (fresh && Draw01() >= traits_.missChance) it->second = time_ + DrawAround(traits_.reaction);
    if (time_ < it->second) continue;
    seen.push_back({w.kind, p.x, ahead});
  }
  return seen;
}

void Bot::MoveFingerBy(float pixels) {
  const engine::Vec2 screen = finger_.ScreenSize();
  const engine::Vec2 at = finger_.Position();
  const float x = at.x + pixels;
  // At the screen's edge a player lifts the finger and puts it down again further in.
  if (x < 0.04f * screen.x || x > 0.96f * screen.x) {
    finger_.Up();
    // Steer puts the finger down again at RestPoint. With no pixels recorded, the lift is not
    // judged as a drag that failed to move the runner.
    lastMovePixels_ = 0;
    return;
  }
  finger_.MoveTo({x, at.y});
  lastMovePixels_ = pixels;
}

// The order matters: the effect of the previous drag is measured against the last position, then
// that position is overwritten, and only then is a new drag queued. Sensitivity is taken as the
// world units that a drag across the full screen width carries the runner.
void Bot::Steer(float deltaTime) {
  Player* player = player_.Get();
  if (!player) return;
  engine::SceneObject& runner = player->GetObject();
  const engine::Vec3 pos = runner.Position();
  const auto* drag = runner.GetComponent<engine::DragToMove>();
  const float sensitivity = drag ? drag->sensitivity : 12.0f;
  const float width = finger_.ScreenSize().x;
  if (!runnerSeen_) {
    runnerSeen_ = true;
    lastRunnerX_ = pos.x;
    lastRunnerZ_ = pos.z;
  }
  const float dz = pos.z - lastRunnerZ_;
  // Smooths the speed, and skips frames without progress so that a standstill does not pull it
  // down. An estimate of 19 and a measured 24 give 20.
  if (dz > 0 && deltaTime > 0) forwardSpeed_ = 0.8f * forwardSpeed_ + 0.2f * (dz / deltaTime);
  // The run is over when the runner, after moving, stands still.
  stillFrames_ = dz > 1e-4f ? 0 : stillFrames_ + 1;
  // The one-second guard keeps a standstill at the very start from ending the run.
  if (runTime_ > 1.0f && stillFrames_ >= 3) {
    finger_.Up();
    phase_ = Phase::Finish;
    return;
  }
  // A drag that did not carry the runner (steering is off ahead of a gate): wait a little.
  if (lastMovePixels_ != 0) {
    // A drag of 54 pixels on a screen 1080 wide at sensitivity 12 should carry 0.6 units; a move
    // under 0.12 counts as unresponsive. Three in a row pause the drags for 0.3 s. Pushing
    // outwards at the edge is exempt, since the runner is not expected to move there.
    const float expected = lastMovePixels_ / width * sensitivity;
    const bool atEdge = (pos.x >= 3.99f && expected > 0) || (pos.x <= -3.99f && expected < 0);
    const float moved = pos.x - lastRunnerX_;
    unresponsive_ = !atEdge && std::fabs(moved) < 0.2f * std::fabs(expected) ? unresponsive_ + 1 : 0;
    if (unresponsive_ >= 3) {
      unresponsive_ = 0;
      holdFor_ = 0.3f;
    }
  }
  lastRunnerX_ = pos.x;
  lastRunnerZ_ = pos.z;
  // Cleared so that a frame which queues no drag is not judged in the next one.
  lastMovePixels_ = 0;

  // The touch takes a frame of its own; dragging goes on from its position in a later call.
  if (!finger_.IsDown()) {
    finger_.Down(RestPoint());
    return;
  }
  sinceDecision_ += deltaTime;
  if (sinceDecision_ >= traits_.decisionInterval) {
    sinceDecision_ = 0;
    // Screen widths a second times units a width gives units a second: 1.96 at sensitivity 12 is
    // about 23.5.
    const float lateral = traits_.lateralSpeed * sensitivity;
    const SteeringState state{pos.x, forwardSpeed_, lateral, traits_.reaction};
    const float lane = BotSteering::ChooseLaneX(Look(), state);
    // The error is drawn with the decision and then kept, so the target holds still between
    // decisions. The clamp keeps it from pointing off the track.
    targetX_ = std::clamp(lane + (2.0f * Draw01() - 1.0f) * traits_.steerError, Lanes::kLeft, Lanes::kRight);
  }
  if (holdFor_ > 0) {
    holdFor_ -= deltaTime;
    return;
  }
  const float dx = targetX_ - pos.x;
  if (std::fabs(dx) < kSteerDeadZone) return;
  // To move 2 units at sensitivity 12 on a screen 1080 wide takes 180 pixels. At 1.96 widths a
  // second and 60 frames a second a step is capped near 35 pixels, so the drag spreads over six
  // frames.
  const float maxPixels = traits_.lateralSpeed * width * deltaTime;
  MoveFingerBy(std::clamp(dx / sensitivity * width, -maxPixels, maxPixels));
}

// Moves from Finish to Aiming to Shot as the scope's objects become active. Without a scope it
// does nothing, and the bot waits for the panel.
void Bot::Aim(float deltaTime) {
  if (!settings_.plays) return;
  CameraScope* scope = scope_.Get();
  if (!scope) return;
  if (phase_ == Phase::Finish) {
    // The scope's view shows: the aiming phase has begun.
    const engine::SceneObject* quad = scope->quad.Get();
    if (quad && quad->ActiveInHierarchy()) {
      phase_ = Phase::Aiming;
      waited_ = 0;
      pressDelay_ = DrawAround(traits_.pressDelay);
      aimChosen_ = false;
    }
    return;
  }
  if (phase_ == Phase::Shot) return;
  // The bullet shows with the shot; the finger has done its work.
  if (const engine::SceneObject* bullet = scope->bullet.Get(); bullet && bullet->ActiveInHierarchy()) {
    finger_.Up();
    phase_ = Phase::Shot;
    return;
  }
  if (waited_ < pressDelay_) {
    waited_ += deltaTime;
    return;
  }
  engine::SceneObject& scopeObject = scope->GetObject();
  // The angle and its error are fixed once per aiming phase, or the finger would jitter. The
  // target point below is worked out every frame, so it follows the scope's place on the screen.
  if (!aimChosen_) {
    aimChosen_ = true;
    aimAngle_ = ChooseAim(*scope) + (2.0f * Draw01() - 1.0f) * traits_.aimError;
  }
  const engine::Camera* camera = scope->camera.Get();
  if (!camera) return;
  const engine::Vec3 centre = camera->WorldToScreenPoint(scopeObject.Position());
  const engine::Vec2 screen = finger_.ScreenSize();
  const engine::Vec2 target = BotAim::FingerFor({centre.x, centre.y}, aimAngle_, screen, 0.3f * screen.y);
  if (!finger_.IsDown()) {
    finger_.Down(RestPoint());
    return;
  }
  // Slide the finger there at a human pace, then hold it still for the shot.
  const engine::Vec2 at = finger_.Position();
  const engine::Vec2 d = target - at;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  // Close enough counts as arrived, which also keeps a zero distance out of the division below.
  if (distance < 0.5f) return;
  const float step = traits_.lateralSpeed * screen.x * deltaTime;
  finger_.MoveTo(distance <= step ? target : at + d * (step / distance));
}

// Casts the shot's ray for each angle without turning the scope itself. Without a ray object or
// physics the answer is 0, straight ahead.
float Bot::ChooseAim(const CameraScope& scope) const {
  const engine::SceneObject* ray = scope.ShootRay.Get();
  const auto* physics = engine_.GetSystem<engine::Physics>();
  if (!ray || !physics) return 0;
  const engine::SceneObject& scopeObject = scope.GetObject();
  const engine::Vec3 pivot = scopeObject.Position();
  // Takes out the scope's present rotation, so each sample is an absolute angle: with the scope at
  // 10 degrees, the sample for 25 swings the ray's start and direction by 15 more.
  const engine::Quat undo = scopeObject.Rotation().Inverse();
  const engine::Vec3 from = ray->Position() - pivot;
  const engine::Vec3 forward = ray->Forward();
  // What the scope shows at each angle it can turn to.
  std::vector<AimSample> samples;
  for (float a = -CameraScope::kMaxAngle; a <= CameraScope::kMaxAngle + 1e-3f; a += kAimStep) {
    const engine::Quat turn = engine::Quat::Euler(0, a, 0) * undo;
    // A miss is kept as a sample without a value, because BestAngle relies on neighbouring entries
    // being neighbouring angles.
    AimSample sample{a, std::nullopt};
    if (auto hit = physics->Raycast(pivot + turn * from, turn * forward, ThrowShoot::kRayLength)) {
      int32_t value = 0;
      if (hit->object && ThrowShoot::ZoneValue(hit->object->Name(), value)) sample.value = value;
    }
    samples.push_back(sample);
  }
  return BotAim::BestAngle(samples).value_or(0.0f);
}
