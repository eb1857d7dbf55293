/*
 * Collects finger events in a queue and turns them into finger states once per frame. OnInput
 * first retires lifted fingers and resets the per-frame values, then applies queued events in
 * order, and only then lets the router, the finger listeners and the back listeners see the
 * result. Queries read the same finger list.
 */
#include "engine/input/Input.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/PointerRouter.h"

namespace engine {

namespace {
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void Input::Down(int id, Vec2 screenPosition) {
  // A NaN let in here would spread into the movement averages and from there into object
  // positions.
  if (Finite(screenPosition)) queue_.push_back({EventKind::Down, id, screenPosition});
}

void Input::Move(int id, Vec2 screenPosition) {
  if (Finite(screenPosition)) queue_.push_back({EventKind::Move, id, screenPosition});
}

void Input::Up(int id) { queue_.push_back({EventKind::Up, id, {}}); }

void Input::SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) return;
  width_ = width;
  height_ = height;
}

const Finger* Input::FindFinger(int id) const {
  for (const Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

std::vector<const Finger*> Input::GetFingers(bool ignoreStartedOverGui) const {
  std::vector<const Finger*> out;
  GetFingers(ignoreStartedOverGui, out);
  return out;
}

// The pointers lead into fingers_ itself, so they must not be kept past the next input step, which
// may erase or add fingers.
void Input::GetFingers(bool ignoreStartedOverGui, std::vector<const Finger*>& out) const {
  out.clear();
  for (const Finger& f : fingers_) {
    if (!(ignoreStartedOverGui && f.startedOverGui)) out.push_back(&f);
  }
}

Vec2 Input::AverageScreenDelta(bool ignoreStartedOverGui) const {
  Vec2 sum;
  int count = 0;
  for (const Finger& f : fingers_) {
    if (ignoreStartedOverGui && f.startedOverGui) continue;
    sum = sum + f.ScreenDelta();
    ++count;
  }
  return count == 0 ? Vec2{} : sum * (1.0f / static_cast<float>(count));
}

Vec2 Input::AverageScreenDelta(const std::vector<const Finger*>& fingers) {
  if (fingers.empty()) return {};
  Vec2 sum;
  for (const Finger* f : fingers) sum = sum + f->ScreenDelta();
  return sum * (1.0f / static_cast<float>(fingers.size()));
}

Finger* Input::Find(int id) {
  for (Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

void Input::BeginFrame(float deltaTime) {
  // Lifted fingers go before new events are applied, so a waiting down with the same id can start
  // a fresh finger.
  std::erase_if(fingers_, [](const Finger& f) { return f.up; });
  for (Finger& f : fingers_) {
    f.down = false;
    // Copied before any move is applied, so several moves in one frame add up to a single delta.
    f.lastScreenPosition = f.screenPosition;
    f.age += deltaTime;
  }
}

bool Input::Apply(const Event& event) {
  Finger* finger = Find(event.id);
  // After an up, further events of that finger wait a frame. With up and down queued together,
  // listeners see the lift first and the new touch one frame later.
  if (finger && finger->up) return false;
  switch (event.kind) {
    case EventKind::Down:
      if (finger) {
        finger->screenPosition = event.position;
        break;
      }
      {
        Finger f;
        f.id = event.id;
        // Equal positions give a new finger no movement, though a move applied later in the same
        // step still counts.
        f.screenPosition = f.lastScreenPosition = f.startScreenPosition = event.position;
        f.down = true;
        // Decided once at touch-down; sliding on or off the interface later does not change it.
        f.startedOverGui = router_ && router_->BlocksAt(event.position);
        fingers_.push_back(f);
      }
      break;
    case EventKind::Move:
      if (finger) finger->screenPosition = event.position;
      break;
    case EventKind::Up:
      if (finger) finger->up = true;
      break;
  }
  return true;
}

void Input::OnInput(Engine& engine) {
  BeginFrame(engine.DeltaTime());
  // Latching the press first means one made by a listener during this step is reported in the
  // next.
  backPressed_ = backQueued_;
  backQueued_ = false;
  // Stops at the first event that must wait. Later events of other fingers wait too, which keeps
  // the arrival order.
  size_t applied = 0;
  while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
  // Applied events leave the queue before the router and listeners run, so whatever those add
  // stays for the next frame.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));

  if (router_) router_->Route(fingers_);
  // Subscribers may queue new events; the list of fingers itself does not change here.
  for (const Finger& f : fingers_) fingerUpdate_.Invoke(f);
  if (backPressed_) back_.Invoke();
}

}  // namespace engine
