#pragma once
// Holds back what system libraries print to stderr while a device is probed (the sound library
// lists every card it cannot find, the display library every socket it cannot reach). The
// cause of a failure comes from SDL's own error text instead.

namespace engine {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace engine
