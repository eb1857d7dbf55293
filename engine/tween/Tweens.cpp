#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }  // NaN reads as 0
}  // namespace

Tweens& Tweens::Of(Engine& engine) {
  if (Tweens* s = engine.GetSystem<Tweens>()) return *s;
  throw std::logic_error("no Tweens system is attached to the engine");
}

namespace {
constexpr size_t kBits = 64;
// Ended tweens stay in the list (skipped) until this many have gathered, or a quarter of it.
constexpr size_t kCompactAt = 64;
}  // namespace

// A handle's change applies from now: a paused tween is brought up to date first.
Tween* Tweens::Resolve(uint32_t slot, uint32_t generation) {
  if (slot >= slots_.size()) return nullptr;
  Tween& t = slots_[slot];
  if (!t.alive || t.generation != generation) return nullptr;
  if (t.parked) {
    if (const SceneObject* o = t.target.Get()) o->Settle();
  }
  return t.alive && t.generation == generation ? &t : nullptr;
}

void Tweens::SetRunning(uint32_t position, bool running) {
  const size_t word = position / kBits;
  if (word >= running_.size()) running_.resize(word + 1, 0);
  const uint64_t bit = uint64_t{1} << (position % kBits);
  running_[word] = running ? running_[word] | bit : running_[word] & ~bit;
}

size_t Tweens::NextRunning(size_t position) const {
  size_t word = position / kBits;
  if (word >= running_.size()) return active_.size();
  uint64_t bits = running_[word] & (~uint64_t{0} << (position % kBits));
  while (bits == 0) {
    if (++word >= running_.size()) return active_.size();
    bits = running_[word];
  }
  return std::min(word * kBits + static_cast<size_t>(__builtin_ctzll(bits)), active_.size());
}

Tween* Tweens::Add(TweenKind kind, SceneObject* target, float duration, uint32_t& slot) {
  if (!target || target->IsDestroying()) return nullptr;
  target->Settle();  // a paused loop of the target runs again, before this one
  if (freeSlots_.empty()) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    // Room for every slot to be free, so ending tweens never allocates.
    if (freeSlots_.capacity() < slots_.size()) freeSlots_.reserve(2 * slots_.size());
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Tween& t = slots_[slot];
  t.kind = kind;
  t.target = target;
  t.duration = NonNegative(duration);
  t.ease = defaultEase_;
  t.alive = true;
  t.elapsed = 0;
  if (passRunning_) {
    t.fresh = true;
    t.carry = carry_;
  } else {
    t.fresh = framePending_;
    t.carry = 0;
    t.start = clock_;
  }
  t.sequence = nextSequence_++;
  t.position = static_cast<uint32_t>(active_.size());
  active_.push_back(slot);
  SetRunning(t.position, true);
  target->CountAnimation(1);
  return &t;
}

TweenHandle Tweens::Made(Tween* tween, uint32_t slot) {
  return tween ? TweenHandle(this, slot, tween->generation) : TweenHandle();
}

TweenHandle Tweens::MakeMove(TweenKind kind, SceneObject* target, Vec3 to, const SceneObject* destination,
                             bool toObject, float duration) {
  if (toObject && !destination) return {};
  uint32_t slot = 0;
  Tween* t = Add(kind, target, duration, slot);
  if (t) {
    t->endPoint = to;
    t->destination = const_cast<SceneObject*>(destination);
    t->hasDestination = toObject;
  }
  return Made(t, slot);
}

TweenHandle Tweens::MakeAxis(int axis, SceneObject* target, float to, const SceneObject* destination,
                             bool toObject, float duration) {
  TweenHandle h = MakeMove(TweenKind::MoveAxis, target, {}, destination, toObject, duration);
  if (Tween* t = h.Resolve()) {
    t->axis = axis;
    t->endValue = to;
  }
  return h;
}

TweenHandle Tweens::Move(SceneObject* target, Vec3 to, float duration) {
  return MakeMove(TweenKind::Move, target, to, nullptr, false, duration);
}

TweenHandle Tweens::Move(SceneObject* target, const SceneObject* destination, float duration) {
  return MakeMove(TweenKind::Move, target, {}, destination, true, duration);
}

TweenHandle Tweens::MoveX(SceneObject* target, float x, float duration) {
  return MakeAxis(0, target, x, nullptr, false, duration);
}

TweenHandle Tweens::MoveX(SceneObject* target, const SceneObject* destination, float duration) {
  return MakeAxis(0, target, 0, destination, true, duration);
}

TweenHandle Tweens::MoveY(SceneObject* target, float y, float duration) {
  return MakeAxis(1, target, y, nullptr, false, duration);
}

TweenHandle Tweens::MoveY(SceneObject* target, const SceneObject* destination, float duration) {
  return MakeAxis(1, target, 0, destination, true, duration);
}

TweenHandle Tweens::MoveZ(SceneObject* target, float z, float duration) {
  return MakeAxis(2, target, z, nullptr, false, duration);
}

TweenHandle Tweens::MoveZ(SceneObject* target, const SceneObject* destination, float duration) {
  return MakeAxis(2, target, 0, destination, true, duration);
}

TweenHandle Tweens::LocalMove(SceneObject* target, Vec3 to, float duration) {
  return MakeMove(TweenKind::LocalMove, target, to, nullptr, false, duration);
}

TweenHandle Tweens::Jump(SceneObject* target, Vec3 end, float arcHeight, int hops, float duration) {
  TweenHandle h = MakeMove(TweenKind::Jump, target, end, nullptr, false, duration);
  if (Tween* t = h.Resolve()) {
    t->arcHeight = arcHeight;
    t->hops = std::max(hops, 1);
  }
  return h;
}

TweenHandle Tweens::Jump(SceneObject* target, const SceneObject* destination, float arcHeight, int hops,
                         float duration) {
  TweenHandle h = MakeMove(TweenKind::Jump, target, {}, destination, true, duration);
  if (Tween* t = h.Resolve()) {
    t->arcHeight = arcHeight;
    t->hops = std::max(hops, 1);
  }
  return h;
}

TweenHandle Tweens::Rotate(SceneObject* target, Vec3 eulerDegrees, float duration, RotateMode mode) {
  TweenHandle h = MakeMove(TweenKind::Rotate, target, eulerDegrees, nullptr, false, duration);
  if (Tween* t = h.Resolve()) t->rotateMode = mode;
  return h;
}

TweenHandle Tweens::Scale(SceneObject* target, Vec3 to, float duration) {
  return MakeMove(TweenKind::Scale, target, to, nullptr, false, duration);
}

TweenHandle Tweens::Scale(SceneObject* target, float uniform, float duration) {
  return Scale(target, Vec3{uniform, uniform, uniform}, duration);
}

TweenHandle Tweens::Value(SceneObject* target, std::function<float()> getter,
                          std::function<void(float)> setter, float to, float duration) {
  if (!getter || !setter) return {};
  uint32_t slot = 0;
  Tween* t = Add(TweenKind::Value, target, duration, slot);
  if (t) {
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->endValue = to;
  }
  return Made(t, slot);
}

TweenHandle Tweens::Value(Component* owner, std::function<float()> getter, std::function<void(float)> setter,
                          float to, float duration) {
  if (!owner || owner->IsDestroying()) return {};
  return Value(&owner->GetObject(), std::move(getter), std::move(setter), to, duration).SetOwner(owner);
}

void Tweens::Kill(const SceneObject* target, bool complete) {
  if (!target || target->Animations() == 0) return;
  if (!complete) {
    // Newest first (a target's tweens are mostly recent ones), until the target has none left.
    for (size_t i = active_.size(); i-- > 0 && target->Animations() > 0;) {
      Tween& t = slots_[active_[i]];
      if (t.alive && t.target == target) KillSlot(active_[i], false);
    }
    return;
  }
  // Index loop: completions may start new tweens, which this kills too.
  for (size_t i = 0; i < active_.size(); ++i) {
    Tween& t = slots_[active_[i]];
    if (t.alive && t.target == target) KillSlot(active_[i], true);
  }
}

int Tweens::ActiveCount() const {
  int n = 0;
  for (uint32_t slot : active_) {
    const Tween& t = slots_[slot];
    if (t.alive && t.BoundAlive()) ++n;
  }
  return n;
}

void Tweens::Retire(Tween& tween) {
  if (tween.parked) {
    tween.parked = false;
    --paused_;
  }
  if (SceneObject* o = tween.target.Get()) o->CountAnimation(-1);
  SetRunning(tween.position, false);
  tween.alive = false;
  ++tween.generation;  // every handle to it is stale from now on
  ++retired_;
  firstRetired_ = std::min<size_t>(firstRetired_, tween.position);
}

void Tweens::Pause(Tween& tween, uint32_t slot) {
  tween.parked = true;
  ++paused_;
  SetRunning(tween.position, false);
  tween.target->Owe(slot);
}

void Tweens::Settle(SceneObject& object, uint32_t tag) {
  if (tag >= slots_.size()) return;
  Tween& t = slots_[tag];
  if (t.alive && t.parked && t.target.Get() == &object) Wake(t);
}

// Its time is the one it would have now: the running step's clock once the step has passed its
// place in the order, the clock before that step while the step has yet to reach it.
void Tweens::Wake(Tween& tween) {
  tween.parked = false;
  --paused_;
  SetRunning(tween.position, true);
  const bool reachedLater = passRunning_ && tween.position > passPosition_;
  const double now = reachedLater ? previousClock_ : clock_;
  const uint32_t generation = tween.generation;
  const Tween::Step result = tween.AdvanceTo(now - tween.start);
  if (tween.generation == generation && result == Tween::Step::Dead) Retire(tween);
}

void Tweens::SetPausing(bool on) {
  pausing_ = on;
  if (on) return;
  for (uint32_t slot : active_) {
    Tween& t = slots_[slot];
    if (t.alive && t.parked) t.target->Settle();
  }
}

void Tweens::Complete(Tween& tween, double carry) {
  std::function<void()> callback = std::move(tween.onComplete);
  Retire(tween);
  if (!callback) return;
  double saved = carry_;
  carry_ = carry;
  callback();  // `tween` must not be touched from here on
  carry_ = saved;
}

void Tweens::KillSlot(uint32_t slot, bool complete) {
  Tween& t = slots_[slot];
  if (!t.alive) return;
  if (t.parked) {
    t.target->Settle();  // it stops where it would have been
    if (!t.alive) return;
  }
  if (!complete || !t.BoundAlive()) {
    Retire(t);
    return;
  }
  uint32_t generation = t.generation;
  bool finished = t.Finish();
  if (t.generation != generation) return;  // its own getter or setter ended it
  if (finished) {
    Complete(t, 0.0);
  } else {
    Retire(t);
  }
}

void Tweens::AdvanceSlot(uint32_t slot) {
  Tween& t = slots_[slot];
  if (!t.alive || t.parked) return;
  if (t.fresh) {
    t.start = clock_ - t.carry;
    t.fresh = false;
  }
  // Nothing asked where the target is since this loop last moved it: pause until something does.
  if (pausing_ && t.MayPause()) {
    SceneObject* o = t.target.Get();
    if (o && !o->IsDestroying() && !o->LookedAtSinceMoved() && o->Animations() == 1 && !o->Owes()) {
      Pause(t, slot);
      return;
    }
  }
  uint32_t generation = t.generation;
  Tween::Step result = t.AdvanceTo(clock_ - t.start);
  if (t.generation != generation) return;  // its own getter or setter ended it
  if (result == Tween::Step::Dead) {
    Retire(t);
  } else if (result == Tween::Step::Completed) {
    Complete(t, t.Overshoot());
  }
}

// Only the part of the list from the first tween ended since the last compaction moves: the
// loops made long before (a track's pickups) stay where they are.
void Tweens::Compact() {
  if (retired_ < kCompactAt && 4 * retired_ < active_.size()) return;
  retired_ = 0;
  const size_t from = std::min(firstRetired_, active_.size());
  firstRetired_ = SIZE_MAX;
  const auto tail = std::remove_if(active_.begin() + static_cast<std::ptrdiff_t>(from), active_.end(),
                                   [this](uint32_t slot) {
                                     Tween& t = slots_[slot];
                                     if (t.alive) return false;
                                     uint32_t generation = t.generation;
                                     t = Tween();  // drops the callbacks and what they hold
                                     t.generation = generation;
                                     freeSlots_.push_back(slot);
                                     return true;
                                   });
  active_.erase(tail, active_.end());
  const size_t word = from / kBits;
  if (word < running_.size()) {
    running_[word] &= ~(~uint64_t{0} << (from % kBits));
    std::fill(running_.begin() + static_cast<std::ptrdiff_t>(word + 1), running_.end(), 0);
  }
  for (size_t i = from; i < active_.size(); ++i) {
    Tween& t = slots_[active_[i]];
    t.position = static_cast<uint32_t>(i);
    if (!t.parked) SetRunning(t.position, true);
  }
}

void Tweens::OnInput(Engine&) { framePending_ = true; }

void Tweens::OnTweens(Engine&, float deltaTime) {
  double dt = deltaTime > 0.0f ? deltaTime : 0.0;
  previousClock_ = clock_;
  clock_ += dt;
  passRunning_ = true;
  // Position loop over the running ones: tweens started by callbacks join this pass.
  for (size_t i = NextRunning(0); i < active_.size(); i = NextRunning(i + 1)) {
    passPosition_ = i;
    AdvanceSlot(active_[i]);
  }
  passRunning_ = false;
  framePending_ = false;
  Compact();
}

void Tweens::OnSceneUnload(Engine&) {
  // Slots are freed by the next pass: a getter or setter may be running right now.
  for (uint32_t slot : active_) {
    if (slots_[slot].alive) Retire(slots_[slot]);
  }
  retired_ = std::max(retired_, kCompactAt);
}

}  // namespace engine
