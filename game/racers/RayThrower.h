#pragma once
// The rays' starting point of a rival: an origin and a satellite ahead of it on this object,
// so that turning this object swings the ray direction (origin towards satellite) about the
// origin. At yaw 0 the satellite lies ahead along world +z.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class RayThrower : public engine::Component {
  ENGINE_COMPONENT(RayThrower)
 public:
  // The point the rays start from.
  engine::SceneObject* Origin() const { return origin.Get(); }
  // A point ahead of the origin; the ray direction is from the origin towards it.
  engine::SceneObject* Satellite() const { return satellite.Get(); }

  // Scene set-up of the two points.
  void SetPoints(engine::SceneObject* originPoint, engine::SceneObject* satellitePoint) {
    origin = originPoint;
    satellite = satellitePoint;
  }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  engine::Ref<engine::SceneObject> origin;
  engine::Ref<engine::SceneObject> satellite;
};
