#pragma once
// A short fade in from the backdrop colour when the next level's scene starts, so moving on is
// not a hard cut (the launch's first level opens at once). The cover lets fingers through and hides itself
// once clear.

#include "engine/core/Component.h"

class SceneFade : public engine::Component {
  ENGINE_COMPONENT(SceneFade)
 public:
  static constexpr float kSeconds = 0.4f;

  void Start() override;
  void Describe(engine::FieldVisitor& v) const override;
};
