#pragma once
// Maps the canvas to the screen. The canvas is laid out at a reference resolution of
// 1080 x 1920 (portrait) and scaled uniformly by the smaller of width / 1080 and height / 1920,
// so the whole reference area is always visible; it is centred on the screen, and on a screen
// of another shape the canvas reaches beyond the reference area (below 0 or past 1080 / 1920)
// on the long side. Both coordinate systems have their origin at the bottom left, y up.

#include "engine/core/Math.h"

namespace engine {

class CanvasScaler {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  // A screen size with a side below 1 pixel maps the canvas 1:1.
  explicit CanvasScaler(Vec2 screenSize);

  // Screen pixels per canvas unit.
  float Scale() const { return scale_; }
  // Screen position of the canvas origin.
  Vec2 Offset() const { return offset_; }
  Vec2 CanvasToScreen(Vec2 canvas) const { return offset_ + canvas * scale_; }
  Vec2 ScreenToCanvas(Vec2 screen) const { return (screen - offset_) * (1.0f / scale_); }
  // The canvas rectangle that covers the screen: its bottom-left and top-right corners.
  Vec2 VisibleMin() const { return ScreenToCanvas({0, 0}); }
  Vec2 VisibleMax() const { return ScreenToCanvas(screen_); }

 private:
  Vec2 screen_;
  float scale_ = 1.0f;
  Vec2 offset_;
};

}  // namespace engine
