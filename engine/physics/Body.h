#pragma once
// Marks an object as a kinematic body: moved by code, never by the collision world. Trigger
// enters fire only for pairs where at least one object carries an enabled Body.

#include "engine/core/Component.h"

namespace engine {

class Body : public Component {
  ENGINE_COMPONENT(Body)
 public:
  void Describe(FieldVisitor& visitor) const override;
};

}  // namespace engine
