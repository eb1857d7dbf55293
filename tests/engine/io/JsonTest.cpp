/*
 * Tests how a JsonValue is built, dumped, parsed, read and compared. Many cases go through text: a
 * value is dumped and checked against a literal, or parsed again and compared with the original.
 * Reads and parse failures are table-driven, with a parameter struct holding the input and the
 * expected outcome. The global operator new is replaced for the whole test program, so that one
 * test can count the allocations made by reading children of a large tree. The later tests cover
 * sharing between parent and child, and trees too deep for recursion.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/Json.h"
#include "tests/support/CaseName.h"

using testsupport::Num;

using engine::JsonError;
using engine::JsonValue;

// Counts heap allocations while a test asks for it, to show that a read copies nothing.
namespace {
// Atomic because the replaced operator new serves every thread of the process. Relaxed order is
// enough, as only the total matters and no other data is published through it.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// The replacements pair malloc with free; GCC, seeing operator new's pointer reach free once
// the delete is inlined, takes it for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failed allocation here, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may pick the sized form for a delete, so both forms have to hand the pointer back
// to free.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Allocations made by `body`.
template <typename Body>
long AllocationsIn(Body body) {
  // The counter is cleared before counting starts, so allocations made while preparing the test
  // are left out.
  gAllocations = 0;
  gCounting = true;
  body();
  gCounting = false;
  return gAllocations.load();
}

// Repeats the opening text, adds the leaf, then repeats the closing text: Nested(2, "[", "]")
// gives [[0]]. One repetition may open several levels, as "[{\"k\":" opens two.
std::string Nested(int depth, const char* open, const char* close, const char* leaf = "0") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += leaf;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(JsonValue, ObjectsKeepInsertionOrderAndSetReplacesInPlace) {
  JsonValue object = JsonValue::Object();
  object.Set("z", 1).Set("a", 2).Set("m", 3);
  // "z" was set first, so its new value must still come out first, and with another type than
  // before.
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
    // Starts without a kind and becomes an object at its first Set, as `dump` does below.
    JsonValue object;
    object.Set("id", id).Set("name", "Rock" + std::to_string(id)).Set("active", id == 1);
    object.Set("position", std::move(position)).Set("parent", nullptr);
    objects.Push(std::move(object));
  }
  JsonValue dump;
  // This is 2^64 - 1, too large for a signed 64-bit integer, and a double would round it up to
  // 18446744073709551616. The exact digits in the dump show it stays an unsigned integer.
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
  // A moved-from value can be used again: being null, it turns into an array at the first Push.
  copy.Push(5);
  EXPECT_EQ(copy.Dump(), "[5]");
}

TEST(JsonValue, FloatsRoundTripThroughTheirShortestForm) {
  // 16777217 is 2^24 + 1, which a float can't hold, so that literal is already 16777216 before it
  // reaches JsonValue. 3.4028235e38 is the largest finite float.
  for (float value : {0.1f, 1.0f / 3.0f, -19.5f, 1e-7f, 3.4028235e38f, 16777217.0f}) {
    JsonValue parsed = JsonValue::Parse(JsonValue(value).Dump());
    EXPECT_EQ(parsed.AsFloat(), value) << JsonValue(value).Dump();
  }
  // Widening 0.1f straight to double would print 0.10000000149011612, so a float has to be written
  // by its own shortest form.
  EXPECT_EQ(JsonValue(0.1f).Dump(), "0.1");
  EXPECT_EQ(JsonValue(0.1).Dump(), "0.1");
}

TEST(JsonValue, ParseErrorsCarryPositionAndCause) {
  try {
    JsonValue::Parse(R"({"a": })");
    FAIL();
  } catch (const JsonError& e) {
    // The closing brace is where a value was expected. It is the seventh byte of the text, at
    // offset 6.
    EXPECT_EQ(e.Position(), 7);
    EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
  }
  EXPECT_THROW(JsonValue::Parse(""), JsonError);
  EXPECT_THROW(JsonValue::Parse("{} {}"), JsonError);
  // The three leading bytes are the UTF-8 byte order mark, which the parser skips.
  EXPECT_EQ(JsonValue::Parse("\xEF\xBB\xBF[1]").Dump(), "[1]");
}

TEST(JsonValue, DumpRefusesInvalidUtf8) { EXPECT_THROW(JsonValue(std::string("bad\xFF")).Dump(), JsonError); }

struct ReadCase {
  const char* text;
  std::function<void(const JsonValue&)> read;
  bool throws;
};

class TypedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TypedRead, ChecksTypeAndRange) {
  // Parsed outside the EXPECT_THROW, so a text that fails to parse fails the test instead of
  // passing for the expected read error.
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

INSTANTIATE_TEST_SUITE_P(Cases, TypedRead,
                         ::testing::Values(ReadCase{"2147483647", kInt, false},
                                           ReadCase{"-2147483648", kInt, false},
                                           ReadCase{"2147483648", kInt, true}, ReadCase{"3.0", kInt, false},
                                           ReadCase{"3.5", kInt, true}, ReadCase{"\"3\"", kInt, true},
                                           ReadCase{"true", kInt, true}, ReadCase{"null", kInt, true},
                                           ReadCase{"9223372036854775807", kInt64, false},
                                           ReadCase{"9223372036854775808", kInt64, true},
                                           ReadCase{"1e300", kInt64, true}, ReadCase{"7", kDouble, false},
                                           ReadCase{"\"7\"", kDouble, true},
                                           ReadCase{"\"x\"", kString, false}, ReadCase{"1", kString, true},
                                           ReadCase{"false", kBool, false}, ReadCase{"0", kBool, true},
                                           ReadCase{"[0]", kAt1, true}, ReadCase{"[0,1]", kAt1, false},
                                           ReadCase{"{}", kAt1, true}),
                         testsupport::NameBy([](const ReadCase& c) {
                           return std::string(c.text) + (c.throws ? "Throws" : "Reads");
                         }));

TEST(JsonValue, TryGetReadsPresentMembersAndNamesTheKeyOnWrongType) {
  JsonValue json = JsonValue::Parse(R"({"i":5,"f":0.5,"s":"x","b":true,"v":[1,2],"bad":"no"})");
  int i = -1, missing = -1;
  float f = 0;
  std::string s;
  bool b = false;
  std::vector<int> v;
  EXPECT_TRUE(json.TryGet("i", i) && json.TryGet("f", f) && json.TryGet("s", s) && json.TryGet("b", b) &&
              json.TryGet("v", v));
  // An absent key returns false and leaves the output alone, so `missing` keeps its -1.
  EXPECT_FALSE(json.TryGet("nothing", missing));
  EXPECT_EQ(std::make_tuple(i, f, s, b, v, missing),
            std::make_tuple(5, 0.5f, std::string("x"), true, std::vector<int>{1, 2}, -1));
  try {
    json.TryGet("bad", i);
    FAIL();
  } catch (const JsonError& e) {
    EXPECT_NE(std::string(e.what()).find("\"bad\""), std::string::npos);
  }
  // The failed read above must not have touched its output, which still holds the 5 read earlier.
  EXPECT_EQ(i, 5);
}

TEST(JsonValue, SetOrPushOnTheWrongKindThrows) {
  JsonValue array = JsonValue::Array();
  JsonValue number = 4;
  EXPECT_THROW(array.Set("k", 1), JsonError);
  EXPECT_THROW(number.Push(1), JsonError);
  // Looking up a key is gentler than changing: on a number or a null it finds nothing and doesn't
  // throw.
  EXPECT_FALSE(number.Has("k"));
  EXPECT_TRUE(JsonValue().Get("k").IsNull());
}

struct DepthCase {
  const char* name;
  std::string text;
  bool accepted;
  // Counted from zero: 256 brackets fill offsets 0 to 255, so the 257th is at 256. Accepted cases
  // leave it at -1, which is not read.
  long long position = -1;  // of the bracket that goes one level too deep
};

class ParseDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ParseDepth, AcceptsUpToTheLimitAndNamesTheDepthPastIt) {
  const DepthCase& c = GetParam();
  if (c.accepted) {
    JsonValue value = JsonValue::Parse(c.text);
    EXPECT_EQ(JsonValue::Parse(value.Dump()), value);
    return;
  }
  try {
    JsonValue::Parse(c.text);
    FAIL() << "parsed " << c.name;
  } catch (const JsonError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("deeper than 256 levels"), std::string::npos) << what;
    EXPECT_NE(what.find("depth 257"), std::string::npos) << what;
    EXPECT_EQ(e.Position(), c.position);
  }
}

// In the mixed case one repetition is six bytes and two levels, so 128 of them reach level 256 and
// the next "[" is at offset 128 * 6 = 768. The string case includes an escaped quote, after which
// brackets still belong to the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDepth,
    ::testing::Values(DepthCase{"ArraysAtTheLimit", Nested(256, "[", "]"), true},
                      DepthCase{"ObjectsAtTheLimit", Nested(256, "{\"a\":", "}"), true},
                      DepthCase{"BracketsInStringsDoNotCount", "[\"" + std::string(1000, '[') + "\\\"[{\"]",
                                true},
                      DepthCase{"ArraysPastTheLimit", Nested(257, "[", "]"), false, 256},
                      DepthCase{"MixedPastTheLimit", Nested(129, "[{\"k\":", "}]"), false, 128 * 6},
                      // Deep enough to overflow the stack of a recursive reader.
                      DepthCase{"HundredThousandLevels", Nested(100000, "[", "]"), false, 256},
                      DepthCase{"UnclosedHundredThousandLevels", std::string(100000, '['), false, 256}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonValue, AnythingButWhitespaceAfterTheValueIsAnError) {
  // The explicit lengths keep the NUL bytes. Built from the bare literal, the first text would end
  // at the NUL and be the valid {"a":1}.
  const std::string texts[] = {std::string("{\"a\":1}\0garbage", 15),
                               std::string("{} \0", 4),
                               std::string("\0{}", 3),
                               "{} x",
                               "[1] [2]",
                               "1 2"};
  for (const std::string& text : texts) EXPECT_THROW(JsonValue::Parse(text), JsonError) << text;
  EXPECT_EQ(JsonValue::Parse("{\"a\":\"x\\u0000y\"} \n\t").Get("a").AsString(), std::string("x\0y", 3));
}

TEST(JsonValue, ChildReadsShareTheTreeAndChangesStayApart) {
  JsonValue big = JsonValue::Array();
  for (int i = 0; i < 2000; ++i) big.Push(JsonValue::ArrayOf(std::vector<int>{i, i + 1, i + 2}));
  JsonValue root;
  root.Set("rows", std::move(big)).Set("n", 1);

  JsonValue rows, row;
  int n = 0;
  // A read allocates a handle, never a copy of the thousands of nodes below it.
  EXPECT_LT(AllocationsIn([&] {
              rows = root.Get("rows");
              row = rows.At(1999);
              root.TryGet("n", n);
            }),
            10);
  EXPECT_EQ(rows.Size(), 2000u);
  // The last row was built from i = 1999 as 1999, 2000, 2001.
  EXPECT_EQ(row.At(2).AsInt(), 2001);
  EXPECT_EQ(n, 1);

  // Changing the child leaves the parent as it was, and the other way round.
  row.Push(7);
  EXPECT_EQ(row.Size(), 4u);
  EXPECT_EQ(root.Get("rows").At(1999).Size(), 3u);
  JsonValue copy = root;
  root.Set("rows", JsonValue::Array());
  EXPECT_EQ(rows.Size(), 2000u);
  EXPECT_EQ(copy.Get("rows").Size(), 2000u);
  EXPECT_EQ(root.Get("rows").Size(), 0u);
  // A child outlives its parent.
  JsonValue orphan = JsonValue::Parse("{\"x\":[1,2,3]}").Get("x");
  EXPECT_EQ(orphan.Dump(), "[1,2,3]");
}

TEST(JsonValue, ValuesBuiltPastTheLimitAreRefusedNotOverflowed) {
  // Built by moving, which never recurses; every later operation must not recurse either.
  auto deep = [] {
    JsonValue value = 0;
    for (int i = 0; i < 100000; ++i) {
      JsonValue outer = JsonValue::Array();
      outer.Push(std::move(value));
      value = std::move(outer);
    }
    return value;
  };
  // Built twice so that the two trees have no nodes in common, and comparing them has to go
  // through all 100000 levels.
  JsonValue a = deep(), b = deep();
  EXPECT_THROW(a.Dump(), JsonError);
  EXPECT_TRUE(a == b);
  JsonValue shared = a;
  EXPECT_THROW(shared.Push(1), JsonError);  // a change would have to copy the whole tree
  b.Push(1);                                // b owns its tree alone: changed in place
  EXPECT_FALSE(a == b);
}

TEST(JsonValue, EqualityKeepsMemberOrderAndNumberKinds) {
  // An integer 2 equals a floating 2.0, even deep inside, while the order of members does count,
  // as the next line shows.
  EXPECT_TRUE(JsonValue::Parse(R"({"a":[1,{"b":2}]})") == JsonValue::Parse(R"({"a":[1,{"b":2.0}]})"));
  EXPECT_FALSE(JsonValue::Parse(R"({"a":1,"b":2})") == JsonValue::Parse(R"({"b":2,"a":1})"));
  EXPECT_FALSE(JsonValue::Parse("[1,[2]]") == JsonValue::Parse("[1,[2,3]]"));
  EXPECT_FALSE(JsonValue::Parse("[[]]") == JsonValue::Parse("[{}]"));
  EXPECT_FALSE(JsonValue::Parse(R"({"a":1})") == JsonValue::Parse(R"({"b":1})"));
}

}  // namespace
