/*
 * Creates the children, mesh renderers and colliders that the track templates are composed of.
 * AddPart is a marker plus a look, and both collider builders pass through SetUp, so trigger and
 * ray flags are set in one place. The returned references let callers adjust or extend what was
 * just added.
 */
#include "scene/track/SceneParts.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace scene {

engine::SceneObject& AddMarker(engine::SceneObject& parent, const std::string& name,
                               engine::Vec3 localPosition) {
  engine::SceneObject* marker = parent.GetEngine().CreateObject(name, &parent);
  marker->SetLocalPosition(localPosition);
  return *marker;
}

// Adds a new renderer on each call, so call it once per object. The offset moves only the drawn
// shape; the object's own origin, which colliders and children are placed from, stays where it is.
engine::MeshRenderer& SetLook(engine::SceneObject& object, const MeshLook& look, engine::Vec3 offset) {
  auto* renderer = object.AddComponent<engine::MeshRenderer>();
  renderer->shape = look.shape;
  renderer->size = look.size;
  renderer->offset = offset;
  // Most parts are not turned: the identity, exactly what Euler gives for no turn, unworked.
  const bool turned = look.turn.x != 0 || look.turn.y != 0 || look.turn.z != 0;
  renderer->rotation = turned ? engine::Quat::Euler(look.turn) : engine::Quat::Identity();
  renderer->segments = look.segments;
  renderer->material.baseColor = look.color;
  renderer->material.shininess = look.shininess;
  return *renderer;
}

engine::SceneObject& AddPart(engine::SceneObject& parent, const std::string& name, const MeshLook& look,
                             engine::Vec3 localPosition) {
  engine::SceneObject& part = AddMarker(parent, name, localPosition);
  SetLook(part, look);
  return part;
}

namespace {

// Trigger and ray visibility are independent: the rock is a trigger that rays hit, while the money
// bundle's trigger ignores them.
void SetUp(engine::Collider& collider, engine::Vec3 center, Volume volume, Rays rays) {
  collider.center = center;
  collider.isTrigger = volume == Volume::Trigger;
  collider.includeInRaycasts = rays == Rays::Hit;
}

}  // namespace

// Each call adds another collider, so one object can carry a solid box and a trigger sphere side
// by side, as the money bundle does.
engine::BoxCollider& AddBox(engine::SceneObject& object, engine::Vec3 center, engine::Vec3 size,
                            Volume volume, Rays rays) {
  auto* box = object.AddComponent<engine::BoxCollider>();
  SetUp(*box, center, volume, rays);
  box->size = size;
  return *box;
}

engine::SphereCollider& AddSphere(engine::SceneObject& object, engine::Vec3 center, float radius,
                                  Volume volume, Rays rays) {
  auto* sphere = object.AddComponent<engine::SphereCollider>();
  SetUp(*sphere, center, volume, rays);
  sphere->radius = radius;
  return *sphere;
}

}  // namespace scene
