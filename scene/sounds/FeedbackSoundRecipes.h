#pragma once
// The player feedback's sounds, synthesized like the game's own: a button click, a purchase
// chime, a "not enough" buzz, a first-place cheer, a vehicle-switch whoosh and the light music
// loop (paths in game/presentation/FeedbackSounds.h).

namespace engine {
class Audio;
}

namespace scene {

void RegisterFeedbackSounds(engine::Audio& audio);

}  // namespace scene
