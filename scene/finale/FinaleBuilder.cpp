#include "scene/finale/FinaleBuilder.h"

#include <memory>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/MultiFingerUpdate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/objects/Bullet.h"
#include "game/objects/CameraScope.h"
#include "game/objects/ThrowShoot.h"
#include "game/racers/Player.h"
#include "scene/finale/RangeBuilder.h"
#include "scene/finale/RangeLayout.h"
#include "scene/finale/ScopeMask.h"
#include "scene/finale/ScopeView.h"
#include "scene/racers/RacersBuilder.h"
#include "scene/track/SceneParts.h"
#include "scene/ui/UiBuilder.h"

namespace scene {

namespace {

using engine::Color;
using engine::Image;
using engine::ImageShape;
using engine::MeshShape;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr Color kBrass{0.95f, 0.72f, 0.25f, 1};
constexpr Color kHole{0.06f, 0.05f, 0.05f, 1};
constexpr Color kScorch{0.30f, 0.27f, 0.25f, 1};

// The finale's first view rides behind the runner as it walks to its spot and takes aim: the
// whole figure in the lower half of the screen, the range and the board above it.
const Vec3 kFinaleViewOffset{0, 2.9f, -6.0f};
const Vec3 kFinaleViewLook{0, 1.3f, 18.0f};
constexpr float kFinaleViewFieldOfView = 50.0f;
// Whatever the screen's shape, the runner and the reach of its weapon stay in view.
constexpr float kFinaleViewFitHalfWidth = 1.6f;

// The aim's reference view: the scope's screen point through it, low in the middle of the
// screen, is the centre the finger's angle is measured around, so a finger anywhere above it
// aims to its side. Never shown.
const Vec3 kAimViewPosition{0, 6.0f, range::kSpotZ - 6.0f};
const Vec3 kAimViewLookAt{0, -0.2f, range::kBoardZ};
constexpr float kAimViewFieldOfView = 55.0f;

// Through the scope before the aiming phase sets the zoom.
constexpr float kScopeFieldOfView = 30.0f;

// Overlay on the reference canvas: the scope's round window and the rings inside its edge.
const Vec2 kScreenCentre{540, 960};
constexpr float kWindowRadius = 500.0f;
constexpr Color kVignette{0.02f, 0.02f, 0.03f, 1.0f};
constexpr Color kReticle{0.03f, 0.03f, 0.04f, 0.9f};
constexpr Color kDot{0.95f, 0.12f, 0.10f, 1};
constexpr Color kScoreColor{1.0f, 0.80f, 0.12f, 1};
const Vec2 kScorePosition{540, 960 - kWindowRadius - 110};
const Color kRingColors[4] = {{1.0f, 0.82f, 0.18f, 0.95f},
                              {1.0f, 0.60f, 0.12f, 0.95f},
                              {0.96f, 0.30f, 0.16f, 0.95f},
                              {1.0f, 1.0f, 1.0f, 0.85f}};

engine::TemplateRef MakeBulletImpact() {
  auto t = std::make_shared<engine::Template>();
  t->name = "BulletImpact";
  t->build = [](SceneObject& root) {
    // The copy stands with no rotation, so the discs are turned inside it to face the shooter.
    SetLook(root, {MeshShape::Cylinder, {0.34f, 0.03f, 0.34f}, kHole, 0.1f, {90, 0, 0}, 14}).castShadow =
        false;
    AddPart(root, "Scorch", {MeshShape::Cylinder, {0.6f, 0.02f, 0.6f}, kScorch, 0.05f, {90, 0, 0}, 14},
            {0, 0, 0.02f})
        .GetComponent<engine::MeshRenderer>()
        ->castShadow = false;
  };
  return t;
}

// What the screen shows through the scope: the lens's view, held on the shot's aim after a hit.
void BuildScopeView(engine::Engine& engine, engine::Camera& lens, engine::FingerPitchYaw& pitchYaw,
                    engine::MultiFingerUpdate& multiFinger) {
  SceneObject& object = *engine.CreateObject("ScopeView");
  object.SetPosition(lens.GetObject().Position());
  auto* camera = object.AddComponent<engine::Camera>();
  camera->fieldOfView = lens.fieldOfView;
  camera->nearClip = lens.nearClip;
  camera->farClip = lens.farClip;
  camera->depth = lens.depth + 1;
  camera->SetEnabled(false);
  auto* view = object.AddComponent<ScopeView>();
  view->lens = &lens;
  view->pitchYaw = &pitchYaw;
  view->multiFinger = &multiFinger;
  view->view = camera;
}

SceneObject& BuildFinaleRig(engine::Engine& engine, SceneObject* runner) {
  SceneObject& rigObject = *engine.CreateObject("cinCamera2");
  auto* rig = rigObject.AddComponent<engine::CameraRig>();
  rig->target = runner;
  rig->offset = kFinaleViewOffset;
  rig->lookAtTarget = true;
  rig->lookOffset = kFinaleViewLook;
  rig->priority = 1;
  rig->fieldOfView = kFinaleViewFieldOfView;
  rig->fitHalfWidth = kFinaleViewFitHalfWidth;
  rig->fitDepth = engine::Vec3::Dot(engine::Vec3{} - kFinaleViewOffset,
                                    (kFinaleViewLook - kFinaleViewOffset).Normalized());
  rigObject.SetPosition(rig->PosePosition());
  rigObject.SetRotation(rig->PoseRotation());
  rigObject.SetActive(false);
  return rigObject;
}

engine::Camera& BuildAimView(engine::Engine& engine) {
  SceneObject& object = *engine.CreateObject("AimView");
  object.SetPosition(kAimViewPosition);
  object.SetRotation(engine::LookRotation(kAimViewLookAt - kAimViewPosition));
  auto* camera = object.AddComponent<engine::Camera>();
  camera->fieldOfView = kAimViewFieldOfView;
  camera->SetEnabled(false);
  return *camera;
}

Image& AddOverlayImage(engine::Engine& engine, SceneObject& parent, const std::string& name, Vec2 position,
                       Vec2 size, Color color, ImageShape shape) {
  SceneObject* o = engine.CreateObject(name, &parent);
  o->SetPosition({position.x, position.y, 0});
  o->AddComponent<engine::UiRect>(size);
  auto* image = o->AddComponent<Image>();
  image->color = color;
  image->shape = shape;
  image->raycastTarget = false;  // fingers pass through to the aim
  return *image;
}

// The scope overlay "quad": a dark vignette with a round window, the reticle and the four
// countdown rings. It has a canvas of its own drawn below the game's canvas, so the finale's
// labels and the level-end panel stay on top of it.
SceneObject& BuildOverlay(engine::Engine& engine, CameraScope& scope) {
  SceneObject& canvasObject = *engine.CreateObject("ScopeCanvas");
  canvasObject.AddComponent<engine::Canvas>()->sortOrder = -1;
  SceneObject& quad = *engine.CreateObject("quad", &canvasObject);
  quad.SetPosition({kScreenCentre.x, kScreenCentre.y, 0});
  quad.AddComponent<engine::UiRect>(Vec2{1080, 1920});

  Image& vignette = AddOverlayImage(engine, quad, "Vignette", kScreenCentre,
                                    {2 * kWindowRadius, 2 * kWindowRadius}, kVignette, ImageShape::Ring);
  auto* mask = vignette.GetObject().AddComponent<ScopeMask>();
  mask->image = &vignette;
  mask->windowRadius = kWindowRadius;
  mask->Fit();
  AddOverlayImage(engine, quad, "ReticleHorizontal", kScreenCentre, {2 * kWindowRadius, 5}, kReticle,
                  ImageShape::Rectangle);
  AddOverlayImage(engine, quad, "ReticleVertical", kScreenCentre, {5, 2 * kWindowRadius}, kReticle,
                  ImageShape::Rectangle);
  for (float offset : {-260.0f, 260.0f}) {
    AddOverlayImage(engine, quad, "ReticlePostH", {kScreenCentre.x + offset, kScreenCentre.y}, {220, 16},
                    kReticle, ImageShape::Rectangle);
    AddOverlayImage(engine, quad, "ReticlePostV", {kScreenCentre.x, kScreenCentre.y + offset}, {16, 220},
                    kReticle, ImageShape::Rectangle);
  }
  Image& centreRing =
      AddOverlayImage(engine, quad, "ReticleRing", kScreenCentre, {90, 90}, kReticle, ImageShape::Ring);
  centreRing.ringThickness = 0.12f;
  AddOverlayImage(engine, quad, "ReticleDot", kScreenCentre, {14, 14}, kDot, ImageShape::Circle);

  engine::Ref<Image>* rings[4] = {&scope.circle1, &scope.circle2, &scope.circle3, &scope.circle4};
  for (int i = 0; i < 4; ++i) {
    const float diameter = 2 * kWindowRadius - 18.0f - 30.0f * static_cast<float>(i);
    Image& ring = AddOverlayImage(engine, quad, "circle" + std::to_string(i + 1), kScreenCentre,
                                  {diameter, diameter}, kRingColors[i], ImageShape::Ring);
    ring.ringThickness = 16.0f / (diameter / 2);
    ring.fillMethod = engine::FillMethod::Radial;
    *rings[i] = &ring;
  }
  quad.SetActive(false);
  return quad;
}

// The shot's payout under the scope window, on the dark vignette; empty until the shot.
engine::Text& BuildScoreText(engine::Engine& engine, SceneObject& quad) {
  SceneObject* o = engine.CreateObject("ScoreText", &quad);
  o->SetPosition({kScorePosition.x, kScorePosition.y, 0});
  o->AddComponent<engine::UiRect>(Vec2{600, 150});
  auto* text = o->AddComponent<engine::Text>("");
  text->fontSize = 120;
  text->color = kScoreColor;
  return *text;
}

}  // namespace

void BuildFinale(engine::Engine& engine, const RacersScene& racers, const UiScene& /*ui*/) {
  BuildRange(engine);

  SceneObject& scope = *engine.CreateObject("Scope");
  scope.SetTag("ShootCamera");
  scope.SetPosition({0, range::kAimHeight, range::kScopeZ});
  auto* lens = scope.AddComponent<engine::Camera>();
  lens->fieldOfView = kScopeFieldOfView;
  lens->depth = 1;
  lens->nearClip = 0.3f;
  lens->farClip = 300.0f;
  lens->SetEnabled(false);
  auto* cameraScope = scope.AddComponent<CameraScope>();
  // The scope's own finger turn decides the aim: the look-around may not tilt it and stays
  // within the same limits.
  auto* pitchYaw = scope.AddComponent<engine::FingerPitchYaw>();
  pitchYaw->pitchMin = pitchYaw->pitchMax = 0.0f;
  pitchYaw->yawMin = -CameraScope::kMaxAngle;
  pitchYaw->yawMax = CameraScope::kMaxAngle;
  pitchYaw->SetEnabled(false);
  auto* multiFinger = scope.AddComponent<engine::MultiFingerUpdate>();
  multiFinger->SetEnabled(false);
  BuildScopeView(engine, *lens, *pitchYaw, *multiFinger);

  SceneObject& shootRay = *engine.CreateObject("ShootRay", &scope);
  auto* shot = shootRay.AddComponent<ThrowShoot>();
  shot->camera = lens;
  shot->BulletImpact = MakeBulletImpact();
  shot->hitPoint = {0, range::kAimHeight, range::kBoardZ - range::kBoardDepth / 2};
  shootRay.SetActive(false);

  SceneObject& bullet = *engine.CreateObject("Bullet", &scope);
  bullet.SetLocalPosition({0, -0.04f, 0.5f});
  SetLook(bullet, {MeshShape::Capsule, {0.07f, 0.24f, 0.07f}, kBrass, 0.9f, {90, 0, 0}, 10}).castShadow =
      false;
  bullet.AddComponent<Bullet>();
  bullet.SetActive(false);

  cameraScope->camera = &BuildAimView(engine);
  cameraScope->ShootRay = &shootRay;
  SceneObject& quad = BuildOverlay(engine, *cameraScope);
  cameraScope->quad = &quad;
  engine::Text& score = BuildScoreText(engine, quad);
  if (racers.player && !racers.player->ScoreText) racers.player->ScoreText = &score;
  cameraScope->cinCamera = racers.runCamera;
  cameraScope->cinCamera2 = &BuildFinaleRig(engine, racers.player ? &racers.player->GetObject() : nullptr);
  cameraScope->bullet = &bullet;
}

}  // namespace scene
