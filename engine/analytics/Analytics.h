#pragma once
// The analytics service the game reports to: our analytics (initialise, progression and design
// events) and the publisher's (level started and completed). Each call becomes one
// AnalyticsEvent, kept in memory for state dumps and handed to every attached sink in call order.
// Nothing is ever read back, so every call is accepted in any order, initialise included.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsEvent.h"
#include "engine/analytics/AnalyticsSink.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Analytics : public EngineSystem {
 public:
  Analytics();
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Analytics service. Initialise may be called again on every scene load.
  void Initialise();
  void ProgressionEvent(ProgressionStatus status, const std::string& id);
  void DesignEvent(const std::string& id, float value);

  // Publisher's service.
  void LevelStarted(int level, const AnalyticsParameters& parameters = {});
  void LevelCompleted(int level, const AnalyticsParameters& parameters = {});

  // Sinks get every event recorded after they are attached. A null sink is ignored.
  void Attach(std::shared_ptr<AnalyticsSink> sink);
  void Detach(const AnalyticsSink* sink);
  // Attaches the event log "events.jsonl" in the folder (replacing an earlier default log).
  // False when the file cannot be opened; events are still kept in memory. Trouble with the
  // log is told once through `warning` (see JsonLinesSink).
  bool AttachDefaultLog(const std::string& folder, std::function<void(const std::string&)> warning = {});

  // The events in call order: every one of the current scene, and at most kKeptRecords in all
  // past a scene load (see engine/core/Records.h); how many older ones were let go. The
  // attached sinks get every event.
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  uint64_t DroppedEvents() const { return droppedEvents_; }
  void ClearEvents() { events_.clear(); }
  int InitialiseCount() const { return initialiseCount_; }
  // The engine sets the current frame number so events carry it.
  void SetFrame(int frame) { frame_ = frame; }
  void OnFrameStart(Engine& engine) override;
  void OnSceneUnload(Engine& engine) override;

 private:
  void Send(AnalyticsEvent event);

  std::vector<std::shared_ptr<AnalyticsSink>> sinks_;
  std::shared_ptr<AnalyticsSink> defaultLog_;
  std::vector<AnalyticsEvent> events_;
  uint64_t droppedEvents_ = 0;
  int initialiseCount_ = 0;
  int frame_ = 0;
};

}  // namespace engine
