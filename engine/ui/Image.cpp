/*
 * Keeps an image's fill amount in range and turns its settings into readable fields for Describe.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

const char* ImageShapeName(ImageShape shape) {
  switch (shape) {
    case ImageShape::Rectangle:
      return "Rectangle";
    case ImageShape::Rounded:
      return "Rounded";
    case ImageShape::Circle:
      return "Circle";
    case ImageShape::Ring:
      return "Ring";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "?";
}

const char* FillMethodName(FillMethod method) {
  switch (method) {
    case FillMethod::None:
      return "None";
    case FillMethod::Radial:
      return "Radial";
    case FillMethod::Horizontal:
      return "Horizontal";
    case FillMethod::Vertical:
      return "Vertical";
  }
  return "?";
}

void Image::SetFillAmount(float amount) {
  // NaN is tested first, because clamping cannot bring it into range; 1.7 becomes 1 and -0.2
  // becomes 0.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// The corner radius and ring thickness are not reported, so a change to them alone does not show
// here.
void Image::Describe(FieldVisitor& v) const {
  v.Field("color", std::vector<float>{color.r, color.g, color.b, color.a});
  v.Field("shape", ImageShapeName(shape));
  v.Field("fillMethod", FillMethodName(fillMethod));
  v.Field("fillAmount", fillAmount_);
  v.Field("clockwise", clockwise);
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
