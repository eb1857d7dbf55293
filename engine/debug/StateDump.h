#pragma once
// The game's inspector: a JSON picture of the whole running state, in a stable order so two
// dumps of a replayed run can be diffed.

#include <string>

namespace engine {

class Engine;

class StateDump {
 public:
  // The dump as JSON text (pretty-printed).
  static std::string ToJson(const Engine& engine);
  // Writes the dump to `path` (temporary file renamed over the target). Throws on failure.
  static void Write(const Engine& engine, const std::string& path);
};

}  // namespace engine
