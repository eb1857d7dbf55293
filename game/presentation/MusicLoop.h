#pragma once
// A light music loop of our own synthesis under the whole game: the clip is played again each
// time it ends. It plays on the shared source, so the sound switch (the listener volume)
// silences it with everything else. The loop's beat is kept across level loads, so a new level
// carries the music on instead of starting a second copy over the first.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}  // namespace engine

class MusicLoop : public engine::Component {
  ENGINE_COMPONENT(MusicLoop)
 public:
  float volume = 0.25f;

  MusicLoop() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  int Loops() const { return loops_; }

  void Describe(engine::FieldVisitor& v) const override;
  // "MusicLoop.nextAt".
  static void DescribeStatics(engine::FieldVisitor& v);

 private:
  engine::Ref<engine::AudioSource> audiosource_;
  std::shared_ptr<const engine::AudioClip> clip_;
  int loops_ = 0;
  // Engine time of the next play, shared by the scene loads of one engine run.
  static double nextAt_;
};
