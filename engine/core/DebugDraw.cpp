/*
 * Records log lines and world lines that expire. While expiry times never go down along the list,
 * Expire only moves head_ past the dead ones; one line that expires before its predecessor forces
 * a full sweep. firstExpiry_ lets a frame with nothing due return at once.
 */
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
  if (head_ == lines_.size()) {
    ClearLines();
    firstExpiry_ = expiresAt;
  } else {
    if (expiresAt < firstExpiry_) firstExpiry_ = expiresAt;
    if (expiresAt < lines_.back().expiresAt) inExpiryOrder_ = false;
  }
  lines_.push_back({from, to, color, expiresAt});
}

void DebugDraw::Expire(double now) {
  if (head_ == lines_.size() || now < firstExpiry_) return;
  if (inExpiryOrder_) {
    while (head_ < lines_.size() && lines_[head_].expiresAt <= now) ++head_;
    if (head_ == lines_.size()) return ClearLines();
    // Erasing at half moves no more lines than it drops: of 10 lines, 4 expired only move head_,
    // and the fifth triggers the erase.
    if (2 * head_ >= lines_.size()) {
      lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    firstExpiry_ = lines_[head_].expiresAt;
    return;
  }
  lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
  std::erase_if(lines_, [now](const DebugLine& l) { return l.expiresAt <= now; });
  // The sweep works out both values again from the survivors, so the cheap path returns as soon as
  // they are in order.
  firstExpiry_ = std::numeric_limits<double>::infinity();
  inExpiryOrder_ = true;
  for (size_t i = 0; i < lines_.size(); ++i) {
    firstExpiry_ = std::min(firstExpiry_, lines_[i].expiresAt);
    if (i > 0 && lines_[i].expiresAt < lines_[i - 1].expiresAt) inExpiryOrder_ = false;
  }
}

void DebugDraw::ClearLines() {
  lines_.clear();
  head_ = 0;
  inExpiryOrder_ = true;
}

void DebugDraw::Clear() {
  log_.clear();
  ClearLines();
}

}  // namespace engine
