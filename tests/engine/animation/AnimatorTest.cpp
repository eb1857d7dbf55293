// Animation triggers: the state follows the last trigger, and every trigger is kept in order.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

// Each row checks two things against one list: the state is its last name, or "Idle" when nothing
// was fired, and the recorded triggers equal the whole list.
TEST(AnimatorTest, StateFollowsTheLastTriggerAndTriggersKeepTheirOrder) {
  const struct {
    Names fired;
    const char* state;
  } cases[] = {
      {{}, "Idle"},
      {{"Start"}, "Start"},
      {{"Start", "Surf", "Run", "Shoot"}, "Shoot"},
      {{"Run", "Run"}, "Run"},  // a repeated trigger counts every time
  };
  for (const auto& c : cases) {
    // A new engine for each row keeps the triggers of one case out of the next.
    Engine engine;
    auto* animator = engine.CreateObject("Player")->AddComponent<Animator>();
    for (const std::string& t : c.fired) animator->SetTrigger(t);
    EXPECT_EQ(animator->State(), c.state);
    EXPECT_EQ(animator->Triggers(), c.fired);
  }
}

TEST(AnimatorTest, TimeInStateRestartsWithEachTrigger) {
  Engine engine;
  auto* animator = engine.CreateObject("Rivals1")->AddComponent<Animator>();
  // Thirty frames of 1/60 s add up to 0.5 s; the tolerance absorbs the rounding of the summed
  // floats.
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_NEAR(animator->TimeInState(), 0.5f, 1e-4f);
  animator->SetTrigger("Start");
  EXPECT_NEAR(animator->TimeInState(), 0.0f, 1e-6f);
  // Fifteen more frames give 0.25 s. Without the restart the time would read 0.75 s.
  for (int i = 0; i < 15; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_NEAR(animator->TimeInState(), 0.25f, 1e-4f);
}

TEST(AnimatorTest, DumpShowsStateAndTriggers) {
  Engine engine;
  auto* animator = engine.CreateObject("Player")->AddComponent<Animator>();
  animator->SetTrigger("Start");
  animator->SetTrigger("Biking");
  auto dump = nlohmann::json::parse(StateDump::ToJson(engine));
  const auto& fields = dump["objects"][0]["components"][0]["fields"];
  EXPECT_EQ(fields["state"], "Biking");
  // Two plain strings in braces make a JSON array, so the order is compared too.
  EXPECT_EQ(fields["triggers"], (nlohmann::json{"Start", "Biking"}));
  EXPECT_TRUE(fields.contains("timeInState"));
}

}  // namespace
