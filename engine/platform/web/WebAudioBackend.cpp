#include "engine/platform/web/WebAudioBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The page keeps the context, the master gain and the buffers in Module.runnerAudio; buffer
// ids index its list (0 is never a buffer).
EM_JS(int, runner_audio_open, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var ctx;
  try {
    ctx = new Context();
  } catch (e) {
    return 0;
  }
  var master = ctx.createGain();
  master.connect(ctx.destination);
  var audio = {ctx : ctx, master : master, buffers : [null], playing : 0, paused : false};
  Module.runnerAudio = audio;
  // Browsers start audio only from a gesture; every first touch, click or key tries again.
  var resume = function() {
    if (!audio.paused && ctx.state != "running") ctx.resume();
  };
  [ "pointerdown", "touchstart", "touchend", "mousedown", "keydown" ].forEach(function(type) {
    document.addEventListener(type, resume, true);
  });
  return 1;
});

EM_JS(void, runner_audio_close, (), {
  var audio = Module.runnerAudio;
  if (!audio) return;
  audio.ctx.close();
  Module.runnerAudio = null;
});

EM_JS(int, runner_audio_upload, (const float* samples, int count, int rate), {
  var audio = Module.runnerAudio;
  if (!audio || count <= 0) return 0;
  var buffer;
  try {
    buffer = audio.ctx.createBuffer(1, count, rate);
  } catch (e) {
    return 0;  // a sample rate the browser does not take
  }
  buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  audio.buffers.push(buffer);
  return audio.buffers.length - 1;
});

EM_JS(void, runner_audio_drop, (int id), {
  var audio = Module.runnerAudio;
  if (audio && id > 0) audio.buffers[id] = null;
});

EM_JS(void, runner_audio_play, (int id, float volume, int voices), {
  var audio = Module.runnerAudio;
  if (!audio || !audio.buffers[id] || audio.playing >= voices) return;
  var source = audio.ctx.createBufferSource();
  source.buffer = audio.buffers[id];
  var gain = audio.ctx.createGain();
  gain.gain.value = volume;
  source.connect(gain);
  gain.connect(audio.master);
  audio.playing++;
  source.onended = function() {
    audio.playing--;
    gain.disconnect();
  };
  source.start();
});

EM_JS(void, runner_audio_master, (float volume), {
  if (Module.runnerAudio) Module.runnerAudio.master.gain.value = volume;
});

EM_JS(void, runner_audio_pause, (int paused), {
  var audio = Module.runnerAudio;
  if (!audio) return;
  audio.paused = !!paused;
  if (paused) {
    audio.ctx.suspend();
  } else {
    audio.ctx.resume();
  }
});

float Clamped(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

int UploadSamples(const AudioClip& clip) {
  if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
  return runner_audio_upload(clip.samples.data(), static_cast<int>(clip.samples.size()), clip.sampleRate);
}

}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::Open(std::string& error) {
  if (!runner_audio_open()) {
    error = "this browser has no Web Audio";
    return nullptr;
  }
  return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

WebAudioBackend::~WebAudioBackend() { runner_audio_close(); }

void WebAudioBackend::Upload(const AudioClip& clip) {
  if (clip.path.empty() || buffers_.count(clip.path)) return;
  if (int id = UploadSamples(clip)) buffers_.emplace(clip.path, id);
}

void WebAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
  if (clip.path.empty()) {
    // A clip with no name is made for one play; its buffer goes once the play has started.
    if (int id = UploadSamples(clip)) {
      runner_audio_play(id, Clamped(volume), kVoices);
      runner_audio_drop(id);
    }
    return;
  }
  Upload(clip);
  auto it = buffers_.find(clip.path);
  if (it != buffers_.end()) runner_audio_play(it->second, Clamped(volume), kVoices);
}

void WebAudioBackend::SetMasterVolume(float volume) { runner_audio_master(Clamped(volume)); }

void WebAudioBackend::Pause(bool paused) { runner_audio_pause(paused ? 1 : 0); }

}  // namespace engine
