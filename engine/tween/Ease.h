#pragma once
// Easing curves for tweens: map linear progress 0..1 to eased progress (0 at 0, 1 at 1; the
// Back and Elastic curves overshoot in between).

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Eased progress for linear progress `t` in [0, 1]; exactly 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
