#pragma once
// A line (or lines, split at '\n') of text on the canvas, centred on its element by default.
// Texts let fingers through unless raycastTarget is set, so a label on a button never steals
// the button's press.

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

const char* TextAlignmentName(TextAlignment alignment);

class Text : public Component {
  ENGINE_COMPONENT(Text)
 public:
  Text() = default;
  explicit Text(std::string text_) : text(std::move(text_)) {}

  std::string text;
  float fontSize = 64.0f;  // reference units
  Color color{1, 1, 1, 1};
  TextAlignment alignment = TextAlignment::Center;
  bool raycastTarget = false;

  void Describe(FieldVisitor& v) const override;
};

}  // namespace engine
