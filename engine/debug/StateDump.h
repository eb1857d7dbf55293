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
  // Writes the dump to `path` atomically; the folder must exist. Throws on failure, leaving the
  // old file as it was and nothing else behind.
  static void Write(const Engine& engine, const std::string& path);
};

}  // namespace engine
