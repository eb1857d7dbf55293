#pragma once
// Pooled bursts of small shapes on the canvas: confetti for a first place, a sparkle for a
// purchase. Pieces fly out from a point, fall and fade, then wait hidden. They let fingers
// through.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/presentation/Jitter.h"

class UiBurst : public engine::Component {
  ENGINE_COMPONENT(UiBurst)
 public:
  float lifetime = 1.6f;
  float gravity = 1800.0f;  // reference units per second squared
  // The pieces: hidden canvas images, reused oldest first.
  std::vector<engine::Ref<engine::SceneObject>> pieces;

  UiBurst() { SetTicking(engine::TickUpdate); }

  // Sends `count` pieces out from the canvas point `from` at about `speed` units a second, upwards
  // first; with `colors` given, each piece takes one of them in turn.
  void Emit(engine::Vec2 from, int count, float speed, const std::vector<engine::Color>& colors = {});
  int Bursts() const { return bursts_; }
  int LivePieces() const { return live_; }

  void Update() override;
  void Describe(engine::FieldVisitor& v) const override;

 private:
  struct Piece {
    engine::Vec2 velocity{};
    float age = 0;
    float alpha = 1;
    bool live = false;
  };
  std::vector<Piece> state_;
  Jitter jitter_{0xc0ffu};
  size_t next_ = 0;
  int live_ = 0;
  int bursts_ = 0;
};
