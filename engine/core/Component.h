#pragma once
// Base of every behaviour attached to a scene object.
//
// Hooks, in the order the engine calls them (all on the main thread):
//   Awake()          once, when the component exists on an object that is active in the
//                    hierarchy: at AddComponent, or when the object first becomes active.
//                    For a scene load or a template copy, after the whole tree is built, so
//                    sibling objects and components exist (their Start has not run).
//   OnEnable()       after Awake, and each time the component becomes enabled and active.
//   Start()          once, before the first Update, when active and enabled. Every Awake of a
//                    loaded scene has run. Copies made inside Start get their own Start in the
//                    same frame, before their first Update.
//   FixedUpdate()    every fixed step (0.02 s), if ticking with Tick::Fixed.
//   OnTriggerEnter() when a collider of this object begins to overlap another, one of them a
//                    trigger (see physics). The other collider is passed.
//   Update()         every frame, if ticking with Tick::Update.
//   LateUpdate()     every frame after the timed calls and tweens, if ticking with Tick::Late.
//   OnDisable()      when it stops being enabled and active, and before OnDestroy.
//   OnDestroy()      at the end of the frame in which it (or its object) was destroyed.
// Ticking is opt-in: a component that never calls SetTicking costs nothing per frame.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Engine;
class Collider;

enum Tick : unsigned { TickNone = 0, TickUpdate = 1, TickFixed = 2, TickLate = 4 };

// Declares the type name used by the dump and by diagnostics.
#define ENGINE_COMPONENT(Type)                                \
 public:                                                      \
  static constexpr const char* kTypeName = #Type;             \
  const char* TypeName() const override { return kTypeName; } \
                                                              \
 private:

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;
  // Components come from pooled blocks by size (BlockPool::TakeSized): a track makes and frees
  // them by the thousand.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  virtual const char* TypeName() const = 0;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Describes the component's fields for the state dump.
  virtual void Describe(FieldVisitor& /*visitor*/) const {}

  SceneObject& GetObject() const { return *object_; }
  Engine& GetEngine() const;
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const;
  bool IsDestroying() const;
  bool HasStarted() const { return started_; }

  template <class T>
  T* GetComponent() const;

  // Runs the operation registered under `name` once, after `delay` seconds of frame time
  // counted from the next frame, after that frame's Update passes. Dies with the component.
  void Invoke(const std::string& name, float delay);
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;
  // Runs a registered operation now; false if no such name.
  bool CallOperation(const std::string& name);
  bool HasOperation(const std::string& name) const { return operations_.count(name) != 0; }

 protected:
  void SetTicking(unsigned mask);
  unsigned Ticking() const { return ticking_; }
  void RegisterOperation(const std::string& name, std::function<void()> operation);

 private:
  friend class Engine;
  friend class SceneObject;
  friend class CameraWakeups;  // rests a component and gives its ticking back

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroying_ = false;
  unsigned ticking_ = TickNone;
  unsigned registeredTicks_ = TickNone;
  std::unordered_map<std::string, std::function<void()>> operations_;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
}  // namespace engine
