#pragma once
// The game's shared statics (the counters and speed the state dump lists under their class
// names) back to the values the program starts with, so no test sees another's leftovers.
// Fixtures call it in SetUp, before their own settings, and in TearDown; for game, scene and
// app tests only (it names game classes).
//
// The start values are read from the statics themselves before any test runs, so they keep
// their one home in the definitions. MusicLoop's next play time needs no reset: it starts over
// at an engine's first scene load.

#include <cstdint>

#include "game/flow/PlayerManager.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Gate.h"
#include "game/racers/Player.h"

namespace testsupport {

struct GameStatics {
  float speed = PlayerManager::speed;
  int32_t cashCounter = Player::CashCounter;
  int32_t segmentCounter = Gate::SegmentCounter;
  int32_t totalMoney = ThrowShoot::TotalMoney;

  void Restore() const {
    PlayerManager::speed = speed;
    Player::CashCounter = cashCounter;
    Gate::SegmentCounter = segmentCounter;
    ThrowShoot::TotalMoney = totalMoney;
  }
};

// Taken in the test program's dynamic initialisation; the statics have constant initialisers,
// so they already hold their start values then, whatever the order of the program's files.
inline const GameStatics kStartStatics{};

inline void ResetGameStatics() { kStartStatics.Restore(); }

}  // namespace testsupport
