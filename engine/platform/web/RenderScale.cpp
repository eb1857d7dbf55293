#include "engine/platform/web/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderScale::RenderScale(double scale)
    : scale_(std::clamp(std::isfinite(scale) ? scale : 1.0, kMinScale, 1.0)) {}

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
    ceiling_ = scale_;
    scale_ = std::max(kMinScale, scale_ * std::sqrt(kTargetMs * 0.9 / median));
    calmWindows_ = 0;
    return scale_ != before;
  }
  ++calmWindows_;
  // Long in time: the scale that came late is worth another try.
  if (calmWindows_ >= kRetryWindows) ceiling_ = kNoCeiling;
  if (calmWindows_ % kCalmWindows == 0 && scale_ < 1.0) {
    double limit = ceiling_ <= 1.0 ? std::max(scale_, ceiling_ * 0.95) : 1.0;
    scale_ = std::min(scale_ * kStepUp, limit);
  }
  return scale_ != before;
}

void RenderScale::Restart() {
  count_ = 0;
  calmWindows_ = 0;
}

}  // namespace engine
