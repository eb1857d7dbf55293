#pragma once
// The run's own read-outs, shown from the run start until the runner reaches the finish: a
// progress bar to the finish with a marker for each of the three racers, the money the runner
// carries now, and for the first seconds a "YOU" marker over the runner.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class Image;
class UiRect;
}  // namespace engine

class LevelEnd;
class Player;
class PlayerManager;
class RivalsManager;

class RunHud : public engine::Component {
  ENGINE_COMPONENT(RunHud)
 public:
  static constexpr float kYouSeconds = 3.0f;
  // The marker stands this high over the runner's feet.
  static constexpr float kYouHeight = 3.2f;

  engine::Ref<Player> player;
  engine::Ref<PlayerManager> playerManager;
  engine::Ref<RivalsManager> rivalsManager;
  // Shown while the run lasts: the bar and the carried count.
  engine::Ref<engine::SceneObject> group;
  // The bar's track; markers slide along its width.
  engine::Ref<engine::SceneObject> bar;
  engine::Ref<engine::Image> barFill;
  engine::Ref<engine::SceneObject> runnerMarker;
  engine::Ref<engine::SceneObject> rival1Marker;
  engine::Ref<engine::SceneObject> rival2Marker;
  engine::Ref<engine::Text> carriedText;
  engine::Ref<engine::SceneObject> youMarker;

  RunHud() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  // 0 at the start line, 1 at the finish, for a world z.
  float Progress(float z) const;

  void Describe(engine::FieldVisitor& v) const override;

 private:
  void PlaceMarker(engine::SceneObject* marker, float z, engine::Ref<engine::UiRect>& markerRect) const;
  void PlaceYou();
  // The object's first UiRect, as GetComponent finds it, kept while it stays the object's.
  static const engine::UiRect* RectOf(const engine::SceneObject& object, engine::Ref<engine::UiRect>& kept);

  mutable engine::Ref<engine::UiRect> barRect_;
  engine::Ref<engine::UiRect> runnerRect_, rival1Rect_, rival2Rect_;

  engine::Ref<LevelEnd> finish_;
  float startZ_ = 0;
  float runTime_ = 0;
  int shownCash_ = -1;
  bool running_ = false;
};
