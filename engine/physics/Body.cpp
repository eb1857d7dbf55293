/*
 * Reports a body to field visitors as kinematic, a constant true.
 */
#include "engine/physics/Body.h"

namespace engine {

void Body::Describe(FieldVisitor& v) const { v.Field("isKinematic", true); }

}  // namespace engine
