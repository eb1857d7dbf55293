/*
 * Every service call becomes one AnalyticsEvent and passes through Send, which stamps the frame,
 * stores the event and hands it to the sinks in the order they were attached. The frame number is
 * the one OnFrameStart last read from the engine or SetFrame last set. KeepNewest trims at scene
 * unload, not in Send, so events_ grows for as long as a scene runs.
 */
#include "engine/analytics/Analytics.h"

#include <algorithm>
#include <filesystem>

#include "engine/analytics/JsonLinesSink.h"
#include "engine/core/Engine.h"
#include "engine/core/Records.h"

namespace engine {

void Analytics::OnFrameStart(Engine& engine) { frame_ = engine.FrameCount(); }

void Analytics::OnSceneUnload(Engine&) { KeepNewest(events_, droppedEvents_); }

Analytics::Analytics() = default;
Analytics::~Analytics() = default;

void Analytics::Initialise() {
  ++initialiseCount_;
  Send(AnalyticsEvent{.operation = AnalyticsOperation::Initialise, .sdk = AnalyticsSdk::Analytics});
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& id) {
  Send(AnalyticsEvent{.operation = AnalyticsOperation::ProgressionEvent,
                      .sdk = AnalyticsSdk::Analytics,
                      .status = status,
                      .id = id});
}

void Analytics::DesignEvent(const std::string& id, float value) {
  Send(AnalyticsEvent{.operation = AnalyticsOperation::DesignEvent,
                      .sdk = AnalyticsSdk::Analytics,
                      .id = id,
                      .value = value});
}

void Analytics::LevelStarted(int level, const AnalyticsParameters& parameters) {
  Send(AnalyticsEvent{.operation = AnalyticsOperation::LevelStarted,
                      .sdk = AnalyticsSdk::Publisher,
                      .level = level,
                      .parameters = parameters});
}

void Analytics::LevelCompleted(int level, const AnalyticsParameters& parameters) {
  Send(AnalyticsEvent{.operation = AnalyticsOperation::LevelCompleted,
                      .sdk = AnalyticsSdk::Publisher,
                      .level = level,
                      .parameters = parameters});
}

void Analytics::Attach(std::shared_ptr<AnalyticsSink> sink) {
  if (sink) sinks_.push_back(std::move(sink));
}

void Analytics::Detach(const AnalyticsSink* sink) {
  // Compares addresses, so a sink attached twice loses both entries and an unknown one changes
  // nothing.
  std::erase_if(sinks_, [sink](const auto& attached) { return attached.get() == sink; });
  // defaultLog_ is a second owner of the sink; without this reset a detached log would keep its
  // file open.
  if (defaultLog_.get() == sink) defaultLog_.reset();
}

bool Analytics::AttachDefaultLog(const std::string& folder, std::function<void(const std::string&)> warning) {
  // Drops both owners of the earlier log, so its file is closed before the new one is opened.
  if (defaultLog_) Detach(defaultLog_.get());
  auto log = std::make_shared<JsonLinesSink>((std::filesystem::path(folder) / "events.jsonl").string(),
                                             std::move(warning));
  // Read before the move into Attach leaves log null. A log that failed to open is attached too,
  // and its Record drops the events.
  const bool open = log->IsOpen();
  defaultLog_ = log;
  Attach(std::move(log));
  return open;
}

void Analytics::Send(AnalyticsEvent event) {
  event.frame = frame_;
  // Stores a copy; the sinks read the local event, so a reallocation of events_ cannot invalidate
  // what they hold.
  events_.push_back(event);
  for (const auto& sink : sinks_) sink->Record(event);
}

}  // namespace engine
