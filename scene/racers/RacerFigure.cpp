/*
 * Builds a racer as a tree of joints with coloured shapes hung on them, then hands the moving
 * joints to a RacerPose on the racer itself. The body holds the hips, the hips hold the torso and
 * legs, and the torso holds the head and arms, so turning one joint carries whatever hangs from
 * it. The racer needs its Animator before this runs, as the pose looks it up at the end.
 */
#include "scene/racers/RacerFigure.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "scene/racers/RacerPose.h"
#include "scene/track/SceneParts.h"

namespace scene {

namespace {

using engine::MeshShape;

const engine::Color kShoe{0.12f, 0.12f, 0.14f, 1};

engine::SceneObject& Joint(engine::SceneObject& parent, const char* name, engine::Vec3 at) {
  return AddMarker(parent, name, at);
}

// A limb hanging from its joint: the shape runs from the joint down to `length`.
void Limb(engine::SceneObject& joint, float length, float thickness, engine::Color color, engine::Color end) {
  // The shape's centre sits half a length below the joint, so turning the joint swings the limb
  // about its upper end: an arm of 0.62 is centred at -0.31.
  SetLook(joint, {MeshShape::Capsule, {thickness, length, thickness}, color, 0.15f, {}, 8},
          {0, -length / 2, 0});
  AddPart(joint, "End",
          {MeshShape::Sphere, {thickness * 1.15f, thickness * 1.1f, thickness * 1.4f}, end, 0.2f, {}, 8},
          {0, -length + 0.02f, thickness * 0.2f});
}

}  // namespace

Figure BuildFigure(engine::SceneObject& racer, const RacerColors& colors) {
  Figure f;
  f.body = &AddMarker(racer, "Figure", {});
  f.hips = &Joint(*f.body, "Hips", {0, kHipHeight, 0});
  SetLook(*f.hips, {MeshShape::Box, {0.44f, 0.22f, 0.26f}, colors.trousers, 0.1f});

  f.torso = &Joint(*f.hips, "Torso", {0, 0.08f, 0});
  SetLook(*f.torso, {MeshShape::Box, {0.5f, 0.58f, 0.28f}, colors.shirt, 0.15f}, {0, 0.32f, 0});
  AddPart(*f.torso, "Neck", {MeshShape::Cylinder, {0.14f, 0.12f, 0.14f}, colors.skin, 0.1f, {}, 8},
          {0, 0.64f, 0});
  // The height constant counts from the hips, but the torso joint already sits 0.08 above them:
  // 0.82 becomes 0.74 here.
  f.head = &Joint(*f.torso, "Head", {0, kHeadHeight - 0.08f, 0});
  SetLook(*f.head, {MeshShape::Sphere, {0.32f, 0.36f, 0.32f}, colors.skin, 0.15f, {}, 10});
  AddPart(*f.head, "Hair", {MeshShape::Sphere, {0.34f, 0.2f, 0.34f}, colors.hair, 0.1f, {}, 10},
          {0, 0.1f, -0.02f});
  AddPart(*f.head, "Nose", {MeshShape::Box, {0.05f, 0.07f, 0.06f}, colors.skin, 0.1f}, {0, -0.02f, 0.17f});

  f.armL = &Joint(*f.torso, "ArmLeft", {-0.31f, kShoulderHeight - 0.08f, 0});
  f.armR = &Joint(*f.torso, "ArmRight", {0.31f, kShoulderHeight - 0.08f, 0});
  Limb(*f.armL, kArmLength, 0.13f, colors.shirt, colors.skin);
  Limb(*f.armR, kArmLength, 0.13f, colors.shirt, colors.skin);

  f.legL = &Joint(*f.hips, "LegLeft", {-0.12f, -0.05f, 0});
  f.legR = &Joint(*f.hips, "LegRight", {0.12f, -0.05f, 0});
  // The leg joint is at 0.95 - 0.05 = 0.90 and the leg is 0.85 long, which ends it 0.05 above the
  // feet.
  Limb(*f.legL, kHipHeight - 0.1f, 0.17f, colors.trousers, kShoe);
  Limb(*f.legR, kHipHeight - 0.1f, 0.17f, colors.trousers, kShoe);

  auto* pose = racer.AddComponent<RacerPose>();
  pose->animator = racer.GetComponent<engine::Animator>();
  pose->body = f.body;
  pose->hips = f.hips;
  pose->torso = f.torso;
  pose->armL = f.armL;
  pose->armR = f.armR;
  pose->legL = f.legL;
  pose->legR = f.legR;
  // Has to match the height given to the hips joint above, because the pose sets that height anew
  // from this value.
  pose->hipHeight = kHipHeight;
  f.pose = pose;
  return f;
}

}  // namespace scene
