#pragma once
// Feeds the page's touches, mouse and keys into the engine's fingers: every touch point is a
// finger of its own (ids from 1 up, the lowest free one, as on a phone), the left mouse button is
// finger 0, and the arrow keys (or A and D) drive the key-steering finger. Positions arrive in
// CSS pixels and are converted once, here, to the canvas's screen pixels from the bottom left
// (WebCanvas::ScreenWidth, which dynamic resolution leaves alone). Escape is the
// back press. Touches and keys the game uses are kept from scrolling or zooming the page.

#include <map>

#include "engine/platform/KeySteer.h"
#include "engine/platform/ScreenMapping.h"

namespace engine {

class Input;
class WebCanvas;

class WebInput {
 public:
  // Listens on the canvas (touches, mouse presses) and the window (mouse moves, keys, focus).
  WebInput(Input& input, const WebCanvas& canvas);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // The canvas's current screen size; also tells the input system.
  void UpdateSize();
  // Once per frame before the engine frame: the keys' finger.
  void Update(float deltaTime);
  // Lifts every finger (the page was hidden or lost focus).
  void ReleaseAll();
  // True once after F1 or the backquote key: the development view is toggled.
  bool TakeDevelopmentToggle();

  // Event entry points for the browser callbacks; positions in CSS pixels from the viewport.
  void TouchDown(long identifier, double clientX, double clientY);
  void TouchMove(long identifier, double clientX, double clientY);
  void TouchUp(long identifier, double clientX, double clientY);
  void MouseDown(double clientX, double clientY);
  void MouseMove(double clientX, double clientY);
  void MouseUp(double clientX, double clientY);
  // Returns true when the key is one the game uses.
  bool Key(const char* code, bool down, bool repeat);

 private:
  Vec2 ToScreen(double clientX, double clientY) const;
  int FingerFor(long identifier, bool create);

  Input& input_;
  const WebCanvas& canvas_;
  ScreenMapping mapping_;
  KeySteer keys_;
  bool mouseDown_ = false;
  bool left_ = false, right_ = false;
  bool developmentToggle_ = false;
  std::map<long, int> touches_;  // browser touch identifier -> finger id
};

}  // namespace engine
