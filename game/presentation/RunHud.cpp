/*
 * Shows the run's progress bar, carried money and runner marker while the run is on. Update finds
 * the finish, decides whether the run is on, and places the markers through Progress, which maps a
 * world z to a fraction of the track. PlaceYou projects the runner's position onto the canvas
 * during the first seconds. Start must run before the runner moves, since it records the z that
 * all progress is measured from.
 */
#include "game/presentation/RunHud.h"

#include <algorithm>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/PlayerManager.h"
#include "game/objects/LevelEnd.h"
#include "game/racers/Player.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"

void RunHud::Start() {
  if (player) startZ_ = player->GetObject().Position().z;
  if (group) group->SetActive(false);
  if (youMarker) youMarker->SetActive(false);
}

float RunHud::Progress(float z) const {
  const LevelEnd* end = finish_.Get();
  if (!end) return 0.0f;
  const float span = end->GetObject().Position().z - startZ_;
  // Written as a negation so that a NaN span is refused along with zero and negative ones, before
  // the division.
  if (!(span > 0)) return 0.0f;
  // From a start at 10 to a finish at 110, z 60 gives 0.5. A racer behind the start or past the
  // finish is held at the bar's end.
  return std::clamp((z - startZ_) / span, 0.0f, 1.0f);
}

// A component never moves to another object and those added later come after it, so a kept rect
// that is still alive on the object is still the first one there.
const engine::UiRect* RunHud::RectOf(const engine::SceneObject& object, engine::Ref<engine::UiRect>& kept) {
  const engine::UiRect* rect = kept.Get();
  // The owner is compared as well, so a kept rect is dropped if the bar or marker reference is
  // pointed at another object.
  if (rect && &rect->GetObject() == &object) return rect;
  engine::UiRect* found = object.GetComponent<engine::UiRect>();
  kept = found;
  return found;
}

void RunHud::PlaceMarker(engine::SceneObject* marker, float z,
                         engine::Ref<engine::UiRect>& markerRect) const {
  const engine::SceneObject* track = bar.Get();
  if (!marker || !track) return;
  const auto* rect = RectOf(*track, barRect_);
  if (!rect) return;
  // The marker's centre travels inside the bar, so the whole marker stays over it.
  const auto* own = RectOf(*marker, markerRect);
  const engine::Vec3 c = track->Position();
  // A bar 400 wide with a marker 40 wide gives half = 180. Around a centre at 540 the marker then
  // runs from 360 at progress 0 to 720 at progress 1.
  const float half = rect->ScaledSize().x * 0.5f - (own ? own->ScaledSize().x * 0.5f : 0.0f);
  marker->SetPosition({c.x - half + 2 * half * Progress(z), marker->Position().y, marker->Position().z});
}

void RunHud::PlaceYou() {
  engine::SceneObject* you = youMarker.Get();
  if (!you) return;
  // runTime_ grows only while running, so time spent waiting before the start does not use up the
  // marker's seconds.
  const bool show = running_ && runTime_ < kYouSeconds;
  if (you->ActiveSelf() != show) you->SetActive(show);
  if (!show || !player) return;
  const engine::Camera* camera = engine::Camera::Main(GetEngine());
  const auto* ui = GetEngine().GetSystem<engine::UiSystem>();
  if (!camera || !ui) return;
  const engine::Vec3 s =
      camera->WorldToScreenPoint(player->GetObject().Position() + engine::Vec3{0, kYouHeight, 0});
  // A point behind the camera has no usable screen position, so the marker stays where it was.
  if (s.z <= 0) return;
  const engine::Vec2 at = ui->ScreenToCanvas({s.x, s.y});
  you->SetPosition({at.x, at.y, you->Position().z});
}

void RunHud::Update() {
  // Looked up again each frame until a LevelEnd turns up; until then Progress returns 0 and the
  // markers wait at the start.
  if (!finish_) {
    if (LevelEnd* end = GetEngine().FindObjectOfType<LevelEnd>()) finish_ = end;
  }
  const PlayerManager* pm = playerManager.Get();
  const bool running = pm && pm->isStart && PlayerManager::speed > 0.0f;
  if (running) runTime_ += GetEngine().DeltaTime();
  running_ = running;
  if (group && group->ActiveSelf() != running) group->SetActive(running);
  // Called before the early return below, because this is also what hides the marker when the run
  // stops.
  PlaceYou();
  if (!running || !player) return;

  const float z = player->GetObject().Position().z;
  PlaceMarker(runnerMarker.Get(), z, runnerRect_);
  if (barFill) barFill->SetFillAmount(Progress(z));
  if (const RivalsManager* rm = rivalsManager.Get()) {
    if (rm->firstRivals)
      PlaceMarker(rival1Marker.Get(), rm->firstRivals->GetObject().Position().z, rival1Rect_);
    if (rm->secondRivals)
      PlaceMarker(rival2Marker.Get(), rm->secondRivals->GetObject().Position().z, rival2Rect_);
  }
  // shownCash_ starts at -1, so the first pass writes the text even for 0. After that the string
  // is rebuilt only when the count changes.
  if (carriedText && shownCash_ != Player::CashCounter) {
    shownCash_ = Player::CashCounter;
    carriedText->text = std::to_string(shownCash_);
  }
}

void RunHud::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("playerManager", playerManager);
  v.Field("rivalsManager", rivalsManager);
  v.Field("group", group);
  v.Field("bar", bar);
  v.Field("barFill", barFill);
  v.Field("runnerMarker", runnerMarker);
  v.Field("rival1Marker", rival1Marker);
  v.Field("rival2Marker", rival2Marker);
  v.Field("carriedText", carriedText);
  v.Field("youMarker", youMarker);
  v.Field("runTime", runTime_);
  v.Field("running", running_);
}
