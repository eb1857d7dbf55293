#pragma once
// Where the preferences store lives and how a new one comes to be (internal to engine/io): the
// file's folder is made, and a new store is set up under a name of its own and linked into place
// whole, so no process, even one killed half-way, leaves a half-made database behind.

#include <filesystem>
#include <string>

namespace engine::prefsdb {

class StoreMaker {
 public:
  // Makes sure the file's folder exists and that the path can hold a database file; the
  // absolute path.
  static std::string PrepareLocation(const std::string& path);
  // Removes what makers killed while making a store for `target` left beside it.
  static void SweepLeftovers(const std::filesystem::path& target);
  // Makes a new store at `location` whole or not at all; errors name `path`.
  static void MakeStore(const std::string& location, const std::string& path);
};

}  // namespace engine::prefsdb
