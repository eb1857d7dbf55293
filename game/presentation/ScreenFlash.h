#pragma once
// A full-screen tint that flashes and fades (red on a rock hit). It lets fingers through and
// hides itself once faded, so it never covers anything between flashes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ScreenFlash : public engine::Component {
  ENGINE_COMPONENT(ScreenFlash)
 public:
  static constexpr float kSeconds = 0.3f;

  // Shows the tint at `color` (its alpha the peak) and fades it out over kSeconds.
  void Flash(engine::Color color);
  int Flashes() const { return flashes_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  int flashes_ = 0;
};
