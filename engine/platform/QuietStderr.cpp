/*
 * Swaps the process-wide stderr descriptor for /dev/null during the object's lifetime.
 */
#include "engine/platform/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
  // Must precede the restore, or text buffered meanwhile would reach the real stderr.
  std::fflush(stderr);
  if (saved_ < 0) return;
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace engine
