/*
 * Gathers a component's fields through one set of virtual overloads, so an implementation handles
 * a few value kinds while components pass their members as they are. The non-virtual overloads
 * turn handles, shared template pointers, literals and doubles into those kinds and forward them.
 * Handles are resolved during the call, so a destroyed target arrives as null.
 */
#pragma once
// Components describe their fields through this visitor so the state dump (and any inspector)
// shows every component without knowing its type.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Component;
struct Template;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(std::string_view name, bool value) = 0;
  virtual void Field(std::string_view name, int value) = 0;
  virtual void Field(std::string_view name, float value) = 0;
  virtual void Field(std::string_view name, const std::string& value) = 0;
  virtual void Field(std::string_view name, Vec2 value) = 0;
  virtual void Field(std::string_view name, Vec3 value) = 0;
  virtual void Field(std::string_view name, const std::vector<int>& values) = 0;
  virtual void Field(std::string_view name, const std::vector<float>& values) = 0;
  virtual void Field(std::string_view name, const std::vector<std::string>& values) = 0;
  virtual void Field(std::string_view name, const std::vector<std::vector<int>>& rows) = 0;
  // References: written as the target's object id, or null.
  virtual void Field(std::string_view name, const SceneObject* object) = 0;
  virtual void Field(std::string_view name, const Component* component) = 0;
  virtual void Field(std::string_view name, const std::vector<const SceneObject*>& objects) = 0;
  virtual void Field(std::string_view name, const std::vector<const Component*>& components) = 0;
  // Templates: written by name.
  virtual void Field(std::string_view name, const Template* tmpl) = 0;
  virtual void Field(std::string_view name, const std::vector<const Template*>& templates) = 0;

  // Without this overload a literal would pick the bool one, since pointer to bool is a standard
  // conversion and beats building a std::string.
  void Field(std::string_view name, const char* value) { Field(name, std::string(value)); }
  void Field(std::string_view name, double value) { Field(name, static_cast<float>(value)); }
  template <class T>
  void Field(std::string_view name, const Ref<T>& ref) {
    // Overload resolution on Upcast chooses object or component, so T must be a complete type
    // derived from one of them here.
    Field(name, Upcast(ref.Get()));
  }
  template <class T>
  void Field(std::string_view name, const std::vector<Ref<T>>& refs) {
    // The element type follows from whichever Upcast accepts a T pointer; nothing inside decltype
    // is evaluated.
    std::vector<decltype(Upcast(static_cast<T*>(nullptr)))> out;
    // Dead handles stay in as null, so positions match the source list.
    for (const auto& r : refs) out.push_back(Upcast(r.Get()));
    Field(name, out);
  }
  void Field(std::string_view name, const std::shared_ptr<const Template>& tmpl) { Field(name, tmpl.get()); }
  void Field(std::string_view name, const std::vector<std::shared_ptr<const Template>>& list) {
    // This list lives only for the call; an implementation that needs it later must copy it.
    std::vector<const Template*> out;
    for (const auto& t : list) out.push_back(t.get());
    Field(name, out);
  }

 private:
  static const SceneObject* Upcast(const SceneObject* o) { return o; }
  static const Component* Upcast(const Component* c) { return c; }
};

}  // namespace engine
