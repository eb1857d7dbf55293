#include "engine/camera/CameraSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
bool Live(const Component* c) { return c && c->IsActiveAndEnabled(); }
}  // namespace

Camera* CameraSystem::PickMain(const std::vector<Camera*>& cameras) {
  Camera* lowest = nullptr;
  for (Camera* c : cameras) {
    if (!Live(c)) continue;
    if (c->GetObject().CompareTag("MainCamera")) return c;
    if (!lowest || c->depth < lowest->depth) lowest = c;
  }
  return lowest;
}

Camera* CameraSystem::PickCurrent(const std::vector<Camera*>& cameras) {
  Camera* best = nullptr;
  for (Camera* c : cameras) {
    if (Live(c) && (!best || c->depth >= best->depth)) best = c;
  }
  return best;
}

const std::vector<Camera*>& CameraSystem::LiveCameras() const {
  std::vector<Camera*>& out = live_;
  out.clear();
  for (const Ref<Camera>& r : cameras_) {
    if (Live(r.Get())) out.push_back(r.Get());
  }
  std::sort(out.begin(), out.end(),
            [](const Camera* a, const Camera* b) { return a->GetObject().Id() < b->GetObject().Id(); });
  return out;
}

Camera* CameraSystem::Main() const { return PickMain(LiveCameras()); }
Camera* CameraSystem::Current() const { return PickCurrent(LiveCameras()); }

CameraRig* CameraSystem::DrivingRig() const {
  // rigs_ is in the order the rigs went live, so a later one wins a tie.
  CameraRig* best = nullptr;
  for (const Ref<CameraRig>& r : rigs_) {
    CameraRig* rig = r.Get();
    if (Live(rig) && (!best || rig->priority >= best->priority)) best = rig;
  }
  return best;
}

// Both classes are final, so comparing the exact type finds them without a cast's search of
// the hierarchy: thousands of track components go live in a build.
void CameraSystem::OnComponentLive(Component& c) {
  const std::type_info& type = typeid(c);
  if (type == typeid(Camera)) cameras_.push_back(static_cast<Camera*>(&c));
  if (type == typeid(CameraRig)) rigs_.push_back(static_cast<CameraRig*>(&c));
}

void CameraSystem::OnComponentDead(Component& c) {
  std::erase_if(cameras_, [&](const Ref<Camera>& r) { return !r || r.Get() == &c; });
  std::erase_if(rigs_, [&](const Ref<CameraRig>& r) { return !r || r.Get() == &c; });
}

// Last before the late pass: the tweens have moved what they move, and the rig places the camera
// after the pass.
void CameraSystem::OnTweens(Engine&, float) { wakeups_.Check(); }

void CameraSystem::OnLateFrame(Engine&) {
  CameraRig* rig = DrivingRig();
  if (!rig) return;
  const Vec3 position = rig->PosePosition();
  const Quat rotation = rig->PoseRotation();
  if (rig->target) {
    rig->GetObject().SetPosition(position);
    rig->GetObject().SetRotation(rotation);
  }
  Camera* camera = Main();
  if (!camera) return;
  camera->GetObject().SetPosition(position);
  camera->GetObject().SetRotation(rotation);
  if (rig->fieldOfView > 0.0f) camera->fieldOfView = rig->FieldOfViewFor(camera->Aspect());
}

void CameraSystem::OnSceneUnload(Engine&) {
  cameras_.clear();
  rigs_.clear();
  wakeups_.Clear();
}

}  // namespace engine
