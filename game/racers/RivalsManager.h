#pragma once
// Gives other components the two rivals: "Rivals1" and "Rivals2". No behaviour of its own.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Rivals;

class RivalsManager : public engine::Component {
  ENGINE_COMPONENT(RivalsManager)
 public:
  // The Rivals component of "Rivals1".
  engine::Ref<Rivals> firstRivals;
  // The Rivals component of "Rivals2".
  engine::Ref<Rivals> secondRivals;

  // The rival whose object carries `name` ("Rivals1" or "Rivals2"), or nullptr.
  Rivals* ByName(const std::string& name) const;

  void Describe(engine::FieldVisitor& v) const override;
};
