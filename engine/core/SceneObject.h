#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
// Objects are created and destroyed only through the Engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/MoveObserver.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Engine;

class SceneObject : public Object {
 public:
  ~SceneObject() override;
  // Objects come from pooled blocks (BlockPool::TakeSized): a track makes and frees them by the
  // thousand.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  Engine& GetEngine() const { return *engine_; }
  // Creation sequence number, stable across replays; the dump's object id.
  uint64_t Id() const { return id_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Hidden means inactive. Awake/OnEnable/OnDisable run for the affected subtree.
  void SetActive(bool active);
  bool IsDestroying() const { return destroying_; }

  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* FindChild(const std::string& name) const;
  // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);

  // Transform, local.
  Vec3 LocalPosition() const {
    Settle();
    lookedAt_ = true;
    return localPosition_;
  }
  void SetLocalPosition(Vec3 p) {
    Settle();
    localPosition_ = p;
    Moved();
  }
  Quat LocalRotation() const {
    Settle();
    lookedAt_ = true;
    return localRotation_;
  }
  void SetLocalRotation(Quat q) {
    Settle();
    localRotation_ = q.Normalized();
    Moved();
  }
  Vec3 LocalEulerAngles() const { return LocalRotation().EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) {
    Settle();
    localRotation_ = Quat::Euler(degrees);
    Moved();
  }
  Vec3 LocalScale() const {
    Settle();
    lookedAt_ = true;
    return localScale_;
  }
  void SetLocalScale(Vec3 s) {
    Settle();
    localScale_ = s;
    Moved();
  }

  // Transform, world. The world placement is kept from the last time it was asked for and
  // worked out again only after this object or a parent moved: a move marks the object and
  // everything under it, so asking costs one test while nothing moved.
  struct WorldPlacement {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};  // LossyScale
    // Changes whenever the world placement may have changed: a new local position, rotation or
    // scale of this object or of a parent, or a new parent. The same number means the same
    // world placement, so a copy of it (a collider's) can skip objects that did not move.
    // Numbers come from one clock shared by all objects.
    uint64_t version = 0;
  };
  // Position, rotation, scale and version in one look-up. Inline while nothing moved: asked
  // for many times a frame.
  const WorldPlacement& World() const {
    Settle();
    lookedAt_ = true;
    return worldStale_ ? Placement() : world_;
  }
  // The world placement (version 0) this object would have after SetRotation(world), worked out
  // exactly as World() would, without turning it.
  WorldPlacement PlacementTurnedTo(Quat world) const;
  // What PlacementTurnedTo works from, read once for many turns: the parent's world rotation,
  // and where this object lies and how it is scaled in the world whatever its turn. Settles and
  // reads as PlacementTurnedTo does.
  struct TurnBase {
    bool parented = false;
    Quat parentRotation{};
    Vec3 position{};
    Vec3 scale{1, 1, 1};
  };
  TurnBase TurningBase() const;
  // PlacementTurnedTo(world), to the bit, from a base read since nothing above moved.
  static WorldPlacement TurnedIn(const TurnBase& base, Quat world) {
    const Quat local = (base.parented ? base.parentRotation.Inverse() * world : world).Normalized();
    return {base.position, base.parented ? base.parentRotation * local : local, base.scale, 0};
  }
  // Where a child at `local` lies in a placement: its world position as World() works it out.
  static Vec3 PointIn(const WorldPlacement& w, Vec3 local) {
    return w.position + w.rotation * Vec3::Scale(w.scale, local);
  }
  Vec3 Position() const { return World().position; }
  // Position().z, without settling what a paused loop of its own owes it (a bob or a spin,
  // which never moves its z): for looking along the track without waking everything on it.
  float WorldZ() const;
  // The world placement as the transforms stand, without settling anything owed and without
  // counting as a look (LookedAtSinceMoved), so a loop nobody else looks at still pauses. It may
  // lag what paused loops owe: this object's own height, side position or turn (never its z),
  // and whatever a paused turn above it owes.
  const WorldPlacement& UnsettledWorld() const { return Placement(); }
  void SetPosition(Vec3 world);
  Quat Rotation() const { return World().rotation; }
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // Product of the scales up the hierarchy (no skew).
  Vec3 LossyScale() const { return World().scale; }
  uint64_t WorldVersion() const { return World().version; }
  // Told when this object's world placement goes stale (one observer; null for none).
  void SetMoveObserver(MoveObserver* observer) { moveObserver_ = observer; }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
  // Whether its transform was read (World() and what uses it, or a local getter) since it was
  // last written: a loop whose target nothing read since its own last write may pause.
  bool LookedAtSinceMoved() const { return lookedAt_; }

  // Owed transforms (see TransformDebts): marks this object's transform as owed by the engine's
  // TransformDebts, which gets `tag` back when the debt is settled. Everything under it counts
  // as owed too until it is read.
  void Owe(uint32_t tag);
  bool Owes() const { return (owed_ & kOwes) != 0; }
  // Brings an owed transform up to date now; every read and write of the transform does it first.
  void Settle() const {
    if (owed_) SettleOwed();
  }
  // Animations of the tween system that target this object, counted by that system (a loop is
  // paused only while it is the object's only one).
  uint32_t Animations() const { return animations_; }
  void CountAnimation(int delta) {
    animations_ = static_cast<uint32_t>(static_cast<int>(animations_) + delta);
  }

  // Components. AddComponent runs Awake at once when the object is active (deferred to the
  // end of a template build or scene load).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Calls f(T*) for each component of type T, in order, without making a list; f returns true
  // to stop. True when f stopped it.
  template <class T, class F>
  bool AnyComponent(F&& f) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Engine;
  friend class ObjectList;
  SceneObject(Engine& engine, uint64_t id, std::string name);
  Component* AttachComponent(std::unique_ptr<Component> component);

  // A local change marks this object's world placement, and those of everything under it, to be
  // worked out again. Marked objects only ever have marked objects under them, so the marking
  // stops where it finds one.
  void Moved() {
    lookedAt_ = false;
    if (!worldStale_) MarkStale();
  }
  void MarkStale();
  static inline uint64_t transformClock_ = 0;
  void SettleOwed() const;
  // Settles what those above owe (this object's own debt stays).
  void SettleAbove() const;
  // World() without settling: worked out from the transform as it stands.
  const WorldPlacement& Placement() const;
  void MarkAboveOwes();
  // Room the lists of components and children get with their first entry: the heap's smallest
  // block holds three, so a second or third costs no new block.
  static constexpr size_t kFirstRoom = 3;
  static constexpr uint8_t kOwes = 1;       // this object's own writes are owed
  static constexpr uint8_t kAboveOwes = 2;  // an object above it may owe

  Engine* engine_;
  uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool freed_ = false;    // hooks done; deleted by the engine's next sweep
  size_t listIndex_ = 0;  // where the engine's ObjectList holds it
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable bool worldStale_ = true;
  mutable bool lookedAt_ = false;
  mutable uint8_t owed_ = 0;
  uint32_t owedTag_ = 0;
  uint32_t animations_ = 0;
  mutable WorldPlacement world_;
  MoveObserver* moveObserver_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T, class F>
bool SceneObject::AnyComponent(F&& f) const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      if (f(t)) return true;
    }
  }
  return false;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (SceneObject* child : children_) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

}  // namespace engine
