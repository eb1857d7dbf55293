#pragma once
// A handle to one tween: the system plus a slot and generation. Once the tween has ended
// (completed, killed, or its target destroyed) the handle is stale: IsActive() reads false
// and every call does nothing, also after the slot has been reused or the system is gone.
//
// The setters change the tween and return the handle again, so they chain:
//   Tweens::Of(engine).MoveY(obj, 0.3f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
// Set them in the frame the tween is made, before it first advances.

#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Component;
class Tween;
class Tweens;

class TweenHandle {
 public:
  TweenHandle() = default;

  // Running or waiting for its delay, with its target (and owner) still alive.
  bool IsActive() const;
  // Ends the tween. With `complete` it first jumps to its final values and runs OnComplete.
  void Kill(bool complete = false) const;

  TweenHandle SetEase(Ease ease) const;
  // Seconds before it starts; the start values are taken when the delay is over.
  TweenHandle SetDelay(float seconds) const;
  // Cycles to play (1 = once); -1 plays without end and never completes.
  TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // Binds the tween to a component too: it ends silently when that component goes.
  TweenHandle SetOwner(Component* owner) const;
  // Runs once after the last cycle ends (never for endless loops or silent ends).
  TweenHandle OnComplete(std::function<void()> callback) const;

 private:
  friend class Tweens;
  TweenHandle(Tweens* system, uint32_t slot, uint32_t generation);
  Tween* Resolve() const;

  Ref<Tweens> system_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
