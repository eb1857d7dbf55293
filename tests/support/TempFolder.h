#pragma once
// A fresh, empty folder of one test's own under GoogleTest's temporary folder, removed with
// everything in it when the object goes. A fixture holds one as a member declared before
// whatever keeps files open in it (engine, preferences), so those close before it is removed.
//   testsupport::TempFolder temp_{"prefs"};
//   std::filesystem::path dir_ = temp_.Path();

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class TempFolder {
 public:
  // Named "<prefix>-XXXXXX", unique on the machine. Kept short: some tests see the path in
  // messages that cut long paths.
  explicit TempFolder(const std::string& prefix = "test") {
    std::string pattern = testing::TempDir() + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    // Tests that lock folders or files for writing leave them so; owner rights come back first.
    GrantOwner(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // A path inside the folder, as text: temp.File("prefs.db").
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  static void GrantOwner(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (!fs::is_directory(fs::symlink_status(folder, ignored))) return;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::directory_iterator(folder, ignored)) GrantOwner(entry.path());
  }

  std::filesystem::path path_;
};

}  // namespace testsupport
