// The templates the track places, as the racers meet them: which volumes a racer's body sets
// off, which ones the rivals' rays see, and the money bundle that stays collectable after a
// rival claimed it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/racers/Tiers.h"
#include "game/track/Lanes.h"
#include "scene/track/GateTemplates.h"
#include "scene/track/PickupTemplates.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Counts trigger enters into a counter the test owns, so the count outlives a volume that
// removes itself on the passage.
class EnterRecorder : public engine::Component {
  ENGINE_COMPONENT(EnterRecorder)
 public:
  void OnTriggerEnter(engine::Collider& /*other*/) override { ++*enters; }
  int* enters = nullptr;
};

enum Slot { kGateBike = 0, kGateRifle = 4, kGateArcher = 5 };

struct ContentCase {
  const char* label;
  engine::TemplateRef (*make)();
  const char* part;  // child holding the volume, "" for the copy's root
  bool raysSeeIt;
  const char* tag;
  bool goneAfterPassage = false;  // the volume removes its own object when the runner passes
};

engine::TemplateRef Money() { return scene::MakeMoneyBundleTemplate(); }
engine::TemplateRef Medal() { return scene::MakeMedalTemplate(); }
engine::TemplateRef MedalBundle() { return scene::MakeMedalBundleTemplate(); }
engine::TemplateRef Rock() { return scene::MakeRockTemplate(); }
engine::TemplateRef BikeGate() { return scene::MakeGateTemplates()[kGateBike]; }
engine::TemplateRef RifleGate() { return scene::MakeGateTemplates()[kGateRifle]; }
engine::TemplateRef ArcherGate() { return scene::MakeGateTemplates()[kGateArcher]; }

class TrackContent : public ::testing::TestWithParam<ContentCase> {
 protected:
  void SetUp() override {
    physics_ = engine_.AddSystem(std::make_unique<engine::Physics>());
    engine_.AddSystem(std::make_unique<engine::Tweens>());
  }

  SceneObject& Place(const engine::TemplateRef& tmpl) {
    SceneObject* piece = engine_.CreateObject("Piece");
    SceneObject* copy = engine_.Instantiate(tmpl, piece);
    copy->SetPosition({0, 0, 20});
    return *copy;
  }

  // A racer's body walked from 4 units before `target` to its position, one physics step each.
  int EntersAlongTheLane(SceneObject& target) {
    enters_ = 0;
    target.AddComponent<EnterRecorder>()->enters = &enters_;
    SceneObject* racer = engine_.CreateObject("Player");
    auto* capsule = racer->AddComponent<engine::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    racer->AddComponent<engine::Body>();
    Vec3 at = target.Position();
    for (float back = 4; back >= -0.01f; back -= 0.5f) {
      racer->SetPosition({at.x, 0, at.z - back});
      engine_.Frame(engine::Engine::kFixedDeltaTime);
    }
    return enters_;
  }

  // A rival's ray along the lane at knee height, from 5 units before the object.
  SceneObject* RayHit(const SceneObject& target) {
    physics_->SyncTransforms();
    Vec3 at = target.Position();
    auto hit = physics_->Raycast({at.x, 0.5f, at.z - 5}, {0, 0, 1}, 10);
    return hit ? hit->object : nullptr;
  }

  engine::Engine engine_;
  engine::Physics* physics_ = nullptr;
  int enters_ = 0;
};

TEST_P(TrackContent, BodiesSetOffTheVolumeAndRaysSeeOnlyWhatTheyShould) {
  const ContentCase& c = GetParam();
  SceneObject& copy = Place(c.make());
  SceneObject* holder = *c.part ? copy.FindChild(c.part) : &copy;
  ASSERT_NE(holder, nullptr) << c.part;
  EXPECT_EQ(copy.Tag(), c.tag);
  SceneObject* seen = RayHit(*holder);
  if (c.raysSeeIt) {
    EXPECT_EQ(seen, holder);
  } else {
    EXPECT_EQ(seen, nullptr) << "the ray stopped at " << seen->Name();
  }
  engine::Ref<SceneObject> held(holder);
  int enters = EntersAlongTheLane(*holder);
  if (c.goneAfterPassage) {
    // Its own component takes the runner's entry first and removes the object, so no other
    // component of it hears the entry.
    EXPECT_EQ(held.Get(), nullptr) << "the runner's passage removes the tape";
    EXPECT_EQ(enters, 0);
  } else {
    EXPECT_EQ(enters, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, TrackContent,
    testing::Values(ContentCase{"Money", Money, "", true, "Untagged"},
                    ContentCase{"Medal", Medal, "", false, "Untagged"},
                    ContentCase{"MedalBundle", MedalBundle, "", false, "Untagged"},
                    ContentCase{"Rock", Rock, "", true, "Obstacle"},
                    ContentCase{"RideGate", BikeGate, "", false, "Untagged"},
                    ContentCase{"HandOverBeforeGate", BikeGate, "GuidingTrigger", false, "Untagged"},
                    ContentCase{"RifleGate", RifleGate, "", false, "Untagged"},
                    ContentCase{"RifleGateTape", RifleGate, "LevelEndGate", false, "Untagged", true},
                    ContentCase{"ArcherGateTape", ArcherGate, "LevelEndGate", false, "Untagged", true}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.label); });

TEST_F(TrackContent, ClaimedMoneyIsHiddenFromRaysButStillCollectable) {
  SceneObject& money = Place(Money());
  EXPECT_EQ(money.Name(), "MoneyBundlePrefab(Clone)");
  ASSERT_EQ(RayHit(money), &money);
  auto* box = money.GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isTrigger) << "the box the rivals remove must not be the pickup volume";
  engine_.Destroy(box);
  EXPECT_EQ(RayHit(money), nullptr);
  EXPECT_EQ(EntersAlongTheLane(money), 1);
}

TEST_F(TrackContent, LevelEndGatesCarryTheSignThePassageHides) {
  const auto gates = scene::MakeGateTemplates();
  ASSERT_EQ(gates.size(), 6u);
  const char* const names[] = {"Gate_Bike",  "Gate_Glide", "Gate_Surf",
                               "Gate_Board", "Gate_Rifle", "Gate_Archer"};
  for (size_t slot = 0; slot < gates.size(); ++slot) {
    SCOPED_TRACE(names[slot]);
    EXPECT_EQ(gates[slot]->name, names[slot]);
    SceneObject& gate = Place(gates[slot]);
    bool levelEnd = slot >= kGateRifle;
    EXPECT_EQ(gate.FindChild("Objs") != nullptr, levelEnd);
    EXPECT_EQ(gate.FindChild("LevelEndGate") != nullptr, levelEnd);
    // One gate lane per tier, lowest on the left, spread evenly from the road's left lane to its
    // right (with three tiers, the road's lanes); the hand-over's marker stands in front.
    const float step = (Lanes::kRight - Lanes::kLeft) / static_cast<float>(Tiers::kCount - 1);
    for (int tier = 0; tier < Tiers::kCount; ++tier) {
      SCOPED_TRACE(tier);
      SceneObject* panel = gate.FindChild("Panel" + std::to_string(tier));
      SceneObject* marker = gate.FindChild("TierMarker" + std::to_string(tier));
      ASSERT_NE(panel, nullptr);
      ASSERT_NE(marker, nullptr);
      EXPECT_FLOAT_EQ(panel->Position().x, Lanes::kLeft + step * static_cast<float>(tier));
      EXPECT_FLOAT_EQ(marker->Position().x, panel->Position().x);
      if (Tiers::kCount == static_cast<int>(Lanes::kX.size())) {
        EXPECT_EQ(panel->Position().x, Lanes::kX[static_cast<size_t>(tier)]);
      }
    }
  }
}

}  // namespace
