/*
 * Turns a tween's linear progress into eased progress by choosing a tweeny curve for each Ease
 * value. EaseValue settles the two ends itself and passes what lies between to Curve, which runs
 * the chosen curve from 0 to 1. Tween::ApplyProgress then uses the result as the blend factor
 * between start and end values. No state is kept, so calls may come in any order.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <cstdint>  // tweeny needs it before its headers with GCC 12

namespace engine {

namespace {
using E = tweeny::easing;

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      // The end points are float literals because run() takes its result type from them; integers
      // would reduce the curve to whole numbers.
      return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InQuad:
      return E::quadraticIn.run(t, 0.0f, 1.0f);
    // At t = 0.5 this gives 0.75, where InQuad gives 0.25.
    case Ease::OutQuad:
      return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
      return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
      return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
      return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
      return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart:
      return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart:
      return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart:
      return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint:
      return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint:
      return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint:
      return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine:
      return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
      return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
      return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo:
      return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo:
      return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo:
      return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc:
      return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc:
      return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc:
      return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack:
      // Dips below 0 first, about -0.088 at t = 0.5. Nothing clamps it, so a Value tween's setter
      // can receive numbers outside its start and end.
      return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
      return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack:
      return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic:
      return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic:
      return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic:
      return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce:
      return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
      return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce:
      return E::bounceInOut.run(t, 0.0f, 1.0f);
  }
  // Reached only by a value that matches no case, which then moves linearly.
  return t;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  // Some curves miss their end points by a rounding step; the ends are pinned so a tween
  // that stops on a cycle boundary sits exactly on its start or end value.
  if (t <= 0.0f) return 0.0f;
  // Lerp in Tween.cpp returns its end value untouched only for exactly 1.0f.
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

}  // namespace engine
