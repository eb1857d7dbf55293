/*
 * Runs a scene: owns its objects, calls their components' hooks, and advances time, scene loads
 * and destruction frame by frame. A new component passes from AttachComponent through
 * ActivateComponent (Awake) and MakeLive (OnEnable) into pendingStart_, which RunStarts empties
 * before the Update pass. While a build is open, Awake waits in pendingAwake_ for EndBuild.
 * Destroying sets flags at once and FreeDestroyed deletes at the end of the frame, so a component
 * can destroy itself from its own Update. Hooks call back into the engine, so queues are swapped
 * out before they are worked through.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace engine {

Engine::Engine() : kindsSeen_(std::make_unique<KindSeen[]>(kKindsSeen)) {
  // A few destroys a frame fit without growing the queues (they trade room with the batches).
  for (auto* list : {&componentDestroyQueue_, &componentBatch_}) list->reserve(kReservedQueue);
  for (auto* list : {&destroyQueue_, &objectBatch_}) list->reserve(kReservedQueue);
  freed_.reserve(kReservedQueue);
}

Engine::~Engine() {
  // The unload tells the systems about each live component, so it runs while they exist. The raw
  // pointers to systems are dropped next, before the systems themselves.
  UnloadAll();
  debts_ = nullptr;
  componentWatchers_.clear();
  markWatchers_.clear();
  systems_.clear();
}

Preferences& Engine::Prefs() const {
  if (!prefs_) throw std::logic_error("no preferences store was set on the engine");
  return *prefs_;
}

// ---- objects ---------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, nextObjectId_++, std::move(name)));
  SceneObject* raw = object.get();
  objects_.Add(std::move(object));
  ObjectsChanged();
  if (parent) {
    raw->parent_ = parent;
    if (parent->children_.empty()) parent->children_.reserve(SceneObject::kFirstRoom);
    parent->children_.push_back(raw);
    if (parent->owed_) raw->MarkAboveOwes();
    // MarkDestroy has already walked this parent's children, so a child made later must be marked
    // and queued on its own.
    if (parent->destroying_) Destroy(raw);
  }
  return raw;
}

SceneObject* Engine::Instantiate(const Template& tmpl, SceneObject* parent) {
  BeginBuild();
  // Built in room made once for the whole name: a copy is made by the thousand.
  static constexpr std::string_view kClone = "(Clone)";
  std::string name;
  name.reserve(tmpl.name.size() + kClone.size());
  name.append(tmpl.name).append(kClone);
  SceneObject* root = CreateObject(std::move(name), parent);
  root->localPosition_ = tmpl.position;
  root->localRotation_ = tmpl.rotation;
  root->localScale_ = tmpl.scale;
  root->Moved();
  if (tmpl.build) tmpl.build(*root);
  EndBuild();
  return root;
}

void Engine::EndBuild() {
  // An Instantiate inside a scene's builder takes the depth from 2 to 1 and leaves its Awakes to
  // the outer build. One made by an Awake below goes from 1 to 0 and wakes its own copy before it
  // returns.
  if (--buildDepth_ > 0) return;
  // The batch borrows the spare list's room and gives it back, so a copy's build does not grow
  // a fresh list from nothing; an Awake that builds again (nested) finds no spare and makes its own.
  std::vector<Ref<Component>> batch;
  batch.swap(awakeSpare_);
  while (!pendingAwake_.empty()) {
    batch.swap(pendingAwake_);
    for (auto& ref : batch) {
      if (Component* c = ref.Get()) ActivateComponent(*c);
    }
    batch.clear();
  }
  if (batch.capacity() > awakeSpare_.capacity()) awakeSpare_.swap(batch);
}

void Engine::AttachComponent(Component& c) {
  ObjectsChanged();
  RegisterTicks(c);
  // Marked like its object, so ActivateComponent returns before Awake and no hook pass picks it
  // up.
  if (c.object_->destroying_) c.destroying_ = true;
  if (buildDepth_ > 0) {
    pendingAwake_.push_back(&c);
    return;
  }
  ActivateComponent(c);
}

void Engine::ActivateComponent(Component& c) {
  if (c.destroying_ || !c.object_->ActiveInHierarchy()) return;
  if (!c.awoken_) {
    // Set before the call, so an Awake that switches its object off and on does not run a second
    // time.
    c.awoken_ = true;
    c.Awake();
    // Awake may have destroyed the component or turned its object off; OnEnable must not follow
    // then.
    if (c.destroying_ || !c.object_->ActiveInHierarchy()) return;
  }
  if (c.enabled_) MakeLive(c);
}

void Engine::ActivateSubtree(SceneObject& o) {
  ObjectsChanged();
  // An object switched off itself keeps its whole branch off, whatever its parents do.
  if (!o.activeSelf_) return;
  // Index loops: an Awake may add components or children.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (buildDepth_ > 0) {
      if (!c.awoken_)
        pendingAwake_.push_back(&c);
      else if (c.enabled_)
        MakeLive(c);
    } else {
      ActivateComponent(c);
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) ActivateSubtree(*o.children_[i]);
}

void Engine::DeactivateSubtree(SceneObject& o) {
  ObjectsChanged();
  for (size_t i = 0; i < o.components_.size(); ++i) MakeDead(*o.components_[i]);
  for (size_t i = 0; i < o.children_.size(); ++i) {
    // A child that is off by its own flag has nothing live below it.
    if (o.children_[i]->activeSelf_) DeactivateSubtree(*o.children_[i]);
  }
}

void Engine::MakeLive(Component& c) {
  if (c.live_ || c.destroying_ || !c.object_->ActiveInHierarchy()) return;
  // Set before OnEnable, so that a SetEnabled(false) made inside it finds a live component and
  // delivers OnDisable.
  c.live_ = true;
  c.OnEnable();
  if (!c.live_) return;  // OnEnable turned it off again
  for (EngineSystem* s : componentWatchers_) s->OnComponentLive(c);
  // Start is queued once: a component turned off and on again before its Start keeps the entry it
  // has, and one that has started never queues again.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
}

void Engine::MakeDead(Component& c) {
  if (!c.live_) return;
  // Cleared first, so an OnDisable that disables or destroys its own component does not come back
  // into itself.
  c.live_ = false;
  for (EngineSystem* s : componentWatchers_) s->OnComponentDead(c);
  c.OnDisable();
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
  if (!c.awoken_) return;  // Awake (when the object activates) handles it
  if (enabled) {
    if (buildDepth_ == 0 || c.started_) MakeLive(c);
  } else {
    MakeDead(c);
  }
}

void Engine::RegisterTicks(Component& c) {
  // Only the bits not yet listed are added: a mask of 5 (Update and Late) with 1 registered gives
  // 4, so only lateList_ grows. Registered bits are not taken back here, so turning a tick off and
  // on again makes no second entry.
  unsigned add = c.ticking_ & ~c.registeredTicks_;
  if (add & TickUpdate) updateList_.push_back(&c);
  if (add & TickFixed) fixedList_.push_back(&c);
  if (add & TickLate) lateList_.push_back(&c);
  c.registeredTicks_ |= add;
}

void Engine::Destroy(SceneObject* object) {
  // A child of a marked object is marked already, so destroying it again queues nothing.
  if (!object || object->destroying_) return;
  MarkDestroy(*object);
  destroyQueue_.push_back(object);
}

// Flags the whole subtree at once, which hides it from lookups and tick passes. OnDisable and
// OnDestroy wait for FreeObject at the end of the frame.
void Engine::MarkDestroy(SceneObject& o) {
  o.Settle();  // its last writes land before its animations stop
  ObjectsChanged();
  o.destroying_ = true;
  for (auto& c : o.components_) c->destroying_ = true;
  for (EngineSystem* s : markWatchers_) s->OnObjectMarked(o);
  for (SceneObject* child : o.children_) {
    if (!child->destroying_) MarkDestroy(*child);
  }
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  MakeDead(*component);
  component->destroying_ = true;
  componentDestroyQueue_.push_back(component);
}

// ---- lookups ---------------------------------------------------------------------------

SceneObject* Engine::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_) {
    if (!o->destroying_ && o->tag_ == tag && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

SceneObject* Engine::Find(const std::string& name) const {
  for (const auto& o : objects_) {
    if (!o->destroying_ && o->name_ == name && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

// The table is keyed by the pair of asked type and actual kind, and searched from a hashed slot
// over at most 8 slots, wrapping round: from 254 it tries 254, 255, 0 and on to 5. Entries are
// never removed, so an empty slot proves the pair is new, and it is filled there. A true answer
// costs the caller no more than a cast, so it is the one to give when no slot is free.
bool Engine::MayBe(const std::type_info& type, const Component& c, bool (*is)(const Component&)) const {
  const std::type_info* kind = &typeid(c);
  const auto mix =
      reinterpret_cast<uintptr_t>(&type) * 0x9E3779B97F4A7C15u ^ reinterpret_cast<uintptr_t>(kind);
  constexpr size_t kProbes = 8;
  // The remainder by 256 keeps only the low eight bits, so the shift decides which bits of the mix
  // pick the slot.
  for (size_t i = 0, at = (mix >> 7) % kKindsSeen; i < kProbes; ++i, at = (at + 1) % kKindsSeen) {
    KindSeen& seen = kindsSeen_[at];
    if (seen.type == &type && seen.kind == kind) return seen.is;
    if (!seen.type) {
      seen = {&type, kind, is(c)};
      return seen.is;
    }
  }
  return true;  // the table is full around here: the caller casts
}

// ---- timed calls -----------------------------------------------------------------------

void Engine::AddInvoke(Component& c, const std::string& name, float delay) {
  if (c.IsDestroying()) return;
  if (!c.HasOperation(name)) {
    Log(std::string("Invoke: ") + c.TypeName() + " has no operation named \"" + name + "\"");
    return;
  }
  // The frame number keeps the current frame's time out of the delay. With frames of 0.02 s, a
  // delay of 0.05 asked for in frame 10 adds up to 0.02, 0.04 and 0.06, and runs in frame 13.
  timedCalls_.push_back({&c, name, delay, 0.0f, frameCount_});
}

void Engine::CancelInvoke(const Component& c, const std::string& name) {
  for (auto& call : timedCalls_) {
    // Blanked rather than erased, as an operation may cancel while RunTimedCalls is walking this
    // list by index; the entry goes at the end of that pass.
    if (call.target == &c && call.name == name) call.target.Reset();
  }
}

bool Engine::IsInvoking(const Component& c, const std::string& name) const {
  for (const auto& call : timedCalls_) {
    if (call.target == &c && call.name == name) return true;
  }
  return false;
}

// Only destruction or cancelling stops a call: a disabled component still gets its own.
void Engine::RunTimedCalls() {
  // Calls made while this runs carry this frame's number and wait for the next frame.
  for (size_t i = 0; i < timedCalls_.size(); ++i) {
    Component* c = timedCalls_[i].target.Get();
    if (!c || c->IsDestroying()) {
      timedCalls_[i].target.Reset();
      continue;
    }
    if (timedCalls_[i].madeInFrame == frameCount_) continue;
    timedCalls_[i].elapsed += deltaTime_;
    if (timedCalls_[i].elapsed >= timedCalls_[i].delay) {
      // The operation may add calls and so move the entries, which is why the name is copied out.
      // The target is cleared first, so IsInvoking is already false inside the operation and it
      // can ask for itself again.
      std::string name = timedCalls_[i].name;
      timedCalls_[i].target.Reset();
      c->CallOperation(name);
    }
  }
  std::erase_if(timedCalls_, [](const TimedCall& call) { return !call.target; });
}

// ---- the frame -------------------------------------------------------------------------

void Engine::RunStarts() {
  // Starts queue their copies' starts in pendingStart_ meanwhile; the two lists trade their
  // room, so a frame allocates nothing here.
  while (!pendingStart_.empty()) {
    startBatch_.swap(pendingStart_);
    for (auto& ref : startBatch_) {
      Component* c = ref.Get();
      if (!c) continue;
      // Cleared even when Start is then skipped: a component that is off now is queued again by
      // MakeLive when it next comes on.
      c->startQueued_ = false;
      if (c->started_ || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
    startBatch_.clear();
  }
}

void Engine::RunTicks(std::vector<Ref<Component>>& list, void (Component::*hook)()) {
  unsigned bit = hook == &Component::Update        ? TickUpdate
                 : hook == &Component::FixedUpdate ? TickFixed
                                                   : TickLate;
  size_t count = list.size();  // components registered during the pass have not started
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i].Get();
    // Tested at each component's turn, so one that is disabled, destroyed or stops ticking earlier
    // in the pass is skipped in the same pass.
    if (!c || !c->started_ || !(c->ticking_ & bit) || !c->IsActiveAndEnabled()) continue;
    (c->*hook)();
  }
}

void Engine::Frame(float deltaTime) {
  inFrame_ = true;
  // Cleared also when a hook throws, so the engine can still load a scene afterwards.
  struct FrameEnd {
    bool& inFrame;
    ~FrameEnd() { inFrame = false; }
  } frameEnd{inFrame_};
  deltaTime_ = deltaTime;
  ++frameCount_;
  time_ += deltaTime;
  for (auto& s : systems_) s->OnFrameStart(*this);
  debug_.Expire(time_);

  for (auto& s : systems_) s->OnInput(*this);

  fixedAccumulator_ += deltaTime;
  int steps = 0;
  // Time left over carries to the next frame: 0.05 s gives two steps and leaves about 0.01, and
  // another 0.05 then gives three. The small tolerance keeps a sum that rounding left just short
  // of a step from waiting a frame.
  while (fixedAccumulator_ + 1e-7 >= kFixedDeltaTime && steps < kMaxFixedSteps) {
    fixedAccumulator_ -= kFixedDeltaTime;
    fixedTime_ += kFixedDeltaTime;
    inFixedStep_ = true;
    RunTicks(fixedList_, &Component::FixedUpdate);
    for (auto& s : systems_) s->OnPhysicsStep(*this);
    inFixedStep_ = false;
    ++steps;
  }
  // A frame of 0.5 s runs five steps and drops the other 0.4 s. The remainder also goes when
  // exactly five were due.
  if (steps == kMaxFixedSteps) fixedAccumulator_ = 0;  // a stall does not pile up steps

  RunStarts();
  RunTicks(updateList_, &Component::Update);
  RunTimedCalls();
  for (auto& s : systems_) s->OnTweens(*this, deltaTime);
  RunTicks(lateList_, &Component::LateUpdate);
  for (auto& s : systems_) s->OnLateFrame(*this);

  FinishFrame();
}

void Engine::FinishFrame() {
  FreeDestroyed();
  if (!pendingScene_.empty()) {
    // Taken out before the load, so a LoadScene made by the new scene's builder or Awakes stays
    // pending for the end of the next frame, and a load that throws is not tried again.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    ReplaceScene(name);
  }
}

void Engine::FreeDestroyed() {
  bool freedAny = false;
  // Repeats because an OnDestroy may destroy more. Objects freed on the way stay allocated until
  // RemoveFreed, after the last round.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    freedAny = true;
    // The queues trade their room with these lists, as the starts do.
    componentBatch_.swap(componentDestroyQueue_);
    for (auto& ref : componentBatch_) {
      Component* c = ref.Get();
      if (!c || c->object_->destroying_) continue;  // goes with its object
      c->OnDestroy();
      auto& list = c->object_->components_;
      // The object's list owns the component, so this deletes it and c is not to be used
      // afterwards.
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      ObjectsChanged();
    }
    componentBatch_.clear();
    objectBatch_.swap(destroyQueue_);
    for (auto& ref : objectBatch_) {
      if (SceneObject* o = ref.Get()) FreeObject(o);
    }
    objectBatch_.clear();
  }
  if (freedAny) {
    ObjectsChanged();
    RemoveFreed();
    // The tick lists hold references that turn empty when their component is deleted. Dropping
    // these keeps the rest in creation order.
    Compact(updateList_);
    Compact(fixedList_);
    Compact(lateList_);
  }
}

// Lists the subtree parents first, level by level. Every OnDisable in it runs before the first
// OnDestroy, so no component is disabled after a relative has been torn down.
void Engine::FreeObject(SceneObject* root) {
  // Hooks first for the whole subtree, then detach it; the sweep in FreeDestroyed deletes it.
  std::vector<SceneObject*>& subtree = subtree_;
  subtree.assign(1, root);
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (SceneObject* child : subtree[i]->children_) subtree.push_back(child);
  }
  for (SceneObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) MakeDead(*o->components_[i]);
  }
  for (SceneObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->OnDestroy();
  }
  if (root->parent_) std::erase(root->parent_->children_, root);
  root->parent_ = nullptr;
  for (SceneObject* o : subtree) {
    o->children_.clear();
    if (o->freed_) continue;  // already listed by an earlier free
    o->freed_ = true;
    freed_.push_back(o);
  }
}

// Deleted oldest first, as a sweep in list order would; the list keeps their gaps until
// enough have gathered.
void Engine::RemoveFreed() {
  if (freed_.empty()) return;
  std::sort(freed_.begin(), freed_.end(),
            [](const SceneObject* a, const SceneObject* b) { return a->listIndex_ < b->listIndex_; });
  for (SceneObject* o : freed_) objects_.Free(*o);
  freed_.clear();
  objects_.CloseUpIfSparse();
}

void Engine::Compact(std::vector<Ref<Component>>& list) {
  std::erase_if(list, [](const Ref<Component>& r) { return !r; });
}

// ---- scenes ----------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder, SceneNeeds needs) {
  scenes_[name] = Scene{std::move(builder), std::move(needs)};
}

// Gathers everything that is absent before throwing, so one message names the lot.
void Engine::CheckNeeds(const std::string& name, const SceneNeeds& needs) const {
  std::string missing;
  for (const auto& [slot, service] : needs.systems_) {
    if (slot >= systemBySlot_.size() || !systemBySlot_[slot])
      missing += (missing.empty() ? "" : ", ") + service;
  }
  if (needs.prefs_ && !prefs_)
    missing += (missing.empty() ? "" : ", ") + std::string("the preferences store");
  if (!missing.empty()) {
    throw std::logic_error("scene '" + name + "' needs " + missing + ", which the engine lacks: attach " +
                           "them before loading it");
  }
}

void Engine::MissingService(const std::type_info& type) {
  throw std::logic_error(std::string("no system of type ") + type.name() + " is attached to the engine");
}

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log("Scene '" + name + "' is not registered");
    return;
  }
  // The last request in a frame wins, as each overwrites the one before.
  pendingScene_ = name;
}

// Marks everything before any component hook runs, so a Destroy made by a hook on one of these
// objects returns at once and nothing here goes live again. Then come all OnDisables, all
// OnDestroys, the links between objects, and the objects themselves. Time, the frame count and the
// attached systems carry on into the next scene.
void Engine::UnloadAll() {
  for (auto& s : systems_) s->OnSceneUnload(*this);
  for (auto& o : objects_) {
    o->destroying_ = true;
    for (auto& c : o->components_) c->destroying_ = true;
  }
  ObjectsChanged();
  for (auto& o : objects_) {
    for (size_t i = 0; i < o->components_.size(); ++i) MakeDead(*o->components_[i]);
  }
  for (auto& o : objects_) {
    for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->OnDestroy();
  }
  for (auto& o : objects_) {
    o->children_.clear();
    o->parent_ = nullptr;
  }
  objects_.Clear();
  ObjectsChanged();
  // With the objects gone, whatever is still queued for them is dropped, so the next scene starts
  // with empty lists.
  pendingAwake_.clear();
  pendingStart_.clear();
  updateList_.clear();
  fixedList_.clear();
  lateList_.clear();
  timedCalls_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  debug_.ClearLines();
  debug_.TrimLog();
}

void Engine::LoadSceneNow(const std::string& name) {
  // A component calling this from a hook would free itself under its own feet.
  if (inFrame_) {
    throw std::logic_error("LoadSceneNow('" + name +
                           "') called inside a frame: use LoadScene, which loads at the end of the frame");
  }
  ReplaceScene(name);
}

void Engine::ReplaceScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) throw std::invalid_argument("scene '" + name + "' is not registered");
  // Checked before the unload, so a refused load leaves the current scene as it was.
  CheckNeeds(name, it->second.needs);
  UnloadAll();
  // Set before the builder runs, so the builder and the Awakes that EndBuild delivers already see
  // the new scene's name and load count.
  activeScene_ = name;
  ++sceneLoads_;
  BeginBuild();
  it->second.builder(*this);
  EndBuild();
}

}  // namespace engine
