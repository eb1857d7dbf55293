#pragma once
// Level after level in one process, the way `--levels` and `--bot` play: the autopilot (or, on
// its own, a driver that only touches start and presses next) gives the input, each level's
// result goes out as one line, and a summary ends the run. The same player serves the headless
// loop, the window loop and the benchmarks.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

class CanvasManager;
class Player;
class ResultPanel;
class Rivals;
class RivalsManager;
struct Options;

// What one level came to.
struct LevelReport {
  int64_t level = 0;     // the level number shown on the main screen ("Level" + 1)
  int planRow = 0;       // row of the level plan (RoadManager::PlanRow of "Level")
  float startSpeed = 0;  // the runner's speed when the level started (head start included)
  int incomeBought = 0;  // upgrades bought on this level's main screen
  int headStartBought = 0;
  std::vector<int> tiers;    // the runner's tier after each gate, in passing order
  std::vector<int> carried;  // the runner's money count carried into each gate
  // The rivals' tiers and carried counts, "Rivals1" then "Rivals2".
  std::vector<int> rivalTiers[2];
  std::vector<int> rivalCarried[2];
  int medals = 0;           // medals the runner collected
  int placing = 0;          // the runner's arrival at the finish, 1 to 3; 0 if it never came
  std::optional<int> zone;  // the zone the shot hit; none for a miss or no shot
  int payout = 0;           // the finale's payout
  int balance = 0;          // the stored balance after the next button banked it
  long frames = 0;          // frames from the scene load to the next level's load
};

// "level 1 row 0: tiers 0 1 1 2 1, medals 7, place 1, zone 50, payout 350, balance 350,
// bought income 1 head start 0, start speed 19.1, frames 1712"
std::string FormatLevelLine(const LevelReport& report);
// The level as one line of JSON, with the run's skill and shop policy: every figure of the
// report, the rivals' counts and tiers included.
std::string FormatLevelJson(const LevelReport& report, float skill, ShopPolicy shop);
// Payouts (mean, min, max), the tiers reached at the gates, placings, zones, wall time and
// frames a second of wall time; one or two lines.
std::string FormatSummary(const std::vector<LevelReport>& reports, double wallSeconds, long frames);

struct LevelsSettings {
  int levels = 1;  // 0: no end (a window that plays until it is closed)
  bool bot = false;
  float skill = 0.8f;
  uint32_t seed = 0;
  // A level that has not moved on to the next after this much game time is a fault (its panel
  // never shown, or never left).
  double maxLevelSeconds = 180.0;
  ShopPolicy shop = ShopPolicy::None;
};

class LevelPlayer {
 public:
  // The scene is loaded already; the first level is the one loaded.
  LevelPlayer(engine::Engine& engine, const LevelsSettings& settings);

  // Queues the frame's finger input; call before each engine frame.
  void BeforeFrame(float deltaTime);
  // Watches the level after each engine frame. Returns the report of a level that ended in
  // this frame (its next button reloaded the scene).
  std::optional<LevelReport> AfterFrame();
  // Every level asked for is played, and the next level's first frame has run.
  bool Finished() const;
  // Why the run cannot go on (a level that never reached its panel).
  const std::optional<std::string>& Fault() const { return fault_; }
  const std::vector<LevelReport>& Reports() const { return reports_; }
  // The level being played has shown its level-end panel.
  bool PanelShown() const { return panelSeen_; }
  // The level being played as far as it has come.
  const LevelReport& Current() const { return current_; }
  const Bot& Pilot() const { return pilot_; }
  long Frames() const { return frames_; }

 private:
  void BeginLevel();
  void FindScene();
  void Watch();
  void WatchGates(const Player& player, Rivals* const rivals[2]);

  engine::Engine& engine_;
  LevelsSettings settings_;
  Bot pilot_;
  std::vector<LevelReport> reports_;
  std::optional<std::string> fault_;
  long frames_ = 0;

  // The level being played.
  LevelReport current_;
  int loads_ = 0;
  long levelFrames_ = 0;
  double levelStartTime_ = 0;
  bool panelSeen_ = false;
  int lastEnterGate_ = -1;
  int lastCount_ = 0;
  int incomeAtStart_ = 0;
  int headStartAtStart_ = 0;
  engine::Ref<Player> player_;
  engine::Ref<RivalsManager> rivals_;
  engine::Ref<CanvasManager> canvas_;
  engine::Ref<ResultPanel> resultPanel_;
  struct RivalWatch {
    int lastEnterGate = -1;
    int lastCount = 0;
  };
  RivalWatch rivalWatch_[2];
};

// `--levels N` and `--bot` without a window: plays, prints a line a level (with a progress
// line on a terminal) and the summary, writes --dump at the end. Returns the exit code.
int RunLevelsHeadless(engine::Engine& engine, const Options& options, std::ostream& out, std::ostream& err);
// The settings `--levels`, `--bot`, `--bot-skill` and `--seed` ask for; `headless` picks the
// default level count (one level headless, no end in a window).
LevelsSettings LevelsSettingsFrom(const Options& options, bool headless);
// Resident memory of this process in bytes; 0 where it cannot be read.
long ResidentBytes();
