/*
 * Spins a medal until a racer touches it, then credits that racer and destroys the medal. Start
 * finds the player, the managers and the sound that a pickup needs. The racer's name decides the
 * path: the player's pickup plays the sound and haptic, raises its counter and refreshes the
 * canvas text, while a rival's only raises that rival's counter.
 */
#include "game/objects/Medal.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/flow/CanvasManager.h"
#include "game/racers/Player.h"
#include "game/racers/RacerNames.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"

void Medal::Start() {
  engine::Engine& e = GetEngine();
  rivalsManager = e.FindObjectOfType<RivalsManager>();
  if (engine::SceneObject* source = e.FindWithTag("source"))
    audiosource = source->GetComponent<engine::AudioSource>();
  if (engine::Audio* audio = e.GetSystem<engine::Audio>()) audioClip = audio->Load(kSoundPath);
  player = e.FindObjectOfType<Player>();
  canvasManager = e.FindObjectOfType<CanvasManager>();
  // Endless half turns, each restarting from the rotation the medal had when the spin began.
  engine::Tweens::Of(e)
      .Rotate(&GetObject(), {0, kSpinYaw, 0}, kSpinTime, engine::RotateMode::Shortest)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
}

void Medal::OnTriggerEnter(engine::Collider& other) {
  const std::string& name = other.GetObject().Name();
  if (RacerNames::IsPlayer(name)) {
    // With no player found, the medal stays in place and nothing is played or counted.
    if (!player) return;
    if (audiosource) audiosource->PlayOneShot(audioClip, kVolume);
    if (engine::Haptics* haptics = GetEngine().GetSystem<engine::Haptics>())
      haptics->Pulse(engine::HapticType::Success);
    ++player->MedalCounter;
    // The counter is raised first so the text shows the new total: a fifth medal writes "5".
    if (canvasManager && canvasManager->MedalCounterText) {
      canvasManager->MedalCounterText->text = std::to_string(player->MedalCounter);
    }
    GetEngine().Destroy(&GetObject());
  } else if (RacerNames::IsRival(name)) {
    Rivals* rival = nullptr;
    if (rivalsManager)
      rival =
          (name == RacerNames::kFirstRival ? rivalsManager->firstRivals : rivalsManager->secondRivals).Get();
    // The name kFirstRival picks firstRivals and any other rival name picks secondRivals; when
    // that handle is unset, the medal stays for another racer.
    if (!rival) return;
    ++rival->MedalCounter;
    GetEngine().Destroy(&GetObject());
  }
}

void Medal::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("canvasManager", canvasManager);
  v.Field("audiosource", audiosource);
  v.Field("audioClip", audioClip ? audioClip->path : std::string());
  v.Field("rivalsManager", rivalsManager);
}
