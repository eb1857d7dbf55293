#pragma once
// The game's sounds, made by our own synthesis instead of shipped files.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// The clip for a resource path under "Sound/", or nullptr when no sound has that path.
// The same path always gives the same samples; every clip peaks at or below 1 and starts and
// ends at silence.
std::shared_ptr<const AudioClip> SynthesizeClip(const std::string& path);

}  // namespace engine
