#pragma once
// Facts about the running application: version, shipped data folder, user data folder.
// The app sets the folders once at start-up; everything else only reads them.

#include <string>

namespace engine {

class Application {
 public:
  // Version string from the build ("0.1.0").
  static const std::string& Version();
  // Folder of the read-only data shipped beside the binary (level files).
  static const std::string& BundledAssetsPath();
  static void SetBundledAssetsPath(std::string path);
  // Per-user writable folder (preferences, event log): "runner" in $XDG_DATA_HOME, else in
  // ~/.local/share with the home folder from $HOME, else from the user database. Never a shared
  // folder: throws std::runtime_error saying so when no home folder can be found.
  static const std::string& PersistentDataPath();
  // The same folder looked up afresh from the environment and the user database (PersistentDataPath
  // keeps the first answer).
  static std::string FindPersistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Folder holding the running executable, with no trailing slash.
  static std::string ExecutableFolder();
};

}  // namespace engine
