#pragma once
// The bullet of the finale's shot: when its object becomes active it flies to the shot's hit
// point and stays where it lands.

#include "engine/core/Component.h"

class Bullet : public engine::Component {
  ENGINE_COMPONENT(Bullet)
 public:
  static constexpr float kFlightTime = 0.25f;

  // Starts the flight to ThrowShoot's hitPoint.
  void Start() override;
};
