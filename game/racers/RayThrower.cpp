/*
 * Hands both ray points to a field visitor by name.
 */
#include "game/racers/RayThrower.h"

void RayThrower::Describe(engine::FieldVisitor& v) const {
  v.Field("origin", origin);
  v.Field("satellite", satellite);
}
