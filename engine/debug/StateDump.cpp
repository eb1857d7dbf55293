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
    comps.push_back({{"type", c->TypeName()}, {"enabled", c->Enabled()}, {"fields", visitor.fields}});
  }
  j["components"] = comps;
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
    events.push_back(j);
  }
  return ordered_json{{"listenerVolume", audio->Volume()},
                      {"hapticsEnabled", haptics->Enabled()},
                      {"sounds", sounds},
                      {"soundsDropped", audio->DroppedPlays()},
                      {"haptics", pulses},
                      {"hapticsDropped", haptics->DroppedPulses()},
                      {"analytics", events},
                      {"analyticsDropped", analytics->DroppedEvents()}};
}
}  // namespace

std::string StateDump::ToJson(const Engine& engine) {
  ordered_json root;
  root["scene"] = engine.ActiveSceneName();
  root["frame"] = engine.FrameCount();
  root["time"] = engine.Time();
  // The shared generator's seed, so any dumped run can be replayed with --seed.
  root["seed"] = Random::Seed();
  ordered_json objects = ordered_json::array();
  for (const auto& o : engine.Objects()) objects.push_back(DumpObject(*o));
  root["objects"] = objects;
  JsonFieldVisitor statics;
  engine.DescribeStatics(statics);
  root["statics"] = statics.fields;
  root["preferences"] = DumpPrefs(engine);
  root["log"] = engine.Debug().LogLines();
  root["logDropped"] = engine.Debug().DroppedLogLines();
  ordered_json services = DumpServices(engine);
  for (auto& [key, value] : services.items()) root[key] = value;
  // Names, log lines and keys may hold bytes that are not UTF-8; they are written with
  // replacement characters rather than failing the whole dump.
  return root.dump(1, ' ', false, ordered_json::error_handler_t::replace);
}

void StateDump::Write(const Engine& engine, const std::string& path) {
  Files::WriteAtomically(path, ToJson(engine) + "\n", Files::MissingFolder::Refuse);
}

}  // namespace engine
