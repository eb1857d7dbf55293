#include "engine/platform/web/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderScale::RenderScale(double scale) : scale_(std::clamp(std::isfinite(scale) ? scale : 1.0, kMinScale, 1.0)) {}

bool RenderScale::AddInterval(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds <= 0) return false;
  window_[count_++] = milliseconds;
  if (count_ < kWindow) return false;
  count_ = 0;
  std::nth_element(window_, window_ + kWindow / 2, window_ + kWindow);
  double median = window_[kWindow / 2];
  double before = scale_;
  if (median > kLateMs) {
    // Drawing time grows with the pixels, the square of the scale: aim a little under the target.
    ceiling_ = std::min(ceiling_, scale_);
    scale_ = std::max(kMinScale, scale_ * std::sqrt(kTargetMs * 0.9 / median));
    calmWindows_ = 0;
  } else if (++calmWindows_ >= kCalmWindows && scale_ < 1.0) {
    calmWindows_ = 0;
    // Up again in small steps, never back to a scale that came late.
    scale_ = std::min({1.0, scale_ * 1.1, std::max(scale_, ceiling_ * 0.95)});
  }
  return scale_ != before;
}

void RenderScale::Restart() {
  count_ = 0;
  calmWindows_ = 0;
}

}  // namespace engine
