#pragma once
// A short synthesized blip registered for each given sound path, so tests below the scene layer
// (the engine's and the game's) can load and play sounds without the scene's recipes.

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Engine.h"

namespace testsupport {

// A 50 ms tone whose pitch tells the paths apart (each next path a semitone higher).
inline void RegisterTestSounds(engine::Audio& audio, std::initializer_list<std::string> paths) {
  float freq = 440.0f;
  for (const std::string& path : paths) {
    audio.RegisterClip(path, [freq](const std::string& p) {
      engine::ClipBuilder clip(0.05f);
      clip.Add(engine::Note{.length = 0.05f, .freq = freq});
      return clip.Finish(p, 0.5f);
    });
    freq *= 1.0594631f;
  }
}

// The same on the engine's attached audio service; does nothing when none is attached.
inline void RegisterTestSounds(engine::Engine& engine, std::initializer_list<std::string> paths) {
  if (auto* audio = engine.GetSystem<engine::Audio>()) RegisterTestSounds(*audio, paths);
}

}  // namespace testsupport
