// Lifecycle order, recorded by small components that log every hook.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using engine::Component;
using engine::Engine;
using engine::SceneObject;

namespace {

using Log = std::vector<std::string>;

// Logs each hook as "name.Hook" into a log shared by the recorders of a test, so one vector shows
// the order across components. The log is held by reference and must outlive the component; the
// tests declare it before the engine for that reason.
class Recorder : public Component {
  ENGINE_COMPONENT(Recorder)
 public:
  Recorder(Log& log, std::string name) : log_(log), name_(std::move(name)) {
    // Update and LateUpdate are called just for components that ask for them; without this call
    // the expected logs would hold no Update or Late entries, as the Idle test below shows.
    SetTicking(engine::TickUpdate | engine::TickLate);
    // Registered under a name so that a test can schedule it with Invoke("Ping", delay).
    RegisterOperation("Ping", [this] {
      Note("Ping");
      if (onPing) onPing(*this);
    });
  }
  // Optional callbacks that let a case act from inside a hook. Each runs after its hook has been
  // noted, so whatever it causes appears later in the log.
  std::function<void(Recorder&)> onStart, onUpdate, onPing;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    // The frame number is part of the entry, which lets a case tell "Update1" from "Update2"; the
    // first call of Frame counts as 1.
    Note("Update" + std::to_string(GetEngine().FrameCount()));
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("Late" + std::to_string(GetEngine().FrameCount())); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const std::string& what) { log_.push_back(name_ + "." + what); }

 private:
  Log& log_;
  std::string name_;
};

struct LifecycleCase {
  const char* name;
  // Builds the scene; may keep callbacks that act during the run.
  std::function<void(Engine&, Log&)> build;
  // Calls of Frame after the load. The expected log must match in full, so an extra hook fails a
  // case just as a missing one does.
  int frames;
  Log expected;
};

class LifecycleOrder : public testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
  const LifecycleCase& c = GetParam();
  Log log;
  Engine engine;
  // The scene's builder refers to the case and the log by reference; both live until the end of
  // the test.
  engine.RegisterScene("T", [&](Engine& e) { c.build(e, log); });
  engine.LoadSceneNow("T");
  for (int i = 0; i < c.frames; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(log, c.expected);
}

// Names the object and its recorder alike, so log entries can be read as object names. A null
// parent makes a root object.
Recorder* Add(Engine& e, Log& log, const std::string& name, SceneObject* parent = nullptr) {
  return e.CreateObject(name, parent)->AddComponent<Recorder>(log, name);
}

const LifecycleCase kCases[] = {
    {"AwakeOfWholeSceneBeforeAnyStart",
     [](Engine& e, Log& log) {
       Add(e, log, "a");
       Add(e, log, "b");
     },
     2,
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update1", "b.Update1",
      "a.Late1", "b.Late1", "a.Update2", "b.Update2", "a.Late2", "b.Late2"}},
    {"CopyMadeInStartStartsBeforeFirstFrame",
     [](Engine& e, Log& log) { Add(e, log, "a")->onStart = [&e, &log](Recorder&) { Add(e, log, "made"); }; },
     1,
     {"a.Awake", "a.OnEnable", "a.Start", "made.Awake", "made.OnEnable", "made.Start", "a.Update1",
      "made.Update1", "a.Late1", "made.Late1"}},
    {"ObjectMadeInUpdateStartsNextFrame",
     [](Engine& e, Log& log) {
       // Made during Update of frame 1, the new object awakes in that frame but gets neither
       // Update1 nor Late1; its Start comes at the beginning of frame 2.
       Add(e, log, "a")->onUpdate = [&e, &log](Recorder& r) {
         if (e.FrameCount() == 1) Add(e, log, "made");
         // Clears itself so that it acts once. It stays the last statement because the assignment
         // drops the running lambda with its captures.
         r.onUpdate = nullptr;
       };
     },
     2,
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update1", "made.Awake", "made.OnEnable", "a.Late1", "made.Start",
      "a.Update2", "made.Update2", "a.Late2", "made.Late2"}},
    {"DisabledComponentAwakesButNeverStarts",
     [](Engine& e, Log& log) { Add(e, log, "a")->SetEnabled(false); },
     2,
     {"a.Awake"}},
    {"InactiveParentDefersAwake",
     [](Engine& e, Log& log) {
       Recorder* p = Add(e, log, "p");
       Add(e, log, "child", &p->GetObject());
       // Turned off while the scene is still being built. The empty expected log shows that Awake
       // waits for the build to end, and that an inactive parent holds back its child too.
       p->GetObject().SetActive(false);
     },
     1,
     {}},
    {"ObjectActivatedLaterAwakesThen",
     [](Engine& e, Log& log) {
       Recorder* a = Add(e, log, "a");
       Recorder* late = Add(e, log, "late");
       late->GetObject().SetActive(false);
       engine::Ref<SceneObject> lateRef = &late->GetObject();
       a->onUpdate = [lateRef, &log](Recorder& r) {
         // This entry marks the moment of activation: late.Awake and late.OnEnable must follow it
         // within frame 1, while late.Start waits for frame 2.
         log.push_back("activate");
         lateRef->SetActive(true);
         r.onUpdate = nullptr;
       };
     },
     2,
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update1", "activate", "late.Awake", "late.OnEnable", "a.Late1",
      "late.Start", "a.Update2", "late.Update2", "a.Late2", "late.Late2"}},
    {"DestroyInTimedCallEndsAtEndOfFrame",
     [](Engine& e, Log& log) {
       Recorder* a = Add(e, log, "a");
       // A delay of 0 set in frame 1 falls due in frame 2, after a.Update2. The destroy made there
       // suppresses a.Late2, and the third frame adds nothing.
       a->onStart = [](Recorder& r) { r.Invoke("Ping", 0.0f); };
       a->onPing = [&e](Recorder& r) { e.Destroy(&r.GetObject()); };
     },
     3,
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update1", "a.Late1", "a.Update2", "a.Ping", "a.OnDisable",
      "a.OnDestroy"}},
    {"DestroyInUpdateStopsLaterHooksOfThatFrame",
     [](Engine& e, Log& log) {
       Recorder* a = Add(e, log, "a");
       Add(e, log, "child", &a->GetObject());
       // Runs before the child's Update, so the log has no child.Update1 and no Late1 for either;
       // both objects get OnDisable before either gets OnDestroy.
       a->onUpdate = [&e](Recorder& r) { e.Destroy(&r.GetObject()); };
     },
     2,
     {"a.Awake", "a.OnEnable", "child.Awake", "child.OnEnable", "a.Start", "child.Start", "a.Update1",
      "a.OnDisable", "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}},
};

// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleOrder, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, ReenablingAComponentStartsItOnce) {
  Log log;
  Engine engine;
  engine.RegisterScene("T", [&](Engine& e) { Add(e, log, "a")->SetEnabled(false); });
  engine.LoadSceneNow("T");
  engine.Frame(0.1f);
  // The lookup finds the recorder although it is disabled, since its object is active.
  auto* r = engine.FindObjectOfType<Recorder>();
  r->SetEnabled(true);
  engine.Frame(0.1f);
  r->SetEnabled(false);
  // Second OnEnable, after the one before frame 2. Start already ran in frame 2, so frame 3 must
  // not run it again.
  r->SetEnabled(true);
  engine.Frame(0.1f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.Start"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.OnEnable"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.OnDisable"), 1);
}

TEST(Lifecycle, DestroyingOneComponentRunsItsOwnDestroyStepOnly) {
  Log log;
  Engine engine;
  SceneObject* o = engine.CreateObject("o");
  Recorder* gone = o->AddComponent<Recorder>(log, "gone");
  o->AddComponent<Recorder>(log, "kept");
  engine.Frame(0.1f);
  // Drops the entries of frame 1, so the counts below cover just what follows the destroy.
  log.clear();
  engine.Destroy(gone);
  engine.Frame(0.1f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "gone.OnDestroy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "kept.OnDestroy"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "gone.Update2"), 0) << "no hooks once marked";
  EXPECT_EQ(std::count(log.begin(), log.end(), "kept.Update2"), 1);
  EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
}

// A component that only waits costs nothing per frame and is never called.
class Idle : public Component {
  ENGINE_COMPONENT(Idle)
 public:
  // Stays 0 because the class overrides Update without calling SetTicking.
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(Lifecycle, TickingIsOptIn) {
  Engine engine;
  engine.RegisterScene("T", [](Engine& e) { e.CreateObject("idle")->AddComponent<Idle>(); });
  engine.LoadSceneNow("T");
  engine.Frame(0.1f);
  EXPECT_EQ(engine.FindObjectOfType<Idle>()->updates, 0);
}

}  // namespace
