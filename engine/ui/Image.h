#pragma once
// A coloured shape on the canvas. With a fill method other than None only the fill amount of
// it is drawn (Radial: a pie from the top, clockwise unless told otherwise), which is how
// countdown rings empty. A disabled image is neither drawn nor hit by fingers.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class ImageShape { Rectangle, Rounded, Circle, Ring };
enum class FillMethod { None, Radial, Horizontal, Vertical };

const char* ImageShapeName(ImageShape shape);
const char* FillMethodName(FillMethod method);

class Image : public Component {
  ENGINE_COMPONENT(Image)
 public:
  Color color{1, 1, 1, 1};
  ImageShape shape = ImageShape::Rectangle;
  float cornerRadius = 24.0f;  // Rounded, in reference units
  float ringThickness = 0.2f;  // Ring, as a fraction of the outer radius
  FillMethod fillMethod = FillMethod::None;
  bool clockwise = true;
  bool raycastTarget = true;  // takes fingers (and blocks those below)

  float FillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not a number reads as 0.
  void SetFillAmount(float amount);

  void Describe(FieldVisitor& v) const override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
