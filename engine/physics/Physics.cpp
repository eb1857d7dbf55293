/*
 * Keeps the collision world matched to the live components, raises trigger enters and answers ray
 * and sphere queries. Components that come and go add or remove entries, or change whether an
 * object's colliders count as having a body. The step syncs transforms, finds the touching pairs,
 * subtracts those of the step before and notifies both objects of each pair left. Queries share
 * the synced state: input or a joining collider marks it stale, and the next query syncs before it
 * looks.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayFan.h"

namespace engine {

namespace {
// Longest ray handed to the collision library; longer (or endless) rays are cut to it.
constexpr float kMaxRayLength = 1e5f;
}  // namespace

Physics::Physics() : world_(std::make_unique<PhysicsWorld>()) {}

Physics::~Physics() { ReleaseAll(); }

// The callback clears entry_ because ~Collider follows that pointer back into the world. Touching
// pairs and swept places go too, so nothing from before is compared with what joins later.
void Physics::ReleaseAll() {
  world_->RemoveAll([](Collider& c) { c.entry_ = nullptr; });
  touching_.clear();
  sweep_.Clear();
}

int Physics::ColliderCount() const { return static_cast<int>(world_->Count()); }

int Physics::LibraryColliderCount() const { return static_cast<int>(world_->InLibraryCount()); }

// ---- membership ------------------------------------------------------------------------

unsigned Physics::RolesOf(const Component& component) const {
  // The casts run once per concrete type. Runs of components of one type, common when a scene
  // loads, skip even the map lookup.
  const std::type_info* type = &typeid(component);
  if (type == lastType_) return lastRoles_;
  auto [it, added] = roles_.try_emplace(type, 0u);
  if (added) {
    it->second = (dynamic_cast<const Collider*>(&component) ? kCollider : 0u) |
                 (dynamic_cast<const Body*>(&component) ? kBody : 0u);
  }
  lastType_ = type;
  lastRoles_ = it->second;
  return lastRoles_;
}

void Physics::OnComponentLive(Component& component) {
  const unsigned roles = RolesOf(component);
  if (roles & kCollider) {
    Join(static_cast<Collider&>(component));
  } else if (roles & kBody) {
    RefreshBodies(component.GetObject());
  }
}

void Physics::OnComponentDead(Component& component) {
  const unsigned roles = RolesOf(component);
  if (roles & kCollider) {
    Leave(static_cast<Collider&>(component));
  } else if (roles & kBody) {
    // Looked up afresh instead of just cleared, since another enabled body may remain on the
    // object.
    RefreshBodies(component.GetObject());
  }
}

void Physics::OnObjectMarked(SceneObject& object) {
  for (const auto& c : object.Components()) {
    if (RolesOf(*c) & kCollider) Leave(static_cast<Collider&>(*c));
  }
}

void Physics::OnSceneUnload(Engine&) { ReleaseAll(); }

void Physics::Join(Collider& collider) {
  // Joining twice is harmless, and a collider already being destroyed stays out.
  if (collider.entry_ || collider.IsDestroying()) return;
  collider.entry_ = &world_->Add(collider, HasEnabledBody(collider.GetObject()));
  stale_ = true;
}

void Physics::Leave(Collider& collider) {
  if (!collider.entry_) return;
  world_->Remove(*collider.entry_);
  collider.entry_ = nullptr;
}

bool Physics::HasEnabledBody(const SceneObject& object) const {
  for (const auto& c : object.Components()) {
    if ((RolesOf(*c) & kBody) && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

void Physics::RefreshBodies(SceneObject& object) {
  bool hasBody = HasEnabledBody(object);
  for (const auto& c : object.Components()) {
    if (!(RolesOf(*c) & kCollider)) continue;
    auto& collider = static_cast<Collider&>(*c);
    if (collider.entry_) world_->SetHasBody(*collider.entry_, hasBody);
  }
}

// ---- the step --------------------------------------------------------------------------

void Physics::OnInput(Engine&) { stale_ = true; }

// Unlike the sync before a query, this runs even when nothing is marked stale and also hands over
// the colliders held back from Bullet.
void Physics::SyncTransforms() const {
  world_->SyncEvery();
  world_->HandOverAll();
  stale_ = false;
}

// Many queries in a row share one sync. An object moved after it is not seen by later queries
// until something marks the state stale or syncs again.
void Physics::SyncBeforeQuery() const {
  if (!stale_) return;
  world_->SyncAll();
  stale_ = false;
}

void Physics::OnPhysicsStep(Engine&) {
  world_->SyncAll();
  stale_ = false;
  crossed_.clear();
  // Has to come after SyncAll, as the sweep ends where Bullet has the bodies now, and before
  // Record overwrites the places it starts from.
  sweep_.Crossed(*world_, crossed_);
  const auto& now = world_->DetectTouching();
  began_.clear();
  // A pair begins when it touches now and did not at the last step. Both lists must be in id order
  // for this.
  std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(began_));
  if (!crossed_.empty()) AddCrossed();
  touching_ = now;
  sweep_.Record(*world_);
  // Handles first: callbacks may free entries and colliders.
  pending_.clear();
  // Ids are kept beside the handles so that Dispatch can tell whether a collider is still in the
  // world as the same entry.
  for (const auto& [idA, idB] : began_) {
    ColliderEntry* a = world_->Find(idA);
    ColliderEntry* b = world_->Find(idB);
    if (a && b) pending_.push_back({idA, idB, a->handle, b->handle});
  }
  beganCount_ += pending_.size();
  for (size_t i = 0; i < pending_.size(); ++i) Dispatch(pending_[i]);
}

// Pairs a fast body passed through since the last step begin too, in the order they were met,
// unless they were touching then; the pairs that began otherwise follow, by id.
void Physics::AddCrossed() {
  // Stable, so pairs met at the same fraction keep the order the sweep gave them.
  std::stable_sort(
      crossed_.begin(), crossed_.end(),
      [](const BodySweep::Crossing& a, const BodySweep::Crossing& b) { return a.fraction < b.fraction; });
  std::vector<std::pair<uint64_t, uint64_t>> ordered, seen;
  for (const auto& crossing : crossed_) {
    const auto& pair = crossing.pair;
    // touching_ still holds the last step's pairs here, which is why this runs before it is
    // replaced.
    if (std::binary_search(touching_.begin(), touching_.end(), pair)) continue;
    // Two moving bodies can each report the same pair; the earlier meeting wins. The search is
    // linear because seen is sorted only after this loop.
    if (std::find(seen.begin(), seen.end(), pair) != seen.end()) continue;
    seen.push_back(pair);
    ordered.push_back(pair);
  }
  std::sort(seen.begin(), seen.end());
  // With (2,5) crossed at 0.3, (1,4) at 0.7, and (1,3) and (2,5) begun by touching, the result is
  // (2,5), (1,4), (1,3).
  for (const auto& pair : began_) {
    if (!std::binary_search(seen.begin(), seen.end(), pair)) ordered.push_back(pair);
  }
  began_.swap(ordered);
}

bool Physics::InWorldAs(const Ref<Collider>& collider, uint64_t id) const {
  Collider* c = collider.Get();
  return c && c->entry_ && c->entry_->id == id;
}

void Physics::Dispatch(const Began& pair) {
  // A callback for an earlier pair may have taken either collider out of the world.
  if (!InWorldAs(pair.a, pair.idA) || !InWorldAs(pair.b, pair.idB)) return;
  const ColliderEntry& a = *pair.a->entry_;
  const ColliderEntry& b = *pair.b->entry_;
  // Tested on the entries as they are now, since earlier callbacks may also have changed them. A
  // pair needs a trigger, a body and two different objects.
  if (!(a.isTrigger || b.isTrigger) || !(a.hasBody || b.hasBody) || a.object == b.object) return;
  if (Notify(pair, true)) Notify(pair, false);
}

bool Physics::Notify(const Began& pair, bool sideA) {
  const Ref<Collider>& self = sideA ? pair.a : pair.b;
  const Ref<Collider>& other = sideA ? pair.b : pair.a;
  receivers_.clear();
  // Copied as handles first, because a callback may add or remove components of the object being
  // walked.
  for (const auto& c : self->GetObject().Components()) receivers_.push_back(c.get());
  for (size_t i = 0; i < receivers_.size(); ++i) {
    // Repeated before each receiver: the previous one may have removed either collider, and then
    // the rest are not told.
    if (!InWorldAs(pair.a, pair.idA) || !InWorldAs(pair.b, pair.idB)) return false;
    Component* receiver = receivers_[i].Get();
    if (receiver && receiver->IsActiveAndEnabled()) receiver->OnTriggerEnter(*other);
  }
  return true;
}

// ---- queries ---------------------------------------------------------------------------

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance) const {
  float length = direction.Length();
  // Written as negated comparisons so that NaN is refused along with zero and negative values. An
  // endless maxDistance passes and is cut below.
  if (!(maxDistance > 0) || !(length > 0) || !std::isfinite(length)) return std::nullopt;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;
  const Vec3 unit = direction / length;
  const float reach = std::min(maxDistance, kMaxRayLength);
  SyncBeforeQuery();
  // Held colliders are not where Bullet has them, so those near the ball around the origin are
  // placed first. That ball covers the ray whichever way it points.
  world_->HandOverNear(origin, reach);
  return world_->Raycast(origin, unit, reach);
}

// Does the costly search once for many casts from one origin. The candidates keep handles and ids,
// which can be checked later; live_ holds bare entry pointers, good only for the layout version
// noted with them.
void Physics::Gather(RayFan& fan, Vec3 origin, float reach) const {
  fan.candidates_.clear();
  fan.gathered_ = false;
  fan.origin_ = origin;
  fan.reach_ = std::min(reach, kMaxRayLength);
  // The fan stays ungathered on bad input, and Cast then finds nothing.
  if (!(fan.reach_ > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return;
  SyncBeforeQuery();
  fan.live_.clear();
  world_->GatherRayCandidates(origin, fan.reach_, [&](const ColliderEntry& e) {
    fan.candidates_.push_back({e.handle, e.id});
    fan.live_.push_back(&e);
  });
  fan.liveVersion_ = world_->LayoutVersion();
  fan.FindBalls();
  fan.gathered_ = true;
}

std::optional<RaycastHit> Physics::Cast(const RayFan& fan, Vec3 direction, float maxDistance) const {
  float length = direction.Length();
  if (!fan.gathered_ || !(maxDistance > 0) || !(length > 0) || !std::isfinite(length)) return std::nullopt;
  const Vec3 unit = direction / length;
  // A cast cannot go beyond what was gathered: with a reach of 50, asking for 80 gives 50.
  const float reach = std::min(maxDistance, fan.reach_);
  // Those still in the world as the same entry: a collider may have left since the gathering.
  // An entry leaves, and one without a body moves, only with a new layout: the list and its
  // balls are worked out again only then.
  if (fan.liveVersion_ != world_->LayoutVersion()) {
    fan.live_.clear();
    for (const RayFan::Candidate& c : fan.candidates_) {
      if (InWorldAs(c.collider, c.entryId)) fan.live_.push_back(c.collider->entry_);
    }
    fan.liveVersion_ = world_->LayoutVersion();
    fan.FindBalls();
  }
  fan.Near(unit, reach);
  if (fan.near_.empty()) return std::nullopt;
  return world_->RaycastAmong(fan.near_, fan.origin_, unit, reach);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius) const {
  // An endless radius is refused here, not cut to a limit as a ray's length is.
  if (!(radius > 0) || !std::isfinite(radius)) return {};
  SyncBeforeQuery();
  world_->HandOverNear(center, radius);
  return world_->OverlapSphere(center, radius);
}

}  // namespace engine
