/*
 * Plays one click sound for the canvas's buttons. Start walks the object tree and adds a listener
 * to buttons without an EventTrigger; Update watches the start button instead and clicks when it
 * vanishes as a run starts.
 */
#include "game/presentation/ButtonClicks.h"

#include <functional>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/flow/PlayerManager.h"
#include "game/presentation/FeedbackSounds.h"

void ButtonClicks::Start() {
  if (engine::SceneObject* s = GetEngine().FindWithTag("source"))
    audiosource_ = s->GetComponent<engine::AudioSource>();
  if (auto* audio = GetEngine().GetSystem<engine::Audio>()) clip_ = audio->Load(FeedbackSounds::kClick);
  // Held in a named std::function so that the lambda can call itself for the children, including
  // those below a skipped button.
  std::function<void(engine::SceneObject&)> wire = [&](engine::SceneObject& o) {
    auto* button = o.GetComponent<engine::Button>();
    if (button && !o.GetComponent<engine::EventTrigger>()) {
      button->onClick.AddListener(*this, [this] { Click(); });
      ++wired_;
    }
    for (engine::SceneObject* child : o.Children()) wire(*child);
  };
  wire(GetObject());
  // Recorded now so that the first Update compares against a real state.
  startShown_ = startButton && startButton->GetObject().ActiveSelf();
}

void ButtonClicks::Update() {
  if (!startButton) return;
  const bool shown = startButton->GetObject().ActiveSelf();
  if (startShown_ && !shown && playerManager && playerManager->isStart) Click();
  startShown_ = shown;
}

void ButtonClicks::Click() {
  ++clicks_;
  if (audiosource_ && clip_) audiosource_->PlayOneShot(clip_, kVolume);
}

void ButtonClicks::Describe(engine::FieldVisitor& v) const {
  v.Field("startButton", startButton);
  v.Field("wired", wired_);
  v.Field("clicks", clicks_);
}
