#include "engine/platform/web/WebEventLog.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/analytics/JsonLinesSink.h"

namespace engine {

namespace {
EM_JS(void, runner_event_log_append, (const char* line), {
  if (Module.runnerEventLog) Module.runnerEventLog.append(UTF8ToString(line));
});
}  // namespace

void WebEventLog::Record(const AnalyticsEvent& event) {
  runner_event_log_append(AnalyticsJsonLine(event).c_str());
}

}  // namespace engine
