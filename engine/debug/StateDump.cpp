#include "engine/debug/StateDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/haptics/Haptics.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"

namespace engine {

namespace {
using nlohmann::ordered_json;

constexpr int kIndent = 1;
// About what one object takes in the text, to size it once.
constexpr size_t kBytesPerObject = 1000;

ordered_json Vec(Vec3 v) { return ordered_json::array({v.x, v.y, v.z}); }

ordered_json ObjectId(const SceneObject* o) { return o ? ordered_json(o->Id()) : ordered_json(nullptr); }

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

// Writes JSON text as the tree's dump(kIndent) would lay it out, value by value, so the bulk of
// the dump (the objects) never becomes a tree. Numbers and odd strings go through the JSON
// library's own formatting, so the text is the same to the byte.
class JsonText {
 public:
  JsonText(std::string& out, int depth) : out_(out), depth_(depth) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key) {
    Next();
    String(key);
    out_ += ": ";
    keyed_ = true;
  }
  void Null() { Scalar("null"); }
  void Bool(bool v) { Scalar(v ? "true" : "false"); }
  void Int(int64_t v) {
    Next();
    char buffer[24];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
  }
  void Unsigned(uint64_t v) {
    Next();
    char buffer[24];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
  }
  void Float(float value) {
    Next();
    const double v = value;  // the tree keeps numbers as doubles
    if (!std::isfinite(v)) {
      out_ += "null";
      return;
    }
    char buffer[64];
    out_.append(buffer, nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v));
  }
  void Str(std::string_view v) {
    Next();
    String(v);
  }
  void Vec(Vec3 v) {
    BeginArray();
    Float(v.x);
    Float(v.y);
    Float(v.z);
    EndArray();
  }

 private:
  // Before a value: the separator and indent an array element needs (an object's value
  // follows its key on the same line).
  void Next() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (counts_.empty()) return;
    out_ += counts_.back()++ == 0 ? "\n" : ",\n";
    out_.append(static_cast<size_t>((depth_ + static_cast<int>(counts_.size())) * kIndent), ' ');
  }
  void Open(char bracket) {
    Next();
    out_ += bracket;
    counts_.push_back(0);
  }
  void Close(char bracket) {
    const bool empty = counts_.back() == 0;
    counts_.pop_back();
    if (!empty) {
      out_ += '\n';
      out_.append(static_cast<size_t>((depth_ + static_cast<int>(counts_.size())) * kIndent), ' ');
    }
    out_ += bracket;
  }
  void Scalar(const char* text) {
    Next();
    out_ += text;
  }
  void String(std::string_view v) {
    const bool plain = std::all_of(v.begin(), v.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (plain) {
      out_ += '"';
      out_ += v;
      out_ += '"';
      return;
    }
    out_ += ordered_json(std::string(v)).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  }

  std::string& out_;
  int depth_;
  std::vector<int> counts_;  // elements so far in each open object or array
  bool keyed_ = false;
};

// Writes one component's fields straight into the text, in declaration order.
class JsonTextFieldVisitor : public FieldVisitor {
 public:
  explicit JsonTextFieldVisitor(JsonText& out) : out_(out) {}
  using FieldVisitor::Field;
  void Field(std::string_view n, bool v) override { Key(n).Bool(v); }
  void Field(std::string_view n, int v) override { Key(n).Int(v); }
  void Field(std::string_view n, float v) override { Key(n).Float(v); }
  void Field(std::string_view n, const std::string& v) override { Key(n).Str(v); }
  void Field(std::string_view n, Vec2 v) override {
    Key(n).BeginArray();
    out_.Float(v.x);
    out_.Float(v.y);
    out_.EndArray();
  }
  void Field(std::string_view n, Vec3 v) override { Key(n).Vec(v); }
  void Field(std::string_view n, const std::vector<int>& v) override {
    List(n, v, [&](int i) { out_.Int(i); });
  }
  void Field(std::string_view n, const std::vector<float>& v) override {
    List(n, v, [&](float f) { out_.Float(f); });
  }
  void Field(std::string_view n, const std::vector<std::string>& v) override {
    List(n, v, [&](const std::string& s) { out_.Str(s); });
  }
  void Field(std::string_view n, const std::vector<std::vector<int>>& rows) override {
    List(n, rows, [&](const std::vector<int>& row) {
      out_.BeginArray();
      for (int i : row) out_.Int(i);
      out_.EndArray();
    });
  }
  void Field(std::string_view n, const SceneObject* o) override {
    Key(n);
    Id(o);
  }
  void Field(std::string_view n, const Component* c) override {
    Key(n);
    ComponentRef(c);
  }
  void Field(std::string_view n, const std::vector<const SceneObject*>& list) override {
    List(n, list, [&](const SceneObject* o) { Id(o); });
  }
  void Field(std::string_view n, const std::vector<const Component*>& list) override {
    List(n, list, [&](const Component* c) { ComponentRef(c); });
  }
  void Field(std::string_view n, const Template* t) override {
    Key(n);
    TemplateName(t);
  }
  void Field(std::string_view n, const std::vector<const Template*>& list) override {
    List(n, list, [&](const Template* t) { TemplateName(t); });
  }

 private:
  JsonText& Key(std::string_view n) {
    out_.Key(n);
    return out_;
  }
  template <class Items, class F>
  void List(std::string_view n, const Items& list, F each) {
    Key(n).BeginArray();
    for (const auto& item : list) each(item);
    out_.EndArray();
  }
  void Id(const SceneObject* o) {
    if (o)
      out_.Unsigned(o->Id());
    else
      out_.Null();
  }
  void ComponentRef(const Component* c) {
    if (!c) return out_.Null();
    out_.BeginObject();
    out_.Key("object");
    out_.Unsigned(c->GetObject().Id());
    out_.Key("type");
    out_.Str(c->TypeName());
    out_.EndObject();
  }
  void TemplateName(const Template* t) {
    if (t)
      out_.Str(t->name);
    else
      out_.Null();
  }

  JsonText& out_;
};

void WriteObject(JsonText& out, const SceneObject& o) {
  out.BeginObject();
  out.Key("id");
  out.Unsigned(o.Id());
  out.Key("name");
  out.Str(o.Name());
  out.Key("tag");
  out.Str(o.Tag());
  out.Key("activeSelf");
  out.Bool(o.ActiveSelf());
  out.Key("activeInHierarchy");
  out.Bool(o.ActiveInHierarchy());
  out.Key("parent");
  if (o.Parent())
    out.Unsigned(o.Parent()->Id());
  else
    out.Null();
  out.Key("position");
  out.Vec(o.Position());
  out.Key("localPosition");
  out.Vec(o.LocalPosition());
  out.Key("rotation");
  out.Vec(o.EulerAngles());
  out.Key("localRotation");
  out.Vec(o.LocalEulerAngles());
  out.Key("localScale");
  out.Vec(o.LocalScale());
  out.Key("components");
  out.BeginArray();
  for (const auto& c : o.Components()) {
    out.BeginObject();
    out.Key("type");
    out.Str(c->TypeName());
    out.Key("enabled");
    out.Bool(c->Enabled());
    out.Key("fields");
    out.BeginObject();
    JsonTextFieldVisitor visitor(out);
    c->Describe(visitor);
    out.EndObject();
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
}

ordered_json DumpPrefs(const Engine& engine) {
  ordered_json prefs = ordered_json::object();
  if (!engine.HasPrefs()) return prefs;
  for (const auto& e : engine.Prefs().List()) {
    if (e.isFloat)
      prefs[e.key] = {{"type", "float"}, {"value", e.floatValue}};
    else
      prefs[e.key] = {{"type", "int"}, {"value", e.intValue}};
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
    sounds.push_back(
        {{"frame", p.frame}, {"path", p.path}, {"volume", p.volume}, {"listenerVolume", p.listenerVolume}});
  }
  ordered_json pulses = ordered_json::array();
  for (const auto& p : haptics->Pulses()) {
    pulses.push_back({{"frame", p.frame}, {"type", HapticTypeName(p.type)}});
  }
  ordered_json events = ordered_json::array();
  for (const auto& e : analytics->Events()) {
    ordered_json j{
        {"frame", e.frame}, {"sdk", AnalyticsSdkName(e.sdk)}, {"op", AnalyticsOperationName(e.operation)}};
    switch (e.operation) {
      case AnalyticsOperation::Initialise:
        break;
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
std::string Text(const ordered_json& j) {
  return j.dump(kIndent, ' ', false, ordered_json::error_handler_t::replace);
}

// The objects, the bulk of a dump, are written one at a time into the text at their place
// (`"objects": []` in the dump of the rest), so the whole tree is never held at once.
std::string WithObjects(const std::string& rest, const Engine& engine) {
  static const std::string kSlot = "\"objects\": []";
  const size_t at = rest.find(kSlot);
  std::string out;
  out.reserve(rest.size() + engine.Objects().size() * kBytesPerObject + 1);  // and the closing newline
  out.append(rest, 0, at);
  out += "\"objects\": ";
  JsonText text(out, 1);  // the list is a value of the top object
  text.BeginArray();
  for (const auto& o : engine.Objects()) WriteObject(text, *o);
  text.EndArray();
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
