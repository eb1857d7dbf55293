#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using engine::JsonError;
using engine::JsonValue;

namespace {

TEST(JsonValue, ObjectsKeepInsertionOrderAndSetReplacesInPlace) {
  JsonValue object = JsonValue::Object();
  object.Set("z", 1).Set("a", 2).Set("m", 3);
  object.Set("z", "again");
  EXPECT_EQ(object.Dump(), R"({"z":"again","a":2,"m":3})");
  EXPECT_EQ(object.Keys(), (std::vector<std::string>{"z", "a", "m"}));

  JsonValue parsed = JsonValue::Parse(R"({"b":1,"a":{"y":1,"x":2}})");
  EXPECT_EQ(parsed.Dump(), R"({"b":1,"a":{"y":1,"x":2}})");
}

// What a state dump writer does: nested objects and arrays built by moving children in.
TEST(JsonValue, BuildsNestedDocumentsCompactOrPretty) {
  JsonValue objects = JsonValue::Array();
  for (int id = 1; id <= 2; ++id) {
    JsonValue position = JsonValue::ArrayOf(std::vector<float>{0.1f * id, -4.0f, 1e-3f});
    JsonValue object;
    object.Set("id", id).Set("name", "Rock" + std::to_string(id)).Set("active", id == 1);
    object.Set("position", std::move(position)).Set("parent", nullptr);
    objects.Push(std::move(object));
  }
  JsonValue dump;
  dump.Set("objects", std::move(objects)).Set("frame", uint64_t{18446744073709551615u});
  EXPECT_EQ(dump.Dump(),
            R"({"objects":[{"id":1,"name":"Rock1","active":true,"position":[0.1,-4.0,0.001],"parent":null},)"
            R"({"id":2,"name":"Rock2","active":false,"position":[0.2,-4.0,0.001],"parent":null}],)"
            R"("frame":18446744073709551615})");
  EXPECT_EQ(JsonValue::Parse(dump.Dump(2)), dump);
}

TEST(JsonValue, CopiesAreDeepAndMovedFromValuesAreNull) {
  JsonValue original = JsonValue::Parse(R"({"list":[1,2]})");
  JsonValue copy = original;
  copy.Set("list", JsonValue::Array());
  EXPECT_EQ(original.Get("list").Size(), 2u);

  JsonValue moved = std::move(copy);
  EXPECT_TRUE(copy.IsNull());  // NOLINT(bugprone-use-after-move)
  copy.Push(5);
  EXPECT_EQ(copy.Dump(), "[5]");
}

TEST(JsonValue, FloatsRoundTripThroughTheirShortestForm) {
  for (float value : {0.1f, 1.0f / 3.0f, -19.5f, 1e-7f, 3.4028235e38f, 16777217.0f}) {
    JsonValue parsed = JsonValue::Parse(JsonValue(value).Dump());
    EXPECT_EQ(parsed.AsFloat(), value) << JsonValue(value).Dump();
  }
  EXPECT_EQ(JsonValue(0.1f).Dump(), "0.1");
  EXPECT_EQ(JsonValue(0.1).Dump(), "0.1");
}

TEST(JsonValue, ParseErrorsCarryPositionAndCause) {
  try {
    JsonValue::Parse(R"({"a": })");
    FAIL();
  } catch (const JsonError& e) {
    EXPECT_EQ(e.Position(), 7);
    EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
  }
  EXPECT_THROW(JsonValue::Parse(""), JsonError);
  EXPECT_THROW(JsonValue::Parse("{} {}"), JsonError);
  EXPECT_EQ(JsonValue::Parse("\xEF\xBB\xBF[1]").Dump(), "[1]");
}

TEST(JsonValue, DumpRefusesInvalidUtf8) {
  EXPECT_THROW(JsonValue(std::string("bad\xFF")).Dump(), JsonError);
}

struct ReadCase {
  const char* text;
  std::function<void(const JsonValue&)> read;
  bool throws;
};

class TypedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TypedRead, ChecksTypeAndRange) {
  JsonValue value = JsonValue::Parse(GetParam().text);
  if (GetParam().throws) {
    EXPECT_THROW(GetParam().read(value), JsonError) << GetParam().text;
  } else {
    EXPECT_NO_THROW(GetParam().read(value)) << GetParam().text;
  }
}

const auto kInt = [](const JsonValue& v) { (void)v.AsInt(); };
const auto kInt64 = [](const JsonValue& v) { (void)v.AsInt64(); };
const auto kDouble = [](const JsonValue& v) { (void)v.AsDouble(); };
const auto kString = [](const JsonValue& v) { (void)v.AsString(); };
const auto kBool = [](const JsonValue& v) { (void)v.AsBool(); };
const auto kAt1 = [](const JsonValue& v) { (void)v.At(1); };

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedRead,
    ::testing::Values(ReadCase{"2147483647", kInt, false}, ReadCase{"-2147483648", kInt, false},
                      ReadCase{"2147483648", kInt, true}, ReadCase{"3.0", kInt, false},
                      ReadCase{"3.5", kInt, true}, ReadCase{"\"3\"", kInt, true}, ReadCase{"true", kInt, true},
                      ReadCase{"null", kInt, true}, ReadCase{"9223372036854775807", kInt64, false},
                      ReadCase{"9223372036854775808", kInt64, true}, ReadCase{"1e300", kInt64, true},
                      ReadCase{"7", kDouble, false}, ReadCase{"\"7\"", kDouble, true},
                      ReadCase{"\"x\"", kString, false}, ReadCase{"1", kString, true},
                      ReadCase{"false", kBool, false}, ReadCase{"0", kBool, true}, ReadCase{"[0]", kAt1, true},
                      ReadCase{"[0,1]", kAt1, false}, ReadCase{"{}", kAt1, true}));

TEST(JsonValue, TryGetReadsPresentMembersAndNamesTheKeyOnWrongType) {
  JsonValue json = JsonValue::Parse(R"({"i":5,"f":0.5,"s":"x","b":true,"v":[1,2],"bad":"no"})");
  int i = -1, missing = -1;
  float f = 0;
  std::string s;
  bool b = false;
  std::vector<int> v;
  EXPECT_TRUE(json.TryGet("i", i) && json.TryGet("f", f) && json.TryGet("s", s) && json.TryGet("b", b) &&
              json.TryGet("v", v));
  EXPECT_FALSE(json.TryGet("nothing", missing));
  EXPECT_EQ(std::make_tuple(i, f, s, b, v, missing), std::make_tuple(5, 0.5f, std::string("x"), true,
                                                                      std::vector<int>{1, 2}, -1));
  try {
    json.TryGet("bad", i);
    FAIL();
  } catch (const JsonError& e) {
    EXPECT_NE(std::string(e.what()).find("\"bad\""), std::string::npos);
  }
  EXPECT_EQ(i, 5);
}

TEST(JsonValue, SetOrPushOnTheWrongKindThrows) {
  JsonValue array = JsonValue::Array();
  JsonValue number = 4;
  EXPECT_THROW(array.Set("k", 1), JsonError);
  EXPECT_THROW(number.Push(1), JsonError);
  EXPECT_FALSE(number.Has("k"));
  EXPECT_TRUE(JsonValue().Get("k").IsNull());
}

}  // namespace
