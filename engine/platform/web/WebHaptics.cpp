#include "engine/platform/web/WebHaptics.h"

#include <emscripten/emscripten.h>

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

namespace engine {

namespace {
EM_JS(int, runner_can_vibrate, (), { return typeof navigator != "undefined" && "vibrate" in navigator ? 1 : 0; });

EM_JS(void, runner_vibrate, (const int* pattern, int count), {
  if (typeof navigator == "undefined" || !("vibrate" in navigator)) return;
  // Refused before the page's first gesture, and that is fine: the pulse is just not felt.
  try {
    navigator.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)));
  } catch (e) {
  }
});
}  // namespace

std::vector<int> WebHaptics::PatternFor(HapticType type) {
  switch (type) {
    case HapticType::SoftImpact: return {10};
    case HapticType::MediumImpact: return {20};
    case HapticType::HeavyImpact: return {35};
    case HapticType::Success: return {15, 60, 25};
    case HapticType::Failure: return {40, 50, 40, 50, 40};
  }
  return {};
}

bool WebHaptics::Available() { return runner_can_vibrate() != 0; }

void WebHaptics::Play(HapticType type) {
  std::vector<int> pattern = PatternFor(type);
  if (!pattern.empty()) runner_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

}  // namespace engine
// clang-format on
