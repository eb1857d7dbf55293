#include "engine/platform/web/WebEventLog.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/analytics/JsonLinesSink.h"

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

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
// clang-format on
