/*
 * Plays levels back to back and turns each into a report. LevelPlayer sits around the engine's
 * frame: BeforeFrame hands the pilot its turn, the caller runs the frame, and AfterFrame reads the
 * scene to fill the current report. A change in the engine's scene load count ends a level, which
 * closes the report and starts the next. RunLevelsHeadless drives that loop, prints through the
 * Format functions and stops on the level count, a fault or a failed write. Progress carries over
 * between levels in the engine's preferences, which are read at both ends of each level.
 */
#include "app/Levels.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"
#include "engine/io/Json.h"
#include "engine/io/Preferences.h"
#include "engine/io/TextCodec.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/PlayerManager.h"
#include "game/flow/ProgressStore.h"
#include "game/objects/ThrowShoot.h"
#include "game/presentation/ResultPanel.h"
#include "game/racers/Player.h"
#include "game/racers/RacerNames.h"
#include "game/racers/Rivals.h"
#include "game/racers/RivalsManager.h"
#include "game/track/RoadManager.h"

namespace {
// Turns a failed write into a message and false, so that the caller picks the exit code instead of
// an exception ending the run.
bool WriteDump(const engine::Engine& engine, const std::string& path, std::ostream& err) {
  try {
    engine::StateDump::Write(engine, path);
    return true;
  } catch (const std::exception& e) {
    err << "runner: cannot write the dump " << path << ": " << e.what() << "\n";
    return false;
  }
}
}  // namespace

std::string FormatLevelLine(const LevelReport& r) {
  std::ostringstream s;
  s << "level " << r.level << " row " << r.planRow << ": tiers";
  // A dash stands for an empty list, so a level without gates still has something after the word.
  if (r.tiers.empty()) s << " -";
  for (int t : r.tiers) s << " " << t;
  s << ", medals " << r.medals << ", place ";
  if (r.placing > 0)
    s << r.placing;
  else
    s << "-";
  s << ", zone ";
  if (r.zone)
    s << *r.zone;
  else
    s << "miss";
  // Formatted apart from the stream, so the one-decimal setting does not stick to it: 19.14 prints
  // as 19.1.
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.1f", static_cast<double>(r.startSpeed));
  s << ", payout " << r.payout << ", balance " << r.balance << ", bought income " << r.incomeBought
    << " head start " << r.headStartBought << ", start speed " << speed << ", frames " << r.frames;
  return s.str();
}

std::string FormatLevelJson(const LevelReport& r, float skill, ShopPolicy shop) {
  using engine::JsonValue;
  // The rivals' array arrives as a pointer, so the callers must pass one with both elements, as
  // the report's fields have.
  auto byRacer = [&](const std::vector<int>& runner, const std::vector<int> rivals[2]) {
    JsonValue o = JsonValue::Object();
    o.Set(RacerNames::kPlayer, JsonValue::ArrayOf(runner));
    o.Set(RacerNames::kFirstRival, JsonValue::ArrayOf(rivals[0]));
    o.Set(RacerNames::kSecondRival, JsonValue::ArrayOf(rivals[1]));
    return o;
  };
  JsonValue line = JsonValue::Object();
  line.Set("level", r.level);
  line.Set("planRow", r.planRow);
  line.Set("skill", skill);
  line.Set("shop", ShopPolicyName(shop));
  line.Set("startSpeed", r.startSpeed);
  line.Set("carried", byRacer(r.carried, r.rivalCarried));
  line.Set("tiers", byRacer(r.tiers, r.rivalTiers));
  line.Set("place", r.placing);
  line.Set("medals", r.medals);
  // A zone worth 0 and no zone at all stay apart here: the first gives a number, the second a
  // default JsonValue.
  line.Set("zone", r.zone ? JsonValue(*r.zone) : JsonValue());
  line.Set("payout", r.payout);
  line.Set("balance", r.balance);
  JsonValue bought = JsonValue::Object();
  bought.Set("income", r.incomeBought);
  bought.Set("headStart", r.headStartBought);
  line.Set("bought", std::move(bought));
  line.Set("frames", static_cast<int64_t>(r.frames));
  return line.Dump(-1);
}

// With no reports the whole middle part is left out, because the mean would divide by zero and
// front() needs an element. The wall time and frames are printed either way, so a run that fails
// in its first level still shows them.
std::string FormatSummary(const std::vector<LevelReport>& reports, double wallSeconds, long frames) {
  std::ostringstream s;
  s << "summary: " << reports.size() << (reports.size() == 1 ? " level" : " levels");
  if (!reports.empty()) {
    // Wider than the payouts, so the sum of a long run does not overflow an int.
    long long sum = 0;
    int lo = reports.front().payout, hi = lo, hits = 0;
    // Ordered maps print the tiers and places in rising order whatever order they were met in.
    // Tiers 0 1 1 2 1 come out as 0 x1 1 x3 2 x1.
    std::map<int, int> tiers, places;
    for (const LevelReport& r : reports) {
      sum += r.payout;
      lo = std::min(lo, r.payout);
      hi = std::max(hi, r.payout);
      if (r.zone) ++hits;
      for (int t : r.tiers) ++tiers[t];
      ++places[r.placing];
    }
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f", static_cast<double>(sum) / static_cast<double>(reports.size()));
    s << "; payouts mean " << mean << ", min " << lo << ", max " << hi << "; tiers reached:";
    for (const auto& [tier, count] : tiers) s << " " << tier << " x" << count;
    s << "; places:";
    // Place 0, a level without a placing, sorts first and prints as a dash.
    for (const auto& [place, count] : places) {
      s << " ";
      if (place > 0)
        s << place;
      else
        s << "-";
      s << " x" << count;
    }
    s << "; zones hit " << hits << ", missed " << reports.size() - static_cast<size_t>(hits);
  }
  char tail[128];
  // The rate falls back to 0 when no wall time has passed; 1712 frames in 2 s print as 856.
  std::snprintf(tail, sizeof tail, "\nwall time %.2f s, %ld frames, %.0f frames a second of wall time",
                wallSeconds, frames, wallSeconds > 0 ? static_cast<double>(frames) / wallSeconds : 0.0);
  s << tail;
  return s.str();
}

long ResidentBytes() {
#ifdef __linux__
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The second field of statm is the resident size in pages, hence the multiplication by the
    // page size below. If the two numbers cannot be read the result is 0, which the caller takes
    // as unknown.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
#else
  return 0;
#endif
}

LevelsSettings LevelsSettingsFrom(const Options& options, bool headless) {
  LevelsSettings s;
  // A count given on the command line wins. Without one, headless gets a single level so that the
  // run ends, and a window gets 0, which Finished never treats as reached.
  s.levels = options.levels > 0 ? options.levels : (headless ? 1 : 0);
  s.bot = options.bot;
  s.skill = options.botSkill;
  // The launch has settled the seed by now (drawn from entropy when --seed is absent); the bot's
  // own generator starts from the same one, so the run replays from the seed it prints.
  s.seed = options.seed.value_or(0);
  // Without the bot the policy stays None, the default of the settings.
  if (options.bot) s.shop = options.botShop.value_or(ShopPolicy::Cheapest);
  return s;
}

LevelPlayer::LevelPlayer(engine::Engine& engine, const LevelsSettings& settings)
    : engine_(engine),
      settings_(settings),
      pilot_(engine, BotSettings{settings.bot, settings.skill, settings.seed, settings.shop}) {
  // The scene is already loaded, so its count is the baseline. Without this the first AfterFrame
  // could take that load for the end of a level.
  loads_ = engine_.SceneLoadCount();
  BeginLevel();
}

// Resets everything that belongs to one level and takes the starting values that the report is
// later compared with. It runs once from the constructor and then after each reload, when the
// preferences already hold the next level's number.
void LevelPlayer::BeginLevel() {
  const int stored = engine_.Prefs().GetInt(ProgressStore::kLevel);
  current_ = LevelReport{};
  // Widened: a stored level at the top of the int range still counts on.
  current_.level = static_cast<int64_t>(stored) + 1;
  current_.planRow = RoadManager::PlanRow(stored);
  levelFrames_ = 0;
  levelStartTime_ = engine_.TimeExact();
  panelSeen_ = false;
  lastEnterGate_ = -1;
  lastCount_ = 0;
  incomeAtStart_ = engine_.Prefs().GetInt(ProgressStore::kIncomeLevel);
  headStartAtStart_ = engine_.Prefs().GetInt(ProgressStore::kHsLevel);
  // These point into the scene just left. They stay null until FindScene runs after the new
  // scene's first frame.
  player_ = nullptr;
  rivals_ = nullptr;
  canvas_ = nullptr;
  resultPanel_ = nullptr;
  rivalWatch_[0] = rivalWatch_[1] = RivalWatch{};
  pilot_.OnSceneLoaded();
}

void LevelPlayer::FindScene() {
  player_ = engine_.FindObjectOfType<Player>();
  rivals_ = engine_.FindObjectOfType<RivalsManager>();
  canvas_ = engine_.FindObjectOfType<CanvasManager>();
  resultPanel_ = engine_.FindObjectOfType<ResultPanel>();
  // The scene's start steps have set the start speed by the end of the first frame.
  current_.startSpeed = PlayerManager::speed;
}

void LevelPlayer::BeforeFrame(float deltaTime) { pilot_.BeforeFrame(deltaTime); }

bool LevelPlayer::Finished() const {
  // Asks for one frame beyond the last report, so the state left for a dump is that of a scene
  // that has run. After two levels of --levels 2 the loop therefore runs one more frame, which
  // Frames counts but no report does.
  return settings_.levels > 0 && static_cast<int>(reports_.size()) >= settings_.levels && levelFrames_ >= 1;
}

std::optional<LevelReport> LevelPlayer::AfterFrame() {
  ++frames_;
  if (engine_.SceneLoadCount() != loads_) {
    // The next button reloaded the scene: the level is over and its payout banked.
    loads_ = engine_.SceneLoadCount();
    // Copied and completed before BeginLevel clears current_. The scene is not watched in this
    // frame, as its objects already belong to the next level.
    LevelReport done = current_;
    // The reloading frame belongs to the finished level but returns before the increment below,
    // hence the one more: 1711 counted frames are reported as 1712.
    done.frames = levelFrames_ + 1;
    done.balance = engine_.Prefs().GetInt(ProgressStore::kTotalMoney);
    // Purchases are made on the main screen, before the run; the next level's have not begun.
    done.incomeBought = engine_.Prefs().GetInt(ProgressStore::kIncomeLevel) - incomeAtStart_;
    done.headStartBought = engine_.Prefs().GetInt(ProgressStore::kHsLevel) - headStartAtStart_;
    reports_.push_back(done);
    // Must come after the differences above, because it overwrites their starting values. With an
    // income level of 3 at the start and 4 now, the report says 1 and the next level starts from
    // 4.
    BeginLevel();
    return done;
  }
  ++levelFrames_;
  // Done before Watch, which does nothing without a player.
  if (levelFrames_ == 1) FindScene();
  Watch();
  // Bounded whatever stops the level: no panel, or a panel that is never left.
  if (!fault_ && engine_.TimeExact() - levelStartTime_ > settings_.maxLevelSeconds) {
    std::ostringstream s;
    s << "level " << current_.level << " (plan row " << current_.planRow << ") "
      << (panelSeen_ ? "showed its level-end panel but did not move on to the next level"
                     : "showed no level-end panel")
      << " in " << settings_.maxLevelSeconds << " s of game time";
    // Only the first fault is kept. It is only recorded here; the caller has to look at Fault and
    // stop.
    fault_ = s.str();
  }
  return std::nullopt;
}

// Copies what the scene shows after this frame into the current report. Medals are overwritten
// each time, while the placing, payout and zone are kept from the moment they are first known.
void LevelPlayer::Watch() {
  Player* player = player_.Get();
  if (!player) return;
  const RivalsManager* rm = rivals_.Get();
  // Without a manager both entries are null, and WatchGates skips null rivals.
  Rivals* rivals[2] = {rm ? rm->firstRivals.Get() : nullptr, rm ? rm->secondRivals.Get() : nullptr};
  WatchGates(*player, rivals);
  current_.medals = player->MedalCounter;

  // Placing: the place the result panel works out at the finish.
  if (current_.placing == 0) {
    // Asked again each frame while the answer is 0, then left alone.
    if (const ResultPanel* result = resultPanel_.Get()) current_.placing = result->Place();
  }

  // The shot has fallen once the level-end panel shows.
  const CanvasManager* canvas = canvas_.Get();
  const engine::SceneObject* panel = canvas ? canvas->LevelEndPanel.Get() : nullptr;
  if (!panelSeen_ && panel && panel->ActiveInHierarchy()) {
    panelSeen_ = true;
    // Read once, in the first frame that shows the panel; panelSeen_ keeps later frames from
    // changing the figure.
    current_.payout = ThrowShoot::TotalMoney;
    int32_t zone = 0;
    const ResultPanel* result = resultPanel_.Get();
    // The zone stays empty unless there was a hit and ZoneValue can turn the zone into a number,
    // so a failed conversion is reported as a miss.
    if (result && result->ZoneHit() && ThrowShoot::ZoneValue(result->Zone(), zone)) current_.zone = zone;
  }
}

// A gate sets the tier, counts the gate and empties the count in the same trigger, so the count
// carried in is the one seen after the frame before.
void LevelPlayer::WatchGates(const Player& player, Rivals* const rivals[2]) {
  if (player.enterGate > lastEnterGate_) {
    // One entry for each gate number passed since the last look, so tiers and carried stay the
    // same length. Going from -1 to 0 adds one entry. Going from 0 to 2 within one frame adds two,
    // both with the tier and count known now.
    for (int g = lastEnterGate_; g < player.enterGate; ++g) {
      current_.tiers.push_back(player.segmentLevel);
      current_.carried.push_back(lastCount_);
    }
    lastEnterGate_ = player.enterGate;
  }
  // Updated after the gates are recorded. Moved above them, it would replace the count carried in
  // with the one the gate has already emptied.
  lastCount_ = Player::CashCounter;
  for (int i = 0; i < 2; ++i) {
    const Rivals* r = rivals[i];
    if (!r) continue;
    RivalWatch& w = rivalWatch_[i];
    for (int g = w.lastEnterGate; g < r->enterGate; ++g) {
      current_.rivalTiers[i].push_back(r->segmentLevel);
      current_.rivalCarried[i].push_back(w.lastCount);
    }
    // The mark never goes back, so a gate number that drops and rises again does not record the
    // same gates twice.
    w.lastEnterGate = std::max(w.lastEnterGate, r->enterGate);
    w.lastCount = r->rivalCashCounter;
  }
}

int RunLevelsHeadless(engine::Engine& engine, const Options& options, std::ostream& out, std::ostream& err) {
  const LevelsSettings settings = LevelsSettingsFrom(options, true);
  // The progress line is rewritten in place with terminal codes, so it is kept out of redirected
  // output, and a single level has nothing to estimate.
  const bool progress = isatty(STDOUT_FILENO) && settings.levels > 1;
  bool progressShown = false;
  // Clears the progress line before a line that stays.
  auto clearProgress = [&] {
    // Returns to the start of the line and erases to its end.
    if (progressShown) out << "\r\033[K";
    progressShown = false;
  };
  const auto wallStart = std::chrono::steady_clock::now();
  auto wall = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  };
  // The figures file is opened before the run, so a bad path fails at once, and written a line a
  // level, so a long run cut short keeps the levels it played.
  std::ofstream json;
  if (!options.jsonPath.empty()) {
    json.open(options.jsonPath, std::ios::out | std::ios::trunc);
    if (!json) {
      err << "runner: cannot write the figures file " << engine::TextCodec::Quote(options.jsonPath) << "\n";
      return 1;
    }
  }
  LevelPlayer player(engine, settings);
  long residentAfterFirst = 0;
  // The order matters: input is queued before the frame that uses it, and the level is watched
  // once that frame is complete. The fixed frame time keeps the steps independent of how fast the
  // machine runs.
  while (!player.Finished()) {
    player.BeforeFrame(HeadlessDriver::kFrameTime);
    engine.Frame(HeadlessDriver::kFrameTime);
    if (std::optional<LevelReport> done = player.AfterFrame()) {
      clearProgress();
      out << FormatLevelLine(*done) << "\n";
      // The flush makes a write error show at the level it happened on, rather than when the file
      // is closed.
      if (json.is_open() && !(json << FormatLevelJson(*done, settings.skill, settings.shop) << "\n"
                                   << std::flush)) {
        err << "runner: cannot write the figures file " << engine::TextCodec::Quote(options.jsonPath) << "\n";
        return 1;
      }
      const size_t n = player.Reports().size();
      if (n == 1) residentAfterFirst = ResidentBytes();
      if (progress && static_cast<int>(n) < settings.levels) {
        // Average wall time a level so far, times the levels left: 10 s for 2 of 6 levels gives 10
        // / 2 * 4 = 20 s.
        const double eta =
            wall() / static_cast<double>(n) * static_cast<double>(settings.levels - static_cast<int>(n));
        char line[96];
        std::snprintf(line, sizeof line, "[%zu/%d levels, %.1f s, about %.0f s to go]", n, settings.levels,
                      wall(), eta);
        out << line << std::flush;
        progressShown = true;
      }
    }
    // Checked after the report, so the summary includes every level that was completed.
    if (player.Fault()) {
      clearProgress();
      out << FormatSummary(player.Reports(), wall(), player.Frames()) << "\n";
      err << "runner: " << *player.Fault() << "\n";
      // The state where it got stuck is what a developer wants to see.
      if (!options.dumpPath.empty()) WriteDump(engine, options.dumpPath, err);
      return 1;
    }
  }
  out << FormatSummary(player.Reports(), wall(), player.Frames()) << "\n";
  out << "seed " << settings.seed << " (--seed " << settings.seed
      << " from the same preferences plays this run again)\n";
  // The two figures side by side show whether memory grows from level to level. The line is left
  // out where the size cannot be read.
  if (const long resident = ResidentBytes(); resident > 0) {
    char line[128];
    std::snprintf(line, sizeof line, "memory: %.1f MB resident after level 1, %.1f MB after level %zu",
                  residentAfterFirst / 1048576.0, resident / 1048576.0, player.Reports().size());
    out << line << "\n";
  }
  if (!options.dumpPath.empty() && !WriteDump(engine, options.dumpPath, err)) return 1;
  return 0;
}
