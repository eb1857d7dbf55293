#pragma once
// The audio service: loads sounds by resource path, plays one-shots and holds the global
// listener volume. Without a backend (headless) it only keeps the record of plays. It knows no
// sound of its own: the content registers a recipe for each path it ships (see ClipSynth).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EngineSystem.h"

namespace engine {

// One call to PlayOneShot, as tests and state dumps see it.
struct PlayRecord {
  std::string path;
  float volume = 1.0f;          // the one-shot's own volume, 0..1
  float listenerVolume = 1.0f;  // the global volume at the time of the call
  int frame = 0;
};

// Makes the clip of a resource path; the clip carries that path.
using ClipRecipe = std::function<std::shared_ptr<const AudioClip>(const std::string& path)>;

class Audio : public EngineSystem {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Registers how the sound at `path` is made; the recipe runs on the path's first Load. A later
  // registration replaces the recipe; a clip already made by the old one stays in use, while a
  // path that was loaded as missing gets its clip at the next Load.
  void RegisterClip(const std::string& path, ClipRecipe recipe);
  bool HasClip(const std::string& path) const { return recipes_.count(path) != 0; }

  // The clip at the path, made once and shared by every caller; nullptr when no recipe is
  // registered for it (or the recipe made none).
  std::shared_ptr<const AudioClip> Load(const std::string& path);
  // Plays the clip once at the volume (clamped to 0..1). A null clip does nothing. A play while
  // the listener volume is 0 is still recorded and handed to the backend, which stays silent.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume = 1.0f);

  // Global listener volume, clamped to 0..1 (NaN reads as 0); forwarded to the backend.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

  // Replaces the device; the new one gets every clip loaded so far and the current volume.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* Backend() const { return backend_.get(); }

  // The plays, at most kKeptRecords past a scene load (see engine/core/Records.h), and how
  // many older ones were let go.
  const std::vector<PlayRecord>& Plays() const { return plays_; }
  uint64_t DroppedPlays() const { return droppedPlays_; }
  void ClearPlays() { plays_.clear(); }
  // The engine sets the current frame number so plays carry it.
  void SetFrame(int frame) { frame_ = frame; }
  void OnFrameStart(Engine& engine) override;
  void OnSceneUnload(Engine& engine) override;
  int Frame() const { return frame_; }

 private:
  std::unordered_map<std::string, ClipRecipe> recipes_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<PlayRecord> plays_;
  uint64_t droppedPlays_ = 0;
  float volume_ = 1.0f;
  int frame_ = 0;
};

}  // namespace engine
