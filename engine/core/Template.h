#pragma once
// A template is a named recipe that builds a fresh object tree. Copies are made by
// Engine::Instantiate, which names the root after the template with "(Clone)" appended.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

struct Template {
  std::string name;
  // Stored placement: taken relative to the parent when the copy has one, as world
  // placement otherwise.
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  // Fills the copy's root (already named and placed) with components and children.
  std::function<void(SceneObject& root)> build;
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace engine
