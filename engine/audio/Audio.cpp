/*
 * Load runs a path's recipe on a cache miss and keeps the result in clips_, while PlayOneShot
 * records the play before handing it to the backend, if there is one. Clips and volume are held
 * here and not only in the device, which is how SetBackend can bring a new backend up to date at
 * any time.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Records.h"

namespace engine {

void Audio::OnFrameStart(Engine& engine) { frame_ = engine.FrameCount(); }

void Audio::OnSceneUnload(Engine&) { KeepNewest(plays_, droppedPlays_); }
namespace {

float ClampUnit(float value) {
  return value > 0.0f ? std::min(value, 1.0f) : 0.0f;  // also maps NaN to 0
}

}  // namespace

Audio::Audio() = default;
Audio::~Audio() = default;

void Audio::RegisterClip(const std::string& path, ClipRecipe recipe) {
  recipes_[path] = std::move(recipe);
  const auto cached = clips_.find(path);
  // Drops a cached miss, which Load would otherwise go on returning without looking at the new
  // recipe.
  if (cached != clips_.end() && !cached->second) clips_.erase(cached);
}

std::shared_ptr<const AudioClip> Audio::Load(const std::string& path) {
  const auto cached = clips_.find(path);
  if (cached != clips_.end()) return cached->second;
  // Misses are cached too, so a missing sound costs one lookup per load.
  const auto recipe = recipes_.find(path);
  std::shared_ptr<const AudioClip> clip;
  if (recipe != recipes_.end() && recipe->second) clip = recipe->second(path);
  clips_.emplace(path, clip);
  if (clip && backend_) backend_->Upload(*clip);
  return clip;
}

void Audio::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  if (!clip) return;
  const float clamped = ClampUnit(volume);
  plays_.push_back(PlayRecord{clip->path, clamped, volume_, frame_});
  // The listener volume is left out because the backend applies its master volume itself;
  // multiplying here would turn 0.5 into 0.25.
  if (backend_) backend_->PlayOneShot(*clip, clamped);
}

void Audio::SetVolume(float volume) {
  volume_ = ClampUnit(volume);
  if (backend_) backend_->SetMasterVolume(volume_);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = std::move(backend);
  if (!backend_) return;
  for (const auto& [path, clip] : clips_) {
    if (clip) backend_->Upload(*clip);
  }
  backend_->SetMasterVolume(volume_);
}

}  // namespace engine
