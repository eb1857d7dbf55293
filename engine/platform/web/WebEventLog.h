#pragma once
// The analytics log in the browser: each event as the JSON line the desktop's events.jsonl
// keeps, handed to the page's log (Module.runnerEventLog), which keeps the newest lines durably
// in the browser's IndexedDB (see web/runner-page.js: runnerEvents(), runnerExportEvents()).

#include "engine/analytics/AnalyticsSink.h"

namespace engine {

class WebEventLog : public AnalyticsSink {
 public:
  void Record(const AnalyticsEvent& event) override;
};

}  // namespace engine
