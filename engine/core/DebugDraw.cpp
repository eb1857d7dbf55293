#include "engine/core/DebugDraw.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Records.h"

namespace engine {

void DebugDraw::Log(const std::string& line) {
  log_.push_back(line);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
}

void DebugDraw::TrimLog() { KeepNewest(log_, droppedLog_); }

void DebugDraw::DrawLine(Vec3 from, Vec3 to, Color color, float duration, double now) {
  lines_.push_back({from, to, color, now + duration});
}

void DebugDraw::Expire(double now) {
  std::erase_if(lines_, [now](const DebugLine& l) { return l.expiresAt <= now; });
}

void DebugDraw::Clear() {
  log_.clear();
  lines_.clear();
}

}  // namespace engine
