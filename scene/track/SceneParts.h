#pragma once
// Small builders shared by the track's templates: markers, mesh parts and colliders.

#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/MeshRenderer.h"

namespace engine {
class SceneObject;
class BoxCollider;
class SphereCollider;
}  // namespace engine

namespace scene {

// A low-poly flat-shaded look: shape, extents and colour.
struct MeshLook {
  engine::MeshShape shape = engine::MeshShape::Box;
  engine::Vec3 size{1, 1, 1};
  engine::Color color{};
  float shininess = 0.1f;
  engine::Vec3 turn{};  // Euler degrees of the shape inside its object
  int segments = 12;
};

// An empty child at a local position: a marker the code reads positions from.
engine::SceneObject& AddMarker(engine::SceneObject& parent, const std::string& name,
                               engine::Vec3 localPosition);
// Gives an object its look, with the shape centred on `offset`.
engine::MeshRenderer& SetLook(engine::SceneObject& object, const MeshLook& look, engine::Vec3 offset = {});
// A child that only carries a look, at a local position.
engine::SceneObject& AddPart(engine::SceneObject& parent, const std::string& name, const MeshLook& look,
                             engine::Vec3 localPosition);

// Whether a collider is a trigger volume and whether default ray casts see it.
enum class Volume { Solid, Trigger };
enum class Rays { Hit, Ignore };

engine::BoxCollider& AddBox(engine::SceneObject& object, engine::Vec3 center, engine::Vec3 size,
                            Volume volume, Rays rays);
engine::SphereCollider& AddSphere(engine::SceneObject& object, engine::Vec3 center, float radius,
                                  Volume volume, Rays rays);

}  // namespace scene
