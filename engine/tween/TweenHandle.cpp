/*
 * Forwards each call on a handle to the tween it names, if that tween still exists. Everything
 * goes through Resolve, which checks the system, the slot and the generation, so a stale handle
 * falls through without effect.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/tween/Tweens.h"

namespace engine {

TweenHandle::TweenHandle(Tweens* system, uint32_t slot, uint32_t generation)
    : system_(system), slot_(slot), generation_(generation) {}

Tween* TweenHandle::Resolve() const {
  Tweens* s = system_.Get();
  return s ? s->Resolve(slot_, generation_) : nullptr;
}

bool TweenHandle::IsActive() const {
  const Tween* t = Resolve();
  // A tween whose target was destroyed can stay in its slot until its next advance, so resolving
  // alone does not prove it active.
  return t && t->BoundAlive();
}

void TweenHandle::Kill(bool complete) const {
  // Resolve can settle a paused tween first, and KillSlot checks again that it is alive.
  if (Resolve()) system_->KillSlot(slot_, complete);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (Tween* t = Resolve()) t->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (Tween* t = Resolve()) t->delay = seconds > 0.0f ? seconds : 0.0f;  // NaN reads as 0
  return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
  if (Tween* t = Resolve()) {
    // Zero plays once, and any negative count becomes -1, the endless value.
    t->loops = loops < 0 ? -1 : std::max(loops, 1);
    t->loopType = type;
  }
  return *this;
}

TweenHandle TweenHandle::SetOwner(Component* owner) const {
  if (Tween* t = Resolve()) {
    t->owner = owner;
    t->hasOwner = true;  // a null owner ends the tween at its next advance
  }
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
  if (Tween* t = Resolve()) t->onComplete = std::move(callback);
  return *this;
}

}  // namespace engine
