/*
 * Converts mono float clips to the device's format and plays them on a fixed set of mixing
 * channels. Open starts SDL audio, opens the device and passes the settings it reports to the
 * constructor, and Convert targets those. A clip with a path is converted once and shared through
 * chunks_; one without is converted at each play. Chunks live until the destructor, because
 * channels read from them while they sound.
 */
#include "engine/platform/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/QuietStderr.h"

namespace engine {

namespace {
// A NaN would pass straight through std::clamp, so non-finite volumes become silence first. With
// MIX_MAX_VOLUME at 128, a volume of 0.3 gives lround(38.4) = 38.
int MixVolume(float volume) {
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("no audio device: ") + Mix_GetError();
    // No object exists yet whose destructor would do this.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may run at other settings than those requested, so the conversion relies on the
  // reported ones.
  Mix_QuerySpec(&frequency, &format, &channels);
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(frequency, format, channels));
}

MixerAudioBackend::MixerAudioBackend(int frequency, unsigned short format, int channels)
    : frequency_(frequency), format_(format), channels_(channels) {}

MixerAudioBackend::~MixerAudioBackend() {
  // Playback stops before the chunks it reads are freed, and they go before the mixer closes.
  Mix_HaltChannel(-1);
  for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
  for (Mix_Chunk* c : unnamed_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::Convert(const AudioClip& clip) const {
  if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_),
                        frequency_) < 0) {
    return nullptr;
  }
  int bytes = static_cast<int>(clip.samples.size() * sizeof(float));
  cvt.len = bytes;
  // SDL converts in place, so the buffer needs room for the largest intermediate stage: 1000
  // samples are 4000 bytes, and a len_mult of 4 makes that 16000.
  cvt.buf = static_cast<Uint8*>(
      SDL_calloc(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)), 1));
  if (!cvt.buf) return nullptr;
  SDL_memcpy(cvt.buf, clip.samples.data(), static_cast<size_t>(bytes));
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  // Mix_QuickLoad_RAW does not own its buffer; a chunk marked allocated frees it with SDL_free.
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (!chunk) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  chunk->allocated = 1;
  chunk->abuf = cvt.buf;
  // SDL_ConvertAudio fills in len_cvt; when no conversion was needed it did not run, and the input
  // size holds.
  chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

void MixerAudioBackend::Upload(const AudioClip& clip) {
  if (clip.path.empty() || chunks_.count(clip.path)) return;
  if (Mix_Chunk* chunk = Convert(clip)) chunks_.emplace(clip.path, chunk);
}

void MixerAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = nullptr;
  if (clip.path.empty()) {
    chunk = Convert(clip);
    // The channel only borrows the chunk, so it is kept here for the destructor to free.
    if (chunk) unnamed_.push_back(chunk);
  } else {
    Upload(clip);
    // A failed conversion stores nothing, so the clip stays silent and the next play tries again.
    auto it = chunks_.find(clip.path);
    if (it != chunks_.end()) chunk = it->second;
  }
  if (!chunk) return;
  // The volume is set on a free channel before it starts, so no sample plays at the old one.
  // All channels busy: the sound is dropped rather than cutting one that plays.
  for (int channel = 0; channel < kChannels; ++channel) {
    if (Mix_Playing(channel)) continue;
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
    return;
  }
}

void MixerAudioBackend::SetMasterVolume(float volume) { Mix_MasterVolume(MixVolume(volume)); }

void MixerAudioBackend::Pause(bool paused) {
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

}  // namespace engine
