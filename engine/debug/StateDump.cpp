/*
 * Turns an engine's state into one JSON text and can put that text in a file. ToJson makes a
 * single JsonWriter and passes it by reference through the helpers, which append where the writer
 * has got to. A helper that writes a value relies on its caller having just written a key or
 * opened an array, and closes what it opens. Components and the engine's statics add their own
 * fields through a visitor feeding the same writer.
 */
#include "engine/debug/StateDump.h"

#include <variant>

#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/haptics/Haptics.h"
#include "engine/io/Files.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/Preferences.h"

namespace engine {

namespace {

constexpr int kIndent = 1;
// About what one object takes in the text, to size it once.
constexpr size_t kBytesPerObject = 1000;

// Writes fields straight into the text as members of the open object, in the order described.
class JsonFieldWriter : public FieldVisitor {
 public:
  // Keeps a reference, so the JsonWriter must outlive the visitor and have an object open for the
  // keys.
  explicit JsonFieldWriter(JsonWriter& out) : out_(out) {}
  using FieldVisitor::Field;
  void Field(std::string_view n, bool v) override { Key(n).Bool(v); }
  void Field(std::string_view n, int v) override { Key(n).Integer(v); }
  void Field(std::string_view n, float v) override { Key(n).Float(v); }
  void Field(std::string_view n, const std::string& v) override { Key(n).String(v); }
  void Field(std::string_view n, Vec2 v) override {
    Key(n).BeginArray();
    out_.Float(v.x);
    out_.Float(v.y);
    out_.EndArray();
  }
  void Field(std::string_view n, Vec3 v) override {
    Key(n);
    WriteVec(out_, v);
  }
  void Field(std::string_view n, const std::vector<int>& v) override {
    List(n, v, [&](int i) { out_.Integer(i); });
  }
  void Field(std::string_view n, const std::vector<float>& v) override {
    List(n, v, [&](float f) { out_.Float(f); });
  }
  void Field(std::string_view n, const std::vector<std::string>& v) override {
    List(n, v, [&](const std::string& s) { out_.String(s); });
  }
  void Field(std::string_view n, const std::vector<std::vector<int>>& rows) override {
    List(n, rows, [&](const std::vector<int>& row) {
      out_.BeginArray();
      for (int i : row) out_.Integer(i);
      out_.EndArray();
    });
  }
  // Object pointers are written as ids and not followed, so objects that refer to one another
  // cannot make the dump recurse. A null pointer becomes JSON null, which keeps the key present.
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

  static void WriteVec(JsonWriter& out, Vec3 v) {
    out.BeginArray();
    out.Float(v.x);
    out.Float(v.y);
    out.Float(v.z);
    out.EndArray();
  }

 private:
  JsonWriter& Key(std::string_view n) {
    out_.Key(n);
    return out_;
  }
  // The callback must write exactly one value per item, null for a null pointer, so that positions
  // in the array match positions in the list. An empty list gives an empty array.
  template <class Items, class F>
  void List(std::string_view n, const Items& list, F each) {
    Key(n).BeginArray();
    for (const auto& item : list) each(item);
    out_.EndArray();
  }
  void Id(const SceneObject* o) {
    if (o)
      out_.Integer(o->Id());
    else
      out_.Null();
  }
  // No component id is written, only the owner's id and the type name, so two components of one
  // type on the same object look alike here. The component must already be attached, because its
  // owner is read.
  void ComponentRef(const Component* c) {
    if (!c) return out_.Null();
    out_.BeginObject();
    out_.Key("object");
    out_.Integer(c->GetObject().Id());
    out_.Key("type");
    out_.String(c->TypeName());
    out_.EndObject();
  }
  void TemplateName(const Template* t) {
    if (t)
      out_.String(t->name);
    else
      out_.Null();
  }

  JsonWriter& out_;
};

void WriteObject(JsonWriter& out, const SceneObject& o) {
  out.BeginObject();
  out.Key("id");
  out.Integer(o.Id());
  out.Key("name");
  out.String(o.Name());
  out.Key("tag");
  out.String(o.Tag());
  out.Key("activeSelf");
  out.Bool(o.ActiveSelf());
  out.Key("activeInHierarchy");
  out.Bool(o.ActiveInHierarchy());
  out.Key("parent");
  // Children are not listed: the objects lie flat in one array and the tree is rebuilt from these
  // parent ids, with null marking a root.
  if (o.Parent())
    out.Integer(o.Parent()->Id());
  else
    out.Null();
  out.Key("position");
  // Not a passive read, even through a const object: Position settles what paused animations owe
  // this object or those above it, and marks the object as looked at. A dump can thus keep a loop
  // from pausing until the next write to the transform clears the mark.
  JsonFieldWriter::WriteVec(out, o.Position());
  out.Key("localPosition");
  JsonFieldWriter::WriteVec(out, o.LocalPosition());
  out.Key("rotation");
  JsonFieldWriter::WriteVec(out, o.EulerAngles());
  out.Key("localRotation");
  JsonFieldWriter::WriteVec(out, o.LocalEulerAngles());
  out.Key("localScale");
  JsonFieldWriter::WriteVec(out, o.LocalScale());
  out.Key("components");
  out.BeginArray();
  JsonFieldWriter fields(out);
  for (const auto& c : o.Components()) {
    out.BeginObject();
    out.Key("type");
    out.String(c->TypeName());
    out.Key("enabled");
    out.Bool(c->Enabled());
    out.Key("fields");
    out.BeginObject();
    c->Describe(fields);
    out.EndObject();
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
}

void WritePrefs(JsonWriter& out, const Engine& engine) {
  out.BeginObject();
  if (engine.HasPrefs()) {
    for (const auto& e : engine.Prefs().List()) {
      out.Key(e.key);
      out.BeginObject();
      out.Key("type");
      // The type is spelled out so a reader need not guess it from how the number looks, as with a
      // float that holds a whole value.
      out.String(e.isFloat ? "float" : "int");
      out.Key("value");
      if (e.isFloat)
        out.Float(e.floatValue);
      else
        out.Integer(e.intValue);
      out.EndObject();
    }
  }
  out.EndObject();
}

void WriteSounds(JsonWriter& out, const Audio& audio) {
  out.BeginArray();
  for (const auto& p : audio.Plays()) {
    out.BeginObject();
    out.Key("frame");
    out.Integer(p.frame);
    out.Key("path");
    out.String(p.path);
    out.Key("volume");
    out.Float(p.volume);
    // The listener volume kept with the play is written apart, not multiplied into the volume. The
    // top-level listenerVolume is instead the one in force when the dump is made.
    out.Key("listenerVolume");
    out.Float(p.listenerVolume);
    out.EndObject();
  }
  out.EndArray();
}

void WritePulses(JsonWriter& out, const Haptics& haptics) {
  out.BeginArray();
  for (const auto& p : haptics.Pulses()) {
    out.BeginObject();
    out.Key("frame");
    out.Integer(p.frame);
    out.Key("type");
    out.String(HapticTypeName(p.type));
    out.EndObject();
  }
  out.EndArray();
}

void WriteParameters(JsonWriter& out, const AnalyticsParameters& parameters) {
  out.BeginObject();
  for (const auto& p : parameters) {
    out.Key(p.name);
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // T has const and the reference stripped; otherwise neither comparison would match and
          // an int would reach String. Alternatives besides int and float take the last branch, so
          // a new kind that is not text needs its own.
          if constexpr (std::is_same_v<T, int>)
            out.Integer(v);
          else if constexpr (std::is_same_v<T, float>)
            out.Float(v);
          else
            out.String(v);
        },
        p.value);
  }
  out.EndObject();
}

void WriteEvent(JsonWriter& out, const AnalyticsEvent& e) {
  out.BeginObject();
  out.Key("frame");
  out.Integer(e.frame);
  out.Key("sdk");
  out.String(AnalyticsSdkName(e.sdk));
  out.Key("op");
  out.String(AnalyticsOperationName(e.operation));
  // The members above are common to all events; what follows depends on the operation. Initialise
  // adds nothing, and an operation with no case here would also end after frame, sdk and op.
  switch (e.operation) {
    case AnalyticsOperation::Initialise:
      break;
    case AnalyticsOperation::ProgressionEvent:
      out.Key("status");
      out.String(ProgressionStatusName(e.status));
      out.Key("id");
      out.String(e.id);
      break;
    case AnalyticsOperation::DesignEvent:
      out.Key("id");
      out.String(e.id);
      out.Key("value");
      out.Float(e.value);
      break;
    case AnalyticsOperation::LevelStarted:
    case AnalyticsOperation::LevelCompleted:
      out.Key("level");
      out.Integer(e.level);
      out.Key("parameters");
      WriteParameters(out, e.parameters);
      break;
  }
  out.EndObject();
}

// The services' records, as members of the open top object.
void WriteServices(JsonWriter& out, const Engine& engine) {
  // Default-built services, used when the engine has none of its own, so that the same keys are
  // written either way. They are built on the first call and shared by later ones.
  static const Audio noAudio;
  static const Haptics noHaptics;
  static const Analytics noAnalytics;
  const Audio* audio = engine.GetSystem<Audio>();
  const Haptics* haptics = engine.GetSystem<Haptics>();
  const Analytics* analytics = engine.GetSystem<Analytics>();
  if (!audio) audio = &noAudio;
  if (!haptics) haptics = &noHaptics;
  if (!analytics) analytics = &noAnalytics;
  out.Key("listenerVolume");
  out.Float(audio->Volume());
  out.Key("hapticsEnabled");
  out.Bool(haptics->Enabled());
  out.Key("sounds");
  WriteSounds(out, *audio);
  out.Key("soundsDropped");
  out.Integer(audio->DroppedPlays());
  out.Key("haptics");
  WritePulses(out, *haptics);
  out.Key("hapticsDropped");
  out.Integer(haptics->DroppedPulses());
  out.Key("analytics");
  out.BeginArray();
  for (const auto& e : analytics->Events()) WriteEvent(out, e);
  out.EndArray();
  out.Key("analyticsDropped");
  out.Integer(analytics->DroppedEvents());
}

}  // namespace

// Written value by value into the text, in a fixed order, without building a tree. Names, log
// lines and keys may hold bytes that are not UTF-8; they are written with replacement
// characters rather than failing the whole dump.
std::string StateDump::ToJson(const Engine& engine) {
  // The extra one leaves room for the members outside the object list and keeps the size above
  // zero in an empty scene: 20 objects ask for 21 * 1000 = 21000 bytes.
  JsonWriter out(kIndent, (engine.Objects().size() + 1) * kBytesPerObject);
  out.BeginObject();
  out.Key("scene");
  out.String(engine.ActiveSceneName());
  out.Key("frame");
  out.Integer(engine.FrameCount());
  out.Key("time");
  out.Float(engine.Time());
  // The shared generator's seed, so any dumped run can be replayed with --seed.
  out.Key("seed");
  out.Integer(Random::Seed());
  out.Key("objects");
  out.BeginArray();
  for (const auto& o : engine.Objects()) WriteObject(out, *o);
  out.EndArray();
  out.Key("statics");
  out.BeginObject();
  JsonFieldWriter statics(out);
  engine.DescribeStatics(statics);
  out.EndObject();
  out.Key("preferences");
  WritePrefs(out, engine);
  out.Key("log");
  out.BeginArray();
  for (const auto& line : engine.Debug().LogLines()) out.String(line);
  out.EndArray();
  out.Key("logDropped");
  out.Integer(engine.Debug().DroppedLogLines());
  WriteServices(out, engine);
  out.EndObject();
  return out.Take();
}

// The whole text is built before the file is touched, so a failure while reading the engine leaves
// an existing file as it was. MissingFolder::Refuse means the folder must already exist.
void StateDump::Write(const Engine& engine, const std::string& path) {
  std::string text = ToJson(engine);
  text += '\n';
  Files::WriteAtomically(path, text, Files::MissingFolder::Refuse);
}

}  // namespace engine
