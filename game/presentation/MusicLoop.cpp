#include "game/presentation/MusicLoop.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/presentation/FeedbackSounds.h"

void MusicLoop::Start() {
  // The first scene of an engine starts the loop; later loads carry its beat on.
  if (GetEngine().SceneLoadCount() <= 1) nextAt_ = -1.0;
  if (engine::SceneObject* s = GetEngine().FindWithTag("source"))
    audiosource_ = s->GetComponent<engine::AudioSource>();
  if (auto* audio = GetEngine().GetSystem<engine::Audio>()) clip_ = audio->Load(FeedbackSounds::kMusic);
}

double MusicLoop::nextAt_ = -1.0;

void MusicLoop::Update() {
  const double now = GetEngine().TimeExact();
  const double length = FeedbackSounds::kMusicSeconds;
  // A beat from another engine (or none yet) starts the loop afresh.
  if (nextAt_ < 0 || nextAt_ > now + length) nextAt_ = now;
  if (now < nextAt_) return;
  nextAt_ = now - nextAt_ < length ? nextAt_ + length : now + length;
  ++loops_;
  if (audiosource_ && clip_) audiosource_->PlayOneShot(clip_, volume);
}

void MusicLoop::Describe(engine::FieldVisitor& v) const {
  v.Field("volume", volume);
  v.Field("loops", loops_);
}

void MusicLoop::DescribeStatics(engine::FieldVisitor& v) {
  v.Field("MusicLoop.nextAt", static_cast<float>(nextAt_));
}
