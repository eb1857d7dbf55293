#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/TransformDebts.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, uint64_t id, std::string name)
    : engine_(&engine), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void* SceneObject::operator new(std::size_t size) { return BlockPool::TakeSized(size); }

void SceneObject::operator delete(void* block, std::size_t size) { BlockPool::GiveSized(block, size); }

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = ActiveInHierarchy();
  activeSelf_ = active;
  bool now = ActiveInHierarchy();
  if (!was && now) engine_->ActivateSubtree(*this);
  if (was && !now) engine_->DeactivateSubtree(*this);
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (SceneObject* c : children_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  Settle();
  if (parent) parent->Settle();
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  bool was = ActiveInHierarchy();
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Moved();
  if (parent_ && parent_->owed_) MarkAboveOwes();
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    Moved();
  }
  if (parent_ && parent_->destroying_ && !destroying_) engine_->Destroy(this);
  bool now = ActiveInHierarchy();
  if (!was && now) engine_->ActivateSubtree(*this);
  if (was && !now) engine_->DeactivateSubtree(*this);
}

void SceneObject::MarkStale() {
  worldStale_ = true;
  if (moveObserver_) moveObserver_->OnMoved(*this);
  for (SceneObject* child : children_) {
    if (!child->worldStale_) child->MarkStale();
  }
}

void SceneObject::Owe(uint32_t tag) {
  owed_ |= kOwes;
  owedTag_ = tag;
  for (SceneObject* child : children_) child->MarkAboveOwes();
}

// Marked objects only ever have marked objects under them (a read clears one object, never
// those under it), so the marking stops where it finds one.
void SceneObject::MarkAboveOwes() {
  if (owed_ & kAboveOwes) return;
  owed_ |= kAboveOwes;
  for (SceneObject* child : children_) child->MarkAboveOwes();
}

void SceneObject::SettleAbove() const {
  owed_ &= static_cast<uint8_t>(~kAboveOwes);
  if (parent_) parent_->Settle();
}

// Those above first: what they owe moves this object too. The flags are cleared before the
// writes, which come back through the setters.
void SceneObject::SettleOwed() const {
  if (owed_ & kAboveOwes) SettleAbove();
  if (owed_ & kOwes) {
    owed_ &= static_cast<uint8_t>(~kOwes);
    if (TransformDebts* debts = engine_->debts_) debts->Settle(const_cast<SceneObject&>(*this), owedTag_);
  }
}

// Only this object's own loop may be owed here (anything owed above it moves it and is settled):
// such loops never move its z, so the placement from where it was paused has the z it has now.
float SceneObject::WorldZ() const {
  if (owed_ & kAboveOwes) SettleAbove();
  return Placement().position.z;
}

// Working an object's placement out works out its parents' first, so an object that is not
// marked never has a marked parent.
const SceneObject::WorldPlacement& SceneObject::Placement() const {
  if (!worldStale_) return world_;
  if (!parent_) {
    world_ = {localPosition_, localRotation_, localScale_, ++transformClock_};
  } else {
    // World() has settled what those above owe already; an unsettled read leaves it.
    const WorldPlacement& p = parent_->Placement();
    world_.position = PointIn(p, localPosition_);
    world_.rotation = p.rotation * localRotation_;
    world_.scale = Vec3::Scale(p.scale, localScale_);
    world_.version = ++transformClock_;
  }
  worldStale_ = false;
  return world_;
}

void SceneObject::SetRotation(Quat world) {
  Settle();
  localRotation_ = (parent_ ? parent_->Rotation().Inverse() * world : world).Normalized();
  Moved();
}

SceneObject::WorldPlacement SceneObject::PlacementTurnedTo(Quat world) const {
  Settle();
  // The local rotation SetRotation would store, then World()'s composition with it.
  const Quat local = (parent_ ? parent_->Rotation().Inverse() * world : world).Normalized();
  if (!parent_) return {localPosition_, local, localScale_, 0};
  const WorldPlacement& p = parent_->World();
  return {PointIn(p, localPosition_), p.rotation * local, Vec3::Scale(p.scale, localScale_), 0};
}

SceneObject::TurnBase SceneObject::TurningBase() const {
  Settle();
  if (!parent_) return {false, {}, localPosition_, localScale_};
  const WorldPlacement& p = parent_->World();
  return {true, p.rotation, PointIn(p, localPosition_), Vec3::Scale(p.scale, localScale_)};
}

Vec3 SceneObject::TransformPoint(Vec3 local) const { return PointIn(World(), local); }

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  const WorldPlacement& w = World();
  Vec3 v = w.rotation.Inverse() * (world - w.position);
  Vec3 s = w.scale;
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

namespace {
// A placement at the origin (+0), unturned (+0 axis parts) and unscaled.
bool Plain(const SceneObject::WorldPlacement& w) {
  return SameBits(w.position, Vec3{}) && SameBits(w.rotation, Quat{}) && SameBits(w.scale, Vec3{1, 1, 1});
}

// Finite and not zero: such a part goes through a plain placement's inverse unchanged, bit for bit
// (the turn adds only zeros to it; a zero could come out with the other sign, an infinity as NaN).
bool Ordinary(float v) { return std::fabs(v) > 0.0f && std::fabs(v) <= std::numeric_limits<float>::max(); }
}  // namespace

void SceneObject::SetPosition(Vec3 world) {
  Settle();
  if (!parent_) {
    localPosition_ = world;
  } else if (Ordinary(world.x) && Ordinary(world.y) && Ordinary(world.z) && Plain(parent_->World())) {
    localPosition_ = world;  // what InverseTransformPoint gives here, without its arithmetic
  } else {
    localPosition_ = parent_->InverseTransformPoint(world);
  }
  Moved();
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object_ = this;
  if (components_.empty()) components_.reserve(kFirstRoom);
  components_.push_back(std::move(component));
  engine_->AttachComponent(*raw);
  return raw;
}

}  // namespace engine
