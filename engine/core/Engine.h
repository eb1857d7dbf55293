#pragma once
// The runtime: owns the scene's objects, runs the frame, keeps time, timed calls, scenes and
// the services components reach through GetEngine().
//
// One frame (Frame(dt)):
//   1. input: systems' OnInput (fingers, finger events)
//   2. physics: per fixed step due (0.02 s, at most kMaxFixedSteps): FixedUpdate passes, then
//      systems' OnPhysicsStep (collider sync, trigger enters)
//   3. pending Start steps (repeated until no new ones)
//   4. Update passes
//   5. timed calls that fell due
//   6. systems' OnTweens
//   7. LateUpdate passes, then systems' OnLateFrame
//   8. end of frame: pending destroys, then a pending scene load
// Iteration is in creation order, so a run replays exactly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/ObjectList.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TransformDebts.h"
#include "engine/core/TypeSlot.h"

namespace engine {

class Preferences;

class Engine {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr int kMaxFixedSteps = 5;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one frame of `deltaTime` seconds.
  void Frame(float deltaTime);

  // Time.
  float DeltaTime() const { return deltaTime_; }
  float FixedDeltaTime() const { return kFixedDeltaTime; }
  float Time() const { return static_cast<float>(time_); }
  double TimeExact() const { return time_; }
  float FixedTime() const { return static_cast<float>(fixedTime_); }
  int FrameCount() const { return frameCount_; }
  // True while the FixedUpdate passes and physics step run.
  bool InFixedStep() const { return inFixedStep_; }

  // Objects.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Makes a copy of a template: root named "<name>(Clone)", placed as the template says.
  SceneObject* Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const TemplateRef& tmpl, SceneObject* parent = nullptr) {
    return Instantiate(*tmpl, parent);
  }
  // Deferred to the end of the frame; children go too.
  void Destroy(SceneObject* object);
  // Removes one component: out of play at once (OnDisable now), freed at the end of the frame.
  void Destroy(Component* component);

  // Groups object creation so Awake runs after the whole group exists (template copies, scene
  // loads). Nested groups flush when the outermost ends.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // Lookups over active objects, in creation order.
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  SceneObject* FindWithTag(const std::string& tag) const;
  SceneObject* Find(const std::string& name) const;
  // Every live object in creation order (active or not).
  const ObjectList& Objects() const { return objects_; }

  // Scenes.
  using SceneBuilder = std::function<void(Engine&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder, SceneNeeds needs = {});
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  // Replaces every object at the end of the current frame.
  void LoadScene(const std::string& name);
  // Replaces every object now (start-up, tests). Throws std::logic_error inside a frame (from
  // a component's hook or a system), where it would free the caller: use LoadScene there.
  void LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  int SceneLoadCount() const { return sceneLoads_; }

  // Systems.
  template <class S>
  S* AddSystem(std::unique_ptr<S> system);
  template <class S>
  S* GetSystem() const;
  // A system the loaded scene names in its SceneNeeds; throws std::logic_error when none is
  // attached (which the load has ruled out for those).
  template <class S>
  S& Service() const;

  // Services.
  DebugDraw& Debug() { return debug_; }
  const DebugDraw& Debug() const { return debug_; }
  void Log(const std::string& line) { debug_.Log(line); }
  void DrawRay(Vec3 origin, Vec3 direction, Color color, float duration = 0.0f) {
    debug_.DrawRay(origin, direction, color, duration, time_);
  }
  void DrawLine(Vec3 from, Vec3 to, Color color, float duration = 0.0f) {
    debug_.DrawLine(from, to, color, duration, time_);
  }
  // Static fields of the game's classes, described as "Class.field" for the dump. The scene
  // registers one describer per subsystem; they run in registration order.
  using StaticsDescriber = std::function<void(FieldVisitor&)>;
  void AddStaticsDescriber(StaticsDescriber describer) { staticsDescribers_.push_back(std::move(describer)); }
  void DescribeStatics(FieldVisitor& visitor) const {
    for (const auto& d : staticsDescribers_) d(visitor);
  }
  // The preferences store; set by the app before the first scene loads.
  Preferences& Prefs() const;
  bool HasPrefs() const { return prefs_ != nullptr; }
  void SetPrefs(std::shared_ptr<Preferences> prefs) { prefs_ = std::move(prefs); }

 private:
  friend class Component;
  friend class SceneObject;

  struct TimedCall {
    Ref<Component> target;
    std::string name;
    float delay;
    float elapsed;
    int madeInFrame;
  };

  void AttachComponent(Component& c);
  void ActivateComponent(Component& c);
  void ActivateSubtree(SceneObject& o);
  void DeactivateSubtree(SceneObject& o);
  void MakeLive(Component& c);
  void MakeDead(Component& c);
  void SetComponentEnabled(Component& c, bool enabled);
  void RegisterTicks(Component& c);
  void AddInvoke(Component& c, const std::string& name, float delay);
  void CancelInvoke(const Component& c, const std::string& name);
  bool IsInvoking(const Component& c, const std::string& name) const;
  void MarkDestroy(SceneObject& o);
  void RunStarts();
  void RunTicks(std::vector<Ref<Component>>& list, void (Component::*hook)());
  void RunTimedCalls();
  void FinishFrame();
  void ReplaceScene(const std::string& name);
  void FreeObject(SceneObject* o);
  void RemoveFreed();
  void FreeDestroyed();
  void UnloadAll();
  void Compact(std::vector<Ref<Component>>& list);

  // What FindObjectOfType last found for a type, and when: any change that could alter an
  // answer (an object made, marked or freed, a component attached or freed, a subtree turned on
  // or off, a scene unloaded) moves lookupGeneration_ on.
  struct FoundOfType {
    uint64_t generation = 0;
    void* result = nullptr;
  };
  void ObjectsChanged() { ++lookupGeneration_; }
  // By the looked-up type's LookupSlot.
  mutable std::vector<FoundOfType> foundOfType_;
  uint64_t lookupGeneration_ = 1;
  // Whether a component of c's kind may be a `type`: false only when `is` said so for that kind
  // before. A small table of kinds seen, kept for the engine's life; it never allocates.
  bool MayBe(const std::type_info& type, const Component& c, bool (*is)(const Component&)) const;
  struct KindSeen {
    const std::type_info* type = nullptr;
    const std::type_info* kind = nullptr;
    bool is = false;
  };
  static constexpr size_t kKindsSeen = 256;
  std::unique_ptr<KindSeen[]> kindsSeen_;  // kKindsSeen of them

  ObjectList objects_;
  uint64_t nextObjectId_ = 1;
  int buildDepth_ = 0;
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<Component>> awakeSpare_;  // room lent to EndBuild's batches
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> updateList_, fixedList_, lateList_;
  std::vector<TimedCall> timedCalls_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  // The lists the queues above are worked through in, kept so their room is reused.
  std::vector<Ref<Component>> startBatch_, componentBatch_;
  std::vector<Ref<SceneObject>> objectBatch_;
  std::vector<SceneObject*> subtree_;
  std::vector<SceneObject*> freed_;  // hooks done, to be deleted by RemoveFreed
  static constexpr size_t kReservedQueue = 64;

  struct Scene {
    SceneBuilder builder;
    SceneNeeds needs;
  };
  // Throws when the engine lacks a service `needs` names.
  void CheckNeeds(const std::string& name, const SceneNeeds& needs) const;
  [[noreturn]] static void MissingService(const std::type_info& type);

  std::map<std::string, Scene> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  int sceneLoads_ = 0;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  // Those of the systems, in their order, whose OnComponentLive / OnComponentDead, and whose
  // OnObjectMarked, may do something: the others are not called for every component.
  std::vector<EngineSystem*> componentWatchers_, markWatchers_;
  // The systems by their type's SystemSlot.
  std::vector<EngineSystem*> systemBySlot_;
  TransformDebts* debts_ = nullptr;  // the system that may owe objects their transforms

  float deltaTime_ = 1.0f / 60.0f;
  double time_ = 0;
  double fixedTime_ = 0;
  double fixedAccumulator_ = 0;
  int frameCount_ = 0;
  bool inFrame_ = false;
  bool inFixedStep_ = false;

  DebugDraw debug_;
  std::vector<StaticsDescriber> staticsDescribers_;
  std::shared_ptr<Preferences> prefs_;
};

template <class T>
T* Engine::FindObjectOfType() const {
  // Many copies look up the same few managers in their Start: an answer is kept until the
  // objects, their components or their activity change (lookupGeneration_).
  const size_t slot = LookupSlot<T>();
  if (slot >= foundOfType_.size()) foundOfType_.resize(slot + 1);
  FoundOfType& found = foundOfType_[slot];
  if (found.generation == lookupGeneration_) return static_cast<T*>(found.result);
  // Most components are not a T: the kinds already found not to be one are passed over without
  // a cast (the last such kind without even a look-up, as runs of one kind are common), and an
  // object's activity is asked only of one that holds a T.
  T* result = nullptr;
  const std::type_info* notT = nullptr;
  for (const auto& o : objects_) {
    if (o->IsDestroying()) continue;
    T* t = nullptr;
    for (const auto& c : o->Components()) {
      const std::type_info* kind = &typeid(*c);
      if (kind == notT) continue;
      if (MayBe(typeid(T), *c, [](const Component& k) { return dynamic_cast<const T*>(&k) != nullptr; }) &&
          (t = dynamic_cast<T*>(c.get())))
        break;
      notT = kind;
    }
    if (t && o->ActiveInHierarchy()) {
      result = t;
      break;
    }
  }
  found = {lookupGeneration_, result};
  return result;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (o->IsDestroying() || !o->ActiveInHierarchy()) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

template <class S>
S* Engine::AddSystem(std::unique_ptr<S> system) {
  S* raw = system.get();
  const size_t slot = SystemSlot<S>();
  if (slot >= systemBySlot_.size()) systemBySlot_.resize(slot + 1, nullptr);
  systemBySlot_[slot] = raw;
  if constexpr (std::is_base_of_v<TransformDebts, S>) debts_ = raw;
  // Told of components and marked objects only when its type has the hooks of its own (or when
  // the system is of a type derived from S, which may).
  using Live = void (EngineSystem::*)(Component&);
  using Marked = void (EngineSystem::*)(SceneObject&);
  const bool exact = raw && typeid(*raw) == typeid(S);
  if (!exact || !std::is_same_v<decltype(&S::OnComponentLive), Live> ||
      !std::is_same_v<decltype(&S::OnComponentDead), Live>)
    componentWatchers_.push_back(raw);
  if (!exact || !std::is_same_v<decltype(&S::OnObjectMarked), Marked>) markWatchers_.push_back(raw);
  systems_.push_back(std::move(system));
  return raw;
}

template <class S>
S* Engine::GetSystem() const {
  const size_t slot = SystemSlot<S>();
  return slot < systemBySlot_.size() ? static_cast<S*>(systemBySlot_[slot]) : nullptr;
}

template <class S>
S& Engine::Service() const {
  if (S* s = GetSystem<S>()) return *s;
  MissingService(typeid(S));
}

}  // namespace engine
