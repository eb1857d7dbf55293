#include "engine/debug/StateDump.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/core/Random.h"
#include "engine/analytics/Analytics.h"
#include "engine/haptics/Haptics.h"
#include "engine/io/Preferences.h"
#include "engine/audio/Audio.h"

namespace engine {

namespace {
using nlohmann::ordered_json;

constexpr int kIndent = 1;
// About what one object takes in the text, to size it once.
constexpr size_t kBytesPerObject = 900;

ordered_json Vec(Vec3 v) { return ordered_json::array({v.x, v.y, v.z}); }

ordered_json ObjectId(const SceneObject* o) {
  return o ? ordered_json(o->Id()) : ordered_json(nullptr);
}

// Collects one component's fields into a JSON object in declaration order.
class JsonFieldVisitor : public FieldVisitor {
 public:
  ordered_json fields = ordered_json::object();
  using FieldVisitor::Field;
  void Field(std::string_view n, bool v) override { Set(n, v); }
  void Field(std::string_view n, int v) override { Set(n, v); }
  void Field(std::string_view n, float v) override { Set(n, v); }
  void Field(std::string_view n, const std::string& v) override { Set(n, v); }
  void Field(std::string_view n, Vec2 v) override { Set(n, ordered_json::array({v.x, v.y})); }
  void Field(std::string_view n, Vec3 v) override { Set(n, Vec(v)); }
  void Field(std::string_view n, const std::vector<int>& v) override { Set(n, v); }
  void Field(std::string_view n, const std::vector<float>& v) override { Set(n, v); }
  void Field(std::string_view n, const std::vector<std::string>& v) override { Set(n, v); }
  void Field(std::string_view n, const std::vector<std::vector<int>>& v) override { Set(n, v); }
  void Field(std::string_view n, const SceneObject* o) override { Set(n, ObjectId(o)); }
  void Field(std::string_view n, const Component* c) override { Set(n, ComponentRef(c)); }
  void Field(std::string_view n, const std::vector<const SceneObject*>& list) override {
    ordered_json a = ordered_json::array();
    for (auto* o : list) a.push_back(ObjectId(o));
    Set(n, a);
  }
  void Field(std::string_view n, const std::vector<const Component*>& list) override {
    ordered_json a = ordered_json::array();
    for (auto* c : list) a.push_back(ComponentRef(c));
    Set(n, a);
  }
  void Field(std::string_view n, const Template* t) override {
    Set(n, t ? ordered_json(t->name) : ordered_json(nullptr));
  }
  void Field(std::string_view n, const std::vector<const Template*>& list) override {
    ordered_json a = ordered_json::array();
    for (auto* t : list) a.push_back(t ? ordered_json(t->name) : ordered_json(nullptr));
    Set(n, a);
  }

 private:
  static ordered_json ComponentRef(const Component* c) {
    if (!c) return nullptr;
    return ordered_json{{"object", c->GetObject().Id()}, {"type", c->TypeName()}};
  }
  void Set(std::string_view n, ordered_json v) { fields[std::string(n)] = std::move(v); }
};

ordered_json DumpObject(const SceneObject& o) {
  ordered_json j;
  j["id"] = o.Id();
  j["name"] = o.Name();
  j["tag"] = o.Tag();
  j["activeSelf"] = o.ActiveSelf();
  j["activeInHierarchy"] = o.ActiveInHierarchy();
  j["parent"] = ObjectId(o.Parent());
  j["position"] = Vec(o.Position());
  j["localPosition"] = Vec(o.LocalPosition());
  j["rotation"] = Vec(o.EulerAngles());
  j["localRotation"] = Vec(o.LocalEulerAngles());
  j["localScale"] = Vec(o.LocalScale());
  ordered_json comps = ordered_json::array();
  for (const auto& c : o.Components()) {
    JsonFieldVisitor visitor;
    c->Describe(visitor);
    ordered_json component;
    component["type"] = c->TypeName();
    component["enabled"] = c->Enabled();
    component["fields"] = std::move(visitor.fields);
    comps.push_back(std::move(component));
  }
  j["components"] = std::move(comps);
  return j;
}

ordered_json DumpPrefs(const Engine& engine) {
  ordered_json prefs = ordered_json::object();
  if (!engine.HasPrefs()) return prefs;
  for (const auto& e : engine.Prefs().List()) {
    if (e.isFloat) prefs[e.key] = {{"type", "float"}, {"value", e.floatValue}};
    else prefs[e.key] = {{"type", "int"}, {"value", e.intValue}};
  }
  return prefs;
}
ordered_json DumpServices(const Engine& engine) {
  static const Audio noAudio;
  static const Haptics noHaptics;
  static const Analytics noAnalytics;
  const Audio* audio = engine.GetSystem<Audio>();
  const Haptics* haptics = engine.GetSystem<Haptics>();
  const Analytics* analytics = engine.GetSystem<Analytics>();
  if (!audio) audio = &noAudio;
  if (!haptics) haptics = &noHaptics;
  if (!analytics) analytics = &noAnalytics;
  ordered_json sounds = ordered_json::array();
  for (const auto& p : audio->Plays()) {
    sounds.push_back({{"frame", p.frame}, {"path", p.path}, {"volume", p.volume}, {"listenerVolume", p.listenerVolume}});
  }
  ordered_json pulses = ordered_json::array();
  for (const auto& p : haptics->Pulses()) {
    pulses.push_back({{"frame", p.frame}, {"type", HapticTypeName(p.type)}});
  }
  ordered_json events = ordered_json::array();
  for (const auto& e : analytics->Events()) {
    ordered_json j{{"frame", e.frame}, {"sdk", AnalyticsSdkName(e.sdk)}, {"op", AnalyticsOperationName(e.operation)}};
    switch (e.operation) {
      case AnalyticsOperation::Initialise: break;
      case AnalyticsOperation::ProgressionEvent:
        j["status"] = ProgressionStatusName(e.status);
        j["id"] = e.id;
        break;
      case AnalyticsOperation::DesignEvent:
        j["id"] = e.id;
        j["value"] = e.value;
        break;
      case AnalyticsOperation::LevelStarted:
      case AnalyticsOperation::LevelCompleted: {
        j["level"] = e.level;
        ordered_json params = ordered_json::object();
        for (const auto& p : e.parameters) {
          std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        }
        j["parameters"] = params;
        break;
      }
    }
    events.push_back(std::move(j));
  }
  ordered_json out;
  out["listenerVolume"] = audio->Volume();
  out["hapticsEnabled"] = haptics->Enabled();
  out["sounds"] = std::move(sounds);
  out["soundsDropped"] = audio->DroppedPlays();
  out["haptics"] = std::move(pulses);
  out["hapticsDropped"] = haptics->DroppedPulses();
  out["analytics"] = std::move(events);
  out["analyticsDropped"] = analytics->DroppedEvents();
  return out;
}

// Names, log lines and keys may hold bytes that are not UTF-8; they are written with
// replacement characters rather than failing the whole dump.
std::string Text(const ordered_json& j) { return j.dump(kIndent, ' ', false, ordered_json::error_handler_t::replace); }

// Appends `text`, the dump of a value on its own, as it reads nested `depth` levels deep: each
// line indented by that much more.
void AppendNested(std::string& out, const std::string& text, int depth) {
  const std::string pad(static_cast<size_t>(depth * kIndent), ' ');
  out += pad;
  for (char ch : text) {
    out += ch;
    if (ch == '\n') out += pad;
  }
}

// The objects, the bulk of a dump, are written one at a time into the text at their place
// (`"objects": []` in the dump of the rest), so the whole tree is never held at once.
std::string WithObjects(const std::string& rest, const Engine& engine) {
  static const std::string kSlot = "\"objects\": []";
  const size_t at = rest.find(kSlot);
  std::string out;
  out.reserve(rest.size() + engine.Objects().size() * kBytesPerObject);
  out.append(rest, 0, at);
  out += "\"objects\": [";
  bool first = true;
  for (const auto& o : engine.Objects()) {
    out += first ? "\n" : ",\n";
    first = false;
    AppendNested(out, Text(DumpObject(*o)), 2);
  }
  if (!first) out += "\n" + std::string(kIndent, ' ');
  out += "]";
  out.append(rest, at + kSlot.size());
  return out;
}
}  // namespace

std::string StateDump::ToJson(const Engine& engine) {
  ordered_json root;
  root["scene"] = engine.ActiveSceneName();
  root["frame"] = engine.FrameCount();
  root["time"] = engine.Time();
  // The shared generator's seed, so any dumped run can be replayed with --seed.
  root["seed"] = Random::Seed();
  root["objects"] = ordered_json::array();  // filled in by WithObjects
  JsonFieldVisitor statics;
  engine.DescribeStatics(statics);
  root["statics"] = statics.fields;
  root["preferences"] = DumpPrefs(engine);
  root["log"] = engine.Debug().LogLines();
  root["logDropped"] = engine.Debug().DroppedLogLines();
  ordered_json services = DumpServices(engine);
  for (auto& [key, value] : services.items()) root[key] = std::move(value);
  return WithObjects(Text(root), engine);
}

void StateDump::Write(const Engine& engine, const std::string& path) {
  std::string text = ToJson(engine);
  text += '\n';
  Files::WriteAtomically(path, text, Files::MissingFolder::Refuse);
}

}  // namespace engine
