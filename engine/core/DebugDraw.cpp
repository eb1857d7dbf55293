#include "engine/core/DebugDraw.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Records.h"

namespace engine {

void DebugDraw::Log(const std::string& line) {
  log_.push_back(line);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
}

void DebugDraw::TrimLog() { KeepNewest(log_, droppedLog_); }

void DebugDraw::DrawLine(Vec3 from, Vec3 to, Color color, float duration, double now) {
  const double expiresAt = now + duration;
  if (lines_.empty() || expiresAt < firstExpiry_) firstExpiry_ = expiresAt;
  lines_.push_back({from, to, color, expiresAt});
}

void DebugDraw::Expire(double now) {
  if (lines_.empty() || now < firstExpiry_) return;
  std::erase_if(lines_, [now](const DebugLine& l) { return l.expiresAt <= now; });
  firstExpiry_ = std::numeric_limits<double>::infinity();
  for (const DebugLine& l : lines_) firstExpiry_ = std::min(firstExpiry_, l.expiresAt);
}

void DebugDraw::Clear() {
  log_.clear();
  lines_.clear();
}

}  // namespace engine
