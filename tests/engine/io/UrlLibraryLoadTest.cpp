// The URL transfer library is loaded by the first URL read, not at start-up.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/Files.h"

namespace fs = std::filesystem;

namespace {

bool CurlLoaded() {
  void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// In a fresh process (a death test re-runs the program), so no earlier test has read a URL.
TEST(UrlLibraryLoadDeathTest, TheLibraryIsLoadedByTheFirstUrlReadOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path file = fs::path(testing::TempDir()) / ("url_load_" + std::to_string(getpid()));
  std::ofstream(file) << "A";
  EXPECT_EXIT(
      {
        if (CurlLoaded()) std::_Exit(3);
        engine::Files::ReadText(file.string());  // a path, not a URL
        if (CurlLoaded()) std::_Exit(4);
        if (engine::Files::ReadText("file://" + file.string()) != "A") std::_Exit(5);
        std::_Exit(CurlLoaded() ? 0 : 6);
      },
      testing::ExitedWithCode(0), "");
  fs::remove(file);
}

}  // namespace
