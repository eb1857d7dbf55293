// The state dump as outside checks read it: every component field under its own name in
// declared order (private ones and tables too), the statics of the game's classes under
// "statics" as "Class.field", text that is not UTF-8 written with replacement characters, and
// a dump file that appears whole or not at all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/debug/StateDump.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// A component with a public table, a private counter and a private list of lists.
class Planner : public Component {
  ENGINE_COMPONENT(Planner)
 public:
  std::vector<int> row{1, 2, 3};
  // The dump uses the string passed here as the key, not the member's name: table_ comes out as
  // "SegmentSort". The order of these calls is the order the test below expects, so a field added
  // or moved here changes its list of names too.
  void Describe(FieldVisitor& v) const override {
    v.Field("row", row);
    v.Field("secret", secret_);
    v.Field("SegmentSort", table_);
    v.Field("label", label_);
  }

 private:
  int secret_ = 7;
  // Rows of unequal length with an empty one last show that each row keeps its own length:
  // [[0,1],[2,3,4],[]].
  std::vector<std::vector<int>> table_{{0, 1}, {2, 3, 4}, {}};
  std::string label_ = "plan";
};

// Shared counters of two classes, as the game declares them.
struct Counters {
  // Statics last for the whole test process, so a test sets the values it relies on before it
  // reads them.
  static inline int CashCounter = 0;
  static inline float speed = 0.0f;
  static inline std::vector<std::vector<int>> plan{{5}};
};

// ordered_json keeps the keys in the order of the text. The plain json type sorts them, which
// would put "SegmentSort" before "row" and make the order checks meaningless. Parsing throws on
// malformed text, so each call also checks that the dump is valid JSON.
nlohmann::ordered_json Dump(const Engine& engine) {
  return nlohmann::ordered_json::parse(StateDump::ToJson(engine));
}

TEST(StateDumpTest, ComponentFieldsKeepTheirNamesAndOrderPrivateOnesAndTablesIncluded) {
  Engine engine;
  engine.CreateObject("RoadManager")->AddComponent<Planner>();
  const auto dump = Dump(engine);
  // This refers into dump, which therefore has to stay a named local while fields is used.
  const auto& fields = dump["objects"][0]["components"][0]["fields"];
  std::vector<std::string> names;
  for (const auto& [key, value] : fields.items()) names.push_back(key);
  EXPECT_EQ(names, (std::vector<std::string>{"row", "secret", "SegmentSort", "label"}));
  EXPECT_EQ(fields["secret"], 7);
  EXPECT_EQ(fields["SegmentSort"], nlohmann::ordered_json::parse("[[0,1],[2,3,4],[]]"));
  EXPECT_EQ(dump["objects"][0]["components"][0]["type"], "Planner");
}

TEST(StateDumpTest, StaticsAreKeyedByClassAndFieldInRegistrationOrderAndOutliveSceneLoads) {
  Engine engine;
  EXPECT_EQ(Dump(engine)["statics"], nlohmann::ordered_json::object()) << "no describer: an empty object";
  engine.AddStaticsDescriber([](FieldVisitor& v) {
    v.Field("Player.CashCounter", Counters::CashCounter);
    v.Field("Road.plan", Counters::plan);
  });
  // A second describer adds to the same "statics" object, and its key follows the two from the
  // first.
  engine.AddStaticsDescriber([](FieldVisitor& v) { v.Field("PlayerManager.speed", Counters::speed); });
  engine.RegisterScene("S", [](Engine& e) { e.CreateObject("Thing"); });
  Counters::CashCounter = 12;
  Counters::speed = 19.5f;
  // The load comes after both describers are added, so the keys found below have survived it.
  engine.LoadSceneNow("S");
  const auto statics = Dump(engine)["statics"];
  std::vector<std::string> keys;
  for (const auto& [key, value] : statics.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Player.CashCounter", "Road.plan", "PlayerManager.speed"}));
  EXPECT_EQ(statics["Player.CashCounter"], 12);
  // 19.5 is exact in binary, so it compares equal after passing through text and back as a double.
  EXPECT_EQ(statics["PlayerManager.speed"], 19.5f);
  EXPECT_EQ(statics["Road.plan"], nlohmann::ordered_json::parse("[[5]]"));
  // Values are read at dump time, not when the describer was added.
  Counters::CashCounter = 13;
  EXPECT_EQ(Dump(engine)["statics"]["Player.CashCounter"], 13);
}

TEST(StateDumpTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  Engine engine;
  // Neither 0xFF nor 0xFE can occur in UTF-8, so each gets its own replacement character (EF BF
  // BD), two in all.
  engine.CreateObject(std::string("Bad\xff\xfeName"));
  // 0xC3 opens a two-byte character, but the text ends there, so the lone byte becomes one
  // replacement.
  engine.Log(std::string("half a character \xc3"));
  const auto dump = Dump(engine);
  EXPECT_EQ(dump["objects"][0]["name"], "Bad\xef\xbf\xbd\xef\xbf\xbdName");
  EXPECT_EQ(dump["log"][0], "half a character \xef\xbf\xbd");
}

// Every kind of field, with numbers and strings that take the JSON library's care.
class Oddities : public Component {
  ENGINE_COMPONENT(Oddities)
 public:
  void Describe(FieldVisitor& v) const override {
    v.Field("flag", true);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and
    // negating it would give a wider type.
    v.Field("count", -2147483647 - 1);
    v.Field("floats", std::vector<float>{0.0f, -0.0f, 0.1f, 1e20f, -3.5e-7f, 123456789.0f, 1.0f / 3.0f});
    v.Field("nan", std::nanf(""));
    // Here \xc3\xa9 is a valid two-byte character and \xff is not UTF-8, so one string covers
    // escapes, a control character, good text and bad text.
    v.Field("text", std::string("quote \" back \\ tab \t line \n bell \x07 \xc3\xa9 \xff"));
    v.Field("none", std::vector<int>{});
    v.Field("rows", std::vector<std::vector<int>>{{}, {1}});
    v.Field("names", std::vector<std::string>{"", "a"});
    v.Field("place", Vec2{-1.25f, 1e-30f});
    v.Field("self", &GetObject());
    v.Field("me", static_cast<const Component*>(this));
    // The cast gives the null a type, as a bare nullptr would not say which kind of reference is
    // meant.
    v.Field("nobody", static_cast<const SceneObject*>(nullptr));
    v.Field("templates", std::vector<const Template*>{nullptr});
  }
};

// The dump's text is what the JSON library itself writes for the tree it reads back as.
TEST(StateDumpTest, TextIsLaidOutAsTheJsonLibraryLaysItOut) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("Parent \"quoted\"");
  SceneObject* child = engine.CreateObject("Child", parent);
  child->SetLocalPosition({0.1f, -0.0f, 7e12f});
  child->AddComponent<Oddities>();
  engine.CreateObject("Empty");
  const std::string text = StateDump::ToJson(engine);
  const auto tree = nlohmann::ordered_json::parse(text);
  // Parsing and writing again gives the same text only if indent, escapes and number forms all
  // match the library's: 0.10 for 0.1 would fail. Non-ASCII characters stay unescaped, hence the
  // false.
  EXPECT_EQ(tree.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), text);
  // Index 1 is the child, the second object created.
  EXPECT_EQ(tree["objects"][1]["components"][0]["fields"]["count"], -2147483647 - 1);
  EXPECT_TRUE(tree["objects"][1]["components"][0]["fields"]["nan"].is_null());

  Engine nothing;
  const std::string bare = StateDump::ToJson(nothing);
  EXPECT_EQ(nlohmann::ordered_json::parse(bare).dump(1), bare);
  // The round trip above compares the layout as a whole; this pins the empty list to a plain [] on
  // one line.
  EXPECT_NE(bare.find("\"objects\": []"), std::string::npos);
}

class DumpFile : public testing::Test {
 protected:
  // temp_ has to be declared before dir_, since members are initialised in declaration order and
  // dir_ reads its path.
  testsupport::TempFolder temp_{"dump"};
  std::filesystem::path dir_ = temp_.Path();
};

TEST_F(DumpFile, WritesTheWholeDumpAndLeavesNoTemporaryFile) {
  Engine engine;
  engine.CreateObject("Thing");
  std::filesystem::create_directories(dir_ / "a");
  const auto path = dir_ / "a" / "x.json";
  StateDump::Write(engine, path.string());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(nlohmann::ordered_json::parse(text.str())["objects"][0]["name"], "Thing");
  // Listing the whole folder catches a leftover file under any name.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
    files.push_back(e.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"x.json"});
}

TEST_F(DumpFile, AMissingFolderIsRefusedAndNothingIsCreated) {
  Engine engine;
  // The folder has to exist for is_empty below, which throws on a missing path.
  std::filesystem::create_directories(dir_);
  EXPECT_THROW(StateDump::Write(engine, (dir_ / "a" / "x.json").string()), std::exception);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(DumpFile, AFolderAsTheTargetIsRefusedAndLeavesNothingBehind) {
  Engine engine;
  const auto path = dir_ / "x.json";
  // The target's own name is taken by a folder, so no file can be put there.
  std::filesystem::create_directories(path);
  EXPECT_THROW(StateDump::Write(engine, path.string()), std::exception);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_TRUE(std::filesystem::is_empty(path));
  // The check above looks inside the target; this one looks beside it, where a half-finished file
  // could also be left.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) files.push_back(e.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"x.json"});
}

}  // namespace
