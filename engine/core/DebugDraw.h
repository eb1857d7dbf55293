#pragma once
// Debug log lines and debug lines in the world, recorded for tests, the dump and the renderer.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DebugLine {
  Vec3 from;
  Vec3 to;
  Color color;
  double expiresAt;  // engine time; a line of duration 0 lasts one frame
};

class DebugDraw {
 public:
  // Lines kept room for: a few seconds of sweeps' rays, so drawing them does not allocate.
  static constexpr size_t kReservedLines = 1024;
  DebugDraw() { lines_.reserve(kReservedLines); }

  void Log(const std::string& line);
  // The log, at most kKeptRecords lines past a scene load (see engine/core/Records.h), and how
  // many older lines were let go.
  const std::vector<std::string>& LogLines() const { return log_; }
  uint64_t DroppedLogLines() const { return droppedLog_; }
  // At a scene load: the newest lines stay.
  void TrimLog();
  void SetEcho(bool echo) { echo_ = echo; }

  void DrawLine(Vec3 from, Vec3 to, Color color, float duration, double now);
  void DrawRay(Vec3 origin, Vec3 direction, Color color, float duration, double now) {
    DrawLine(origin, origin + direction, color, duration, now);
  }
  // The lines not yet dropped, in the order they were drawn.
  std::span<const DebugLine> Lines() const { return {lines_.data() + head_, lines_.size() - head_}; }
  // Drops lines whose time has passed.
  void Expire(double now);
  void Clear();
  void ClearLines();

 private:
  std::vector<std::string> log_;
  uint64_t droppedLog_ = 0;
  // Lines before head_ are dropped; while every line was drawn to expire no earlier than the one
  // before it (the usual case: rays of one length of time), the expired ones are a run from
  // head_, and dropping them moves nothing until that run is half the list.
  std::vector<DebugLine> lines_;
  size_t head_ = 0;
  bool inExpiryOrder_ = true;
  // No line expires before this: a frame before it has nothing to drop.
  double firstExpiry_ = 0;
  bool echo_ = false;
};

}  // namespace engine
