/*
 * Gives a text element's alignment a readable name and reports its fields.
 */
#include "engine/ui/Text.h"

#include <vector>

namespace engine {

const char* TextAlignmentName(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
      return "Left";
    case TextAlignment::Center:
      return "Center";
    case TextAlignment::Right:
      return "Right";
  }
  return "?";
}

void Text::Describe(FieldVisitor& v) const {
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  // The colour goes out as four floats in the order red, green, blue, alpha.
  v.Field("color", std::vector<float>{color.r, color.g, color.b, color.a});
  v.Field("alignment", TextAlignmentName(alignment));
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
