/*
 * Turns a component's fields into text that tests can compare or search. The component's Describe
 * calls one Field overload per field; each overload formats its value and passes it to Add, which
 * appends to a single list, so the list keeps the order of the calls. Overloads for strings and
 * single references also file the original value in a map, under the name Add returns. The maps of
 * references hold borrowed pointers, so they may be followed only while the scene objects behind
 * them live.
 */
#pragma once
// The one recording field visitor of the tests: what a Describe writes, in order, each field with
// its kind and its value as text, and the text fields and references kept by name.
//   testsupport::FieldRecord::Of(component).Names()   {"player", "timer", ...}
//   ...Kinds()    {"player:component", "timer:float", ...}
//   ...Values()   {"timer=3", "isShoot=false", ...}

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace testsupport {

class FieldRecord : public engine::FieldVisitor {
 public:
  struct Entry {
    std::string name;
    std::string kind;   // "bool", "int", "float", "text", "vec2", ..., "templates"
    std::string value;  // numbers in their shortest form, lists joined by commas, references by name
  };

  static FieldRecord Of(const engine::Component& c) {
    FieldRecord r;
    c.Describe(r);
    return r;
  }

  std::vector<Entry> entries;
  // The transparent comparator lets find take a string_view or a literal without building a
  // std::string.
  std::map<std::string, std::string, std::less<>> texts;
  // An unset reference is stored too, as a null pointer, so size() counts it and a lookup can tell
  // "unset" from "not described".
  std::map<std::string, const engine::SceneObject*, std::less<>> objects;
  std::map<std::string, const engine::Component*, std::less<>> components;

  std::vector<std::string> Names() const {
    return Each([](const Entry& e) { return e.name; });
  }
  std::vector<std::string> Kinds() const {
    return Each([](const Entry& e) { return e.name + ":" + e.kind; });
  }
  std::vector<std::string> Values() const {
    return Each([](const Entry& e) { return e.name + "=" + e.value; });
  }

  using engine::FieldVisitor::Field;
  void Field(std::string_view n, bool v) override { Add(n, "bool", v ? "true" : "false"); }
  void Field(std::string_view n, int v) override { Add(n, "int", std::to_string(v)); }
  void Field(std::string_view n, float v) override { Add(n, "float", Number(v)); }
  // If a name is written twice, both entries stay in the list but the map keeps the later value.
  void Field(std::string_view n, const std::string& v) override { texts[Add(n, "text", v)] = v; }
  void Field(std::string_view n, engine::Vec2 v) override { Add(n, "vec2", Number(v.x) + "," + Number(v.y)); }
  void Field(std::string_view n, engine::Vec3 v) override {
    Add(n, "vec3", Number(v.x) + "," + Number(v.y) + "," + Number(v.z));
  }
  void Field(std::string_view n, const std::vector<int>& v) override {
    Add(n, "ints", Join(v, [](int x) { return std::to_string(x); }));
  }
  void Field(std::string_view n, const std::vector<float>& v) override { Add(n, "floats", Join(v, Number)); }
  void Field(std::string_view n, const std::vector<std::string>& v) override {
    Add(n, "texts", Join(v, [](const std::string& x) { return x; }));
  }
  // Commas join within a row and semicolons between rows: {{1, 2}, {3}} becomes "1,2;3".
  void Field(std::string_view n, const std::vector<std::vector<int>>& rows) override {
    auto row = [](const std::vector<int>& r) { return Join(r, [](int x) { return std::to_string(x); }); };
    Add(n, "rows", Join(rows, row, ";"));
  }
  void Field(std::string_view n, const engine::SceneObject* o) override {
    objects[Add(n, "object", NameOf(o))] = o;
  }
  void Field(std::string_view n, const engine::Component* c) override {
    components[Add(n, "component", NameOf(c))] = c;
  }
  void Field(std::string_view n, const std::vector<const engine::SceneObject*>& v) override {
    // NameOf needs its explicit type here, as Join cannot deduce F from the bare name of a
    // template.
    Add(n, "objects", Join(v, NameOf<engine::SceneObject>));
  }
  void Field(std::string_view n, const std::vector<const engine::Component*>& v) override {
    Add(n, "components", Join(v, NameOf<engine::Component>));
  }
  void Field(std::string_view n, const engine::Template* t) override { Add(n, "template", NameOf(t)); }
  void Field(std::string_view n, const std::vector<const engine::Template*>& v) override {
    Add(n, "templates", Join(v, NameOf<engine::Template>));
  }

 private:
  // Calls text once per entry in list order, so Names, Kinds and Values line up index by index.
  template <class F>
  std::vector<std::string> Each(F text) const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(text(e));
    return out;
  }

  // Returns the name as its own string, ready as a map key and unaffected when entries later
  // grows.
  std::string Add(std::string_view name, const char* kind, std::string value) {
    entries.push_back({std::string(name), kind, std::move(value)});
    return entries.back().name;
  }

  // %g keeps six significant digits: 0.1f gives "0.1", but 1234567 gives "1.23457e+06", so floats
  // that differ only beyond that read the same.
  static std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
  }

  template <class T, class F>
  static std::string Join(const std::vector<T>& values, F text, const char* separator = ",") {
    std::string out;
    // The separator goes before each element but the first; an empty list gives an empty string.
    for (size_t i = 0; i < values.size(); ++i) out += (i ? separator : "") + text(values[i]);
    return out;
  }

  // A reference as the dump names it: the object's (or the component's object's) name, or null.
  template <class T>
  static std::string NameOf(const T* target) {
    if (!target) return "null";
    // if constexpr drops the branches not taken, so T needs only the accessor its own branch uses.
    // The match is on the exact type, which holds because the Field overloads pass base-class
    // pointers.
    if constexpr (std::is_same_v<T, engine::Component>) {
      return target->GetObject().Name();
    } else if constexpr (std::is_same_v<T, engine::Template>) {
      return target->name;
    } else {
      return target->Name();
    }
  }
};

}  // namespace testsupport
