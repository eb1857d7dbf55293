#pragma once
// One tween as the Tweens system stores it: what it animates, its timing settings and where it
// is in its run. Game code never touches it; it goes through a TweenHandle.

#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/RotateMode.h"

namespace engine {

class Component;
class SceneObject;

enum class TweenKind : uint8_t { Move, LocalMove, MoveAxis, Jump, Rotate, Scale, Value };

class Tween {
 public:
  enum class Step { Running, Completed, Dead };

  // Settings.
  TweenKind kind = TweenKind::Move;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Shortest;
  int loops = 1;  // cycles to play; -1 without end
  int axis = 0;   // MoveAxis: 0 x, 1 y, 2 z
  int hops = 1;
  float duration = 0;
  float delay = 0;
  float arcHeight = 0;
  Ref<SceneObject> target;
  Ref<SceneObject> destination;  // when set, the end point is its world position at the start
  Ref<Component> owner;
  bool hasDestination = false;
  bool hasOwner = false;
  Vec3 endPoint;
  float endValue = 0;
  std::function<float()> getter;
  std::function<void(float)> setter;
  std::function<void()> onComplete;

  // Run state. Time is read off the tween system's clock: elapsed = clock - start, so a tween
  // brought up to date late gets exactly what it would have got on time.
  uint32_t generation = 1;
  bool alive = false;
  bool started = false;   // start values taken (the delay is over)
  bool fresh = false;     // its first advance anchors start at that advance's clock - carry
  bool parked = false;    // paused; its target owes its writes (Tweens::Settle)
  double carry = 0;       // a fresh tween's time at its first advance
  double start = 0;       // the clock reading at which elapsed was 0
  double elapsed = 0;     // seconds since it began, delay included
  uint64_t sequence = 0;  // creation order
  uint32_t position = 0;  // in the system's list of tweens

  // The target (and the owner, if any) exist and are not marked for destruction.
  bool BoundAlive() const;
  // Moves its time to `now` seconds since it began and writes the new values. May run the getter
  // and setter.
  Step AdvanceTo(double now);
  // An endless loop of a world height, side position or rotation, started, with no owner: its
  // values follow from its time alone, it never completes and leaves the target's world z as it
  // is, so it may be paused while nothing looks at its target.
  bool MayPause() const {
    if (!started || loops >= 0 || duration <= 0.0f || hasOwner) return false;
    return kind == TweenKind::Rotate || (kind == TweenKind::MoveAxis && axis != 2);
  }
  // Jumps to the values of the end of the last cycle (the first cycle when endless).
  // False when the start values could not be taken.
  bool Finish();
  // Time past the end of the last cycle, carried into tweens its completion starts.
  double Overshoot() const;

 private:
  // The target while the tween is bound alive, else null.
  SceneObject* LiveTarget() const;
  bool Begin(SceneObject& o);
  int FinalCycle() const { return loops > 0 ? loops - 1 : 0; }
  bool Backward(int64_t cycle) const { return loopType == LoopType::Yoyo && (cycle & 1) != 0; }
  void ApplyProgress(SceneObject& o, float p);
  void ApplyExact(SceneObject& o, bool atEnd);
  float HopArc(float p) const;

  Vec3 from_, to_;
  Quat fromRot_, toRot_;
  float fromValue_ = 0, toValue_ = 0;
};

}  // namespace engine
