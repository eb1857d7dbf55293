#pragma once
// Records the file syncs and renames the test program makes (the calls still happen), so a test
// can show what reached the disk, and in which order.

#include <string>
#include <vector>

namespace synclog {

// Starts a fresh record: "fsync PATH", "fdatasync PATH", "rename FROM -> TO".
void Start();
// Stops recording and returns the calls made since Start.
std::vector<std::string> Stop();

}  // namespace synclog
