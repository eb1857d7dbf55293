#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

using engine::JsonValue;
using engine::JsonWriter;

namespace {

// The text of one value on its own.
template <class Write>
std::string Written(Write write, int indent = 1) {
  JsonWriter out(indent);
  write(out);
  return out.Take();
}

float FloatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// Where two long texts first differ, with a little of each from there ("" when they are equal),
// so a failure prints a line rather than two whole texts.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at < 20 ? 0 : at - 20;
  return "at byte " + std::to_string(at) + ": \"" + a.substr(from, 40) + "\" vs \"" + b.substr(from, 40) +
         "\"";
}

// Floats as the writer gets them (widened to double, as the state dump keeps them) and
// doubles, each with the text the JSON layer dumps for the same double.
TEST(JsonWriterTest, NumbersAreTheTextTheJsonLayerDumps) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<float> floats = {
      0.0f, -0.0f, 1.0f, -4.0f, 0.1f, 0.9f, 1e-7f, 1e20f, -1e20f, 123456789.0f, 16777216.0f, 1e15f, 1e16f,
      0.001f, 0.0001f, 0.00001f, 3.4028235e38f, 1.17549435e-38f,  // FLT_MAX, FLT_MIN
      FloatFromBits(0x00000001), FloatFromBits(0x007fffff),       // smallest and largest subnormal
      // Subnormals whose shortest round-trip form ends in another digit than the library's.
      FloatFromBits(0x0000cf74), FloatFromBits(0x00000163), std::numeric_limits<float>::quiet_NaN(), kInf,
      -kInf};
  for (float f : floats) {
    const std::string expected = JsonValue(static_cast<double>(f)).Dump(1);
    EXPECT_EQ(Written([&](JsonWriter& w) { w.Float(f); }), expected) << "bits " << std::bit_cast<uint32_t>(f);
  }
  const std::vector<double> doubles = {0.1,
                                       1e15,
                                       1e16,
                                       123456789012345678.0,
                                       5e-324,
                                       1e308,
                                       -1e-300,
                                       0.5e-4,
                                       std::numeric_limits<double>::quiet_NaN()};
  for (double d : doubles) {
    EXPECT_EQ(Written([&](JsonWriter& w) { w.Double(d); }), JsonValue(d).Dump(1)) << d;
  }
  EXPECT_EQ(Written([](JsonWriter& w) { w.Float(-0.0f); }), "-0.0");
  EXPECT_EQ(Written([](JsonWriter& w) { w.Float(1e20f); }), "1.0000000200408773e+20");
  EXPECT_EQ(Written([](JsonWriter& w) { w.Float(FloatFromBits(0x0000cf74)); }), "7.442015884336238e-41");
  EXPECT_EQ(Written([](JsonWriter& w) { w.Double(std::numeric_limits<double>::infinity()); }), "null");
}

TEST(JsonWriterTest, IntegersKeepTheirSignAndWidth) {
  EXPECT_EQ(Written([](JsonWriter& w) { w.Integer(std::numeric_limits<int64_t>::min()); }),
            "-9223372036854775808");
  EXPECT_EQ(Written([](JsonWriter& w) { w.Integer(std::numeric_limits<uint64_t>::max()); }),
            "18446744073709551615");
  EXPECT_EQ(Written([](JsonWriter& w) { w.Integer(-7); }), "-7");
  EXPECT_EQ(Written([](JsonWriter& w) { w.Integer(uint32_t{4000000000u}); }), "4000000000");
}

// Remembered numbers: many distinct values, far more than the writer remembers, each written
// twice in turn with its neighbours sharing places, still come out as the library writes them;
// so do zero and negative zero, equal as numbers.
TEST(JsonWriterTest, RememberedNumbersNeverStandForAnotherValue) {
  JsonWriter out(0);
  JsonValue expected = JsonValue::Array();
  out.BeginArray();
  for (float zero : {0.0f, -0.0f, 0.0f, -0.0f}) {
    out.Float(zero);
    expected.Push(JsonValue(static_cast<double>(zero)));
  }
  for (int round = 0; round < 2; ++round) {
    for (uint32_t i = 0; i < 20000; ++i) {
      const float f = FloatFromBits(0x3f800000u + i * 977u);  // from 1.0 up, spread over the mantissa
      out.Float(f);
      expected.Push(JsonValue(static_cast<double>(f)));
      out.Double(-static_cast<double>(i));
      expected.Push(JsonValue(-static_cast<double>(i)));
    }
  }
  out.EndArray();
  EXPECT_EQ(FirstDifference(out.Take(), expected.Dump(0)), "");
}

// One document of every kind of value and nesting, written by the writer and built as a tree.
void WriteDocument(JsonWriter& w) {
  w.BeginObject();
  w.Key("empty object");
  w.BeginObject();
  w.EndObject();
  w.Key("empty array");
  w.BeginArray();
  w.EndArray();
  w.Key("list");
  w.BeginArray();
  w.Integer(1);
  w.Null();
  w.Bool(true);
  w.Bool(false);
  w.String("tab\there, \"quoted\", back\\slash, \x01, caf\xC3\xA9, line\nbreak");
  w.BeginObject();
  w.Key("in");
  w.BeginArray();
  w.BeginArray();
  w.EndArray();
  w.EndArray();
  w.EndObject();
  w.EndArray();
  w.Key("key \"with\" escapes\n");
  w.Float(0.25f);
  w.EndObject();
}
JsonValue DocumentTree() {
  JsonValue inner = JsonValue::Object();
  inner.Set("in", JsonValue::Array().Push(JsonValue::Array()));
  JsonValue list = JsonValue::Array();
  list.Push(1).Push(nullptr).Push(true).Push(false);
  list.Push("tab\there, \"quoted\", back\\slash, \x01, caf\xC3\xA9, line\nbreak").Push(std::move(inner));
  JsonValue root = JsonValue::Object();
  root.Set("empty object", JsonValue::Object()).Set("empty array", JsonValue::Array());
  root.Set("list", std::move(list)).Set("key \"with\" escapes\n", JsonValue(0.25));
  return root;
}

TEST(JsonWriterTest, LayoutIsTheJsonLayersForEveryIndent) {
  const JsonValue tree = DocumentTree();
  for (int indent : {0, 1, 2, 4}) {
    EXPECT_EQ(Written(WriteDocument, indent), tree.Dump(indent)) << "indent " << indent;
  }
}

// Deeper than the indents the writer prepares at first, and back out.
TEST(JsonWriterTest, DeepNestingIsIndentedAllTheWay) {
  constexpr int kDepth = 100;
  JsonWriter out(2);
  JsonValue tree = JsonValue::Array().Push(7);
  for (int i = 0; i < kDepth; ++i) out.BeginArray();
  out.Integer(7);
  for (int i = 0; i < kDepth; ++i) out.EndArray();
  for (int i = 1; i < kDepth; ++i) tree = JsonValue::Array().Push(std::move(tree));
  EXPECT_EQ(out.Take(), tree.Dump(2));
}

TEST(JsonWriterTest, TextThatIsNotUtf8GetsReplacementCharacters) {
  EXPECT_EQ(Written([](JsonWriter& w) { w.String("Bad\xff\xfeName"); }),
            "\"Bad\xEF\xBF\xBD\xEF\xBF\xBDName\"");
  EXPECT_EQ(Written([](JsonWriter& w) {
              w.BeginObject();
              w.Key("k\xc3");
              w.Integer(1);
              w.EndObject();
            }),
            "{\n \"k\xEF\xBF\xBD\": 1\n}");
}

TEST(JsonWriterTest, TakeEmptiesTheWriterForTheNextDocument) {
  JsonWriter out(1);
  WriteDocument(out);
  EXPECT_EQ(out.Take(), DocumentTree().Dump(1));
  out.BeginArray();
  out.Float(0.5f);
  out.EndArray();
  EXPECT_EQ(out.Take(), "[\n 0.5\n]");
}

}  // namespace
