#include "engine/platform/web/WebAudioBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

namespace engine {

namespace {

// The page keeps the context, the master gain and the clips in Module.runnerAudio; clip ids
// index its lists (0 is never a clip). Browsers let a page's audio start only on a user
// activation, so the context is made on the first event that is one (a touch's end, a click,
// a key) and asked to resume on later ones after a pause; until then clips wait as samples
// and plays are dropped (and counted), with no warning from the browser.
EM_JS(int, runner_audio_open, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var audio = {ctx : null, master : null, clips : [null], buffers : [null], playing : 0, paused : false, volume : 1,
               droppedBeforeStart : 0};
  Module.runnerAudio = audio;
  audio.buffer = function(id) {
    if (!audio.ctx || !audio.clips[id]) return null;
    if (!audio.buffers[id]) {
      try {
        var clip = audio.clips[id];
        var buffer = audio.ctx.createBuffer(1, clip.samples.length, clip.rate);
        buffer.getChannelData(0).set(clip.samples);
        audio.buffers[id] = buffer;
      } catch (e) {
        audio.clips[id] = null;  // a sample rate the browser does not take
        return null;
      }
    }
    return audio.buffers[id];
  };
  var activate = function() {
    var activation = navigator.userActivation;
    if (activation && !activation.isActive) return;
    if (!audio.ctx) {
      try {
        audio.ctx = new Context();
      } catch (e) {
        return;
      }
      audio.master = audio.ctx.createGain();
      audio.master.gain.value = audio.volume;
      audio.master.connect(audio.ctx.destination);
    }
    if (!audio.paused && audio.ctx.state != "running") audio.ctx.resume();
  };
  audio.activate = activate;
  [ "touchend", "pointerup", "mousedown", "click", "keydown" ].forEach(function(type) {
    document.addEventListener(type, activate, true);
  });
  return 1;
});

EM_JS(void, runner_audio_close, (), {
  var audio = Module.runnerAudio;
  if (!audio) return;
  if (audio.ctx) audio.ctx.close();
  Module.runnerAudio = null;
});

EM_JS(int, runner_audio_upload, (const float* samples, int count, int rate), {
  var audio = Module.runnerAudio;
  if (!audio || count <= 0 || !(rate >= 3000 && rate <= 768000)) return 0;
  audio.clips.push({samples : HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate : rate});
  audio.buffers.push(null);
  return audio.clips.length - 1;
});

EM_JS(void, runner_audio_drop, (int id), {
  var audio = Module.runnerAudio;
  if (audio && id > 0) {
    audio.clips[id] = null;
    audio.buffers[id] = null;
  }
});

EM_JS(void, runner_audio_play, (int id, float volume, int voices), {
  var audio = Module.runnerAudio;
  if (!audio) return;
  if (!audio.ctx) {
    // Before the first user activation the browser would refuse the sound: counted, not played.
    audio.droppedBeforeStart++;
    return;
  }
  if (audio.playing >= voices) return;
  var buffer = audio.buffer(id);
  if (!buffer) return;
  var source = audio.ctx.createBufferSource();
  source.buffer = buffer;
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
  var audio = Module.runnerAudio;
  if (!audio) return;
  audio.volume = volume;
  if (audio.master) audio.master.gain.value = volume;
});

EM_JS(void, runner_audio_pause, (int paused), {
  var audio = Module.runnerAudio;
  if (!audio) return;
  audio.paused = !!paused;
  if (!audio.ctx) return;
  if (paused) {
    audio.ctx.suspend();
  } else {
    // Resuming without a user activation only draws the browser's warning; the next touch does it.
    var activation = navigator.userActivation;
    if (!activation || activation.hasBeenActive) audio.ctx.resume();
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
// clang-format on
