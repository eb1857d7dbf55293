#pragma once
// The tween system: timed moves, jumps, rotations, scales and value animations of scene
// objects, with eases, delays, loops and completion callbacks.
//
//   Tweens::Of(engine).Move(obj, {0, 1, 5}, 1.0f)
//       .SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(-1, LoopType::Yoyo);
//   Tweens::Of(engine).Jump(obj, end, 5.0f, 1, 0.8f).OnComplete([&] { engine.Destroy(obj); });
//
// Time. Every running tween advances once per frame in the tween step (after the timed calls),
// and completion callbacks run there. A tween's clock counts from the moment it is made:
//   - made during a frame before the tween step (input, physics, Start, Update, timed calls):
//     that frame's step takes it at time 0 (a duration-0 tween snaps and completes there);
//   - made after the tween step or between frames: it first advances in the next frame;
//   - made inside a completion callback: it starts in the same step, already advanced by the
//     time the finished tween ran past its end, so a chain of moves is one continuous motion.
// Start values (and a destination object's position) are taken when the delay is over.
//
// Binding. A tween belongs to its target object and optionally to an owner component. When
// either is destroyed or marked for destruction the tween ends silently: no more writes, no
// callback. A tween made for a null or dying target does nothing and returns a stale handle.
// Inactive (hidden) targets keep animating. Loading a scene ends every tween silently.
//
// Ends. The last cycle ends on the exact end values (or the exact start values for a yoyo
// with an even cycle count); endless loops never complete.
//
// Paused loops. An endless loop that moves its target's world x or y, or turns it, with no owner
// (a pickup's bob or spin) is paused while nothing looks at its target: when the target's
// transform was not read since the loop's last write (LookedAtSinceMoved; a read of something
// under it reads it too) and no other tween targets it, the step skips it and the target owes the writes (see
// TransformDebts). The first read or write of the target's transform, or of anything under it, writes what
// the loop would have written by then, since a tween's time is the system's clock less its start. So far
// pickups cost nothing a frame, and nothing can tell: a paused loop is woken, and keeps its place in the
// order, when its handle is used, when another tween is made for its target, when it is killed and when its
// target is destroyed. The values are the same to the bit while the target's parents stay where
// they are (a pickup on its track piece); under a parent that turns or scales meanwhile, a world
// height or side position is the same up to rounding, as every step's write goes through the
// parent's inverse.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/ChunkedList.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TransformDebts.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Component;
class Engine;
class SceneObject;

class Tweens : public EngineSystem, public Object, public TransformDebts {
 public:
  Tweens() = default;
  ~Tweens() override = default;

  // The system attached to `engine`; throws std::logic_error when none is.
  static Tweens& Of(Engine& engine);

  // The ease of tweens made from now on until SetEase says otherwise (OutQuad unless set).
  Ease DefaultEase() const { return defaultEase_; }
  void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

  // World position to a point, or to `destination`'s world position taken at the start.
  TweenHandle Move(SceneObject* target, Vec3 to, float duration);
  TweenHandle Move(SceneObject* target, const SceneObject* destination, float duration);
  // One world axis only; the other two are left to whatever else moves the object.
  TweenHandle MoveX(SceneObject* target, float x, float duration);
  TweenHandle MoveX(SceneObject* target, const SceneObject* destination, float duration);
  TweenHandle MoveY(SceneObject* target, float y, float duration);
  TweenHandle MoveY(SceneObject* target, const SceneObject* destination, float duration);
  TweenHandle MoveZ(SceneObject* target, float z, float duration);
  TweenHandle MoveZ(SceneObject* target, const SceneObject* destination, float duration);
  // Position relative to the parent.
  TweenHandle LocalMove(SceneObject* target, Vec3 to, float duration);
  // World position to `end` in `hops` equal parabolic hops, each `arcHeight` above the
  // straight path (the arc is added on world y; the ease shapes the travel, not the hops).
  TweenHandle Jump(SceneObject* target, Vec3 end, float arcHeight, int hops, float duration);
  TweenHandle Jump(SceneObject* target, const SceneObject* destination, float arcHeight, int hops,
                   float duration);
  // World rotation to Euler angles in degrees. Shortest takes the shorter arc, so a target
  // equal to the start (like (0, 360, 0) from rest) does not turn; Euler interpolates the
  // angles, so (0, 360, 0) from rest is a full turn (use it for spins).
  TweenHandle Rotate(SceneObject* target, Vec3 eulerDegrees, float duration,
                     RotateMode mode = RotateMode::Shortest);
  // Local scale.
  TweenHandle Scale(SceneObject* target, Vec3 to, float duration);
  TweenHandle Scale(SceneObject* target, float uniform, float duration);
  // A float read once through `getter` when the tween starts and written through `setter`
  // at every advance. Bound to `target`, or to `owner` and its object: bind it to whatever
  // the setter writes into.
  TweenHandle Value(SceneObject* target, std::function<float()> getter, std::function<void(float)> setter,
                    float to, float duration);
  TweenHandle Value(Component* owner, std::function<float()> getter, std::function<void(float)> setter,
                    float to, float duration);

  // Ends every tween of `target`; with `complete` each jumps to its end and completes.
  void Kill(const SceneObject* target, bool complete = false);
  // Tweens running or waiting for their delay (paused loops too).
  int ActiveCount() const;
  // Paused loops now.
  int PausedCount() const { return paused_; }
  // Whether loops may pause (on unless set): off, every loop is advanced every frame, which
  // gives the same values and only costs more.
  void SetPausing(bool on);

  void Settle(SceneObject& object, uint32_t tag) override;

  void OnInput(Engine& engine) override;
  void OnTweens(Engine& engine, float deltaTime) override;
  void OnSceneUnload(Engine& engine) override;

 private:
  friend class TweenHandle;

  Tween* Resolve(uint32_t slot, uint32_t generation);
  // A new tween of `kind` on `target`, or nullptr when the target is missing or dying.
  Tween* Add(TweenKind kind, SceneObject* target, float duration, uint32_t& slot);
  TweenHandle Made(Tween* tween, uint32_t slot);
  TweenHandle MakeMove(TweenKind kind, SceneObject* target, Vec3 to, const SceneObject* destination,
                       bool toObject, float duration);
  TweenHandle MakeAxis(int axis, SceneObject* target, float to, const SceneObject* destination, bool toObject,
                       float duration);
  void AdvanceSlot(uint32_t slot);
  // Writes a paused tween's values at the time it would have had and lets it run again.
  void Wake(Tween& tween);
  void Pause(Tween& tween, uint32_t slot);
  void SetRunning(uint32_t position, bool running);
  // The first running tween at `position` or after it in the list, or the list's size.
  size_t NextRunning(size_t position) const;
  void KillSlot(uint32_t slot, bool complete);
  void Retire(Tween& tween);
  void Complete(Tween& tween, double carry);
  void Compact();

  // Slots keep their address while tweens are added, so a callback may start new tweens.
  static constexpr size_t kSlotsPerChunk = 64;
  ChunkedList<Tween, kSlotsPerChunk> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> active_;   // in the order they were made; ended ones until compacted
  std::vector<uint64_t> running_;  // a bit per entry of active_: alive and not paused
  double clock_ = 0;               // seconds of tween steps run
  double previousClock_ = 0;       // before the step that runs or ran last
  size_t passPosition_ = 0;        // the entry of active_ the running step is at
  uint64_t nextSequence_ = 0;
  int paused_ = 0;
  bool pausing_ = true;
  Ease defaultEase_ = Ease::OutQuad;
  bool passRunning_ = false;
  bool framePending_ = false;       // a frame has begun and its tween step has not run yet
  double carry_ = 0;                // start time of tweens made in the running completion callback
  size_t retired_ = 0;              // tweens ended since the last compaction
  size_t firstRetired_ = SIZE_MAX;  // the least position among them
};

}  // namespace engine
