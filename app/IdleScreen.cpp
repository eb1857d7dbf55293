/*
 * Decides whether the game is only waiting for a touch, from the fingers down, the run's start
 * flag and the level-end panel.
 */
#include "app/IdleScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"

bool IdleScreen::Showing() {
  if (const auto* input = engine_.GetSystem<engine::Input>(); input && !input->Fingers().empty())
    return false;
  // Looked up once a scene, not every frame.
  if (engine_.SceneLoadCount() != loads_ || !canvas_ || !playerManager_) {
    loads_ = engine_.SceneLoadCount();
    canvas_ = engine_.FindObjectOfType<CanvasManager>();
    playerManager_ = engine_.FindObjectOfType<PlayerManager>();
    // Until both objects are found the answer is false, and the next call searches again.
    if (!canvas_ || !playerManager_) return false;
  }
  if (!playerManager_->isStart) return true;
  const engine::SceneObject* panel = canvas_->LevelEndPanel.Get();
  return panel && panel->ActiveInHierarchy();
}
