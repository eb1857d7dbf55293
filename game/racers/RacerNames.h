#pragma once
// The racers' object names: how every trigger tells the runner and the two rivals apart. The
// scene names the racers' objects with these; any other name is no racer.

#include <string>

struct RacerNames {
  static constexpr const char* kPlayer = "Player";
  static constexpr const char* kFirstRival = "Rivals1";
  static constexpr const char* kSecondRival = "Rivals2";

  static bool IsPlayer(const std::string& name) { return name == kPlayer; }
  static bool IsRival(const std::string& name) { return name == kFirstRival || name == kSecondRival; }
};
