/*
 * Turns the browser's touch, mouse, key and blur events into calls on Input. The callbacks receive
 * the WebInput as their user pointer and forward each event to its methods, which convert page
 * positions with ToScreen. Pointer events reach Input at once as numbered fingers, 0 for the mouse
 * and 1 upwards for touches. The left and right keys only set flags, which Update passes on
 * through keys_ with the frame's time.
 */
#include "engine/platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>

#include "engine/input/Input.h"
#include "engine/platform/web/WebCanvas.h"

namespace engine {

namespace {

const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* self = static_cast<WebInput*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that merely rest on the screen; without this test, lifting one
    // finger would end the others too.
    if (!t.isChanged) continue;
    double x = static_cast<double>(t.clientX), y = static_cast<double>(t.clientY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        self->TouchDown(t.identifier, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        self->TouchMove(t.identifier, x, y);
        break;
      default:
        self->TouchUp(t.identifier, x, y);
        break;  // end and cancel
    }
  }
  // Handled here: no scrolling, no zoom, no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* self = static_cast<WebInput*>(user);
  double x = static_cast<double>(e->clientX), y = static_cast<double>(e->clientY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      // Only the main button acts as a finger.
      if (e->button != 0) return EM_FALSE;
      self->MouseDown(x, y);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      // Moves and releases come from the whole window, so they are left unconsumed for the rest of
      // the page.
      self->MouseMove(x, y);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0) return EM_FALSE;
      self->MouseUp(x, y);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  // Only keys the game uses are consumed; the browser keeps its own shortcuts for the others.
  return static_cast<WebInput*>(user)->Key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat) ? EM_TRUE
                                                                                                 : EM_FALSE;
}

// A key or button let go while the window lacks focus may never be reported, so everything held is
// released now.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<WebInput*>(user)->ReleaseAll();
  return EM_FALSE;
}

}  // namespace

// The browser side keeps a plain pointer to this object, so it must stay at its address until the
// destructor has run.
WebInput::WebInput(Input& input, const WebCanvas& canvas) : input_(input), canvas_(canvas) {
  const char* target = WebCanvas::kSelector;
  emscripten_set_touchstart_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(target, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(target, this, EM_TRUE, OnMouse);
  // Moves and releases are followed on the whole window, so a drag may leave the canvas.
  emscripten_set_mousemove_callback(kWindow, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(kWindow, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(kWindow, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(kWindow, this, EM_TRUE, OnKey);
  emscripten_set_blur_callback(kWindow, this, EM_TRUE, OnBlur);
  UpdateSize();
}

// A null callback removes the handler; one left behind would be called with a pointer to a
// destroyed object.
WebInput::~WebInput() {
  const char* target = WebCanvas::kSelector;
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(kWindow, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(kWindow, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(kWindow, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(kWindow, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(kWindow, nullptr, EM_TRUE, nullptr);
}

// Uses the sizes the canvas holds, so the canvas's own UpdateSize has to run first.
void WebInput::UpdateSize() {
  // Positions are normalised by the canvas's CSS box, so the mapping only needs the pixels.
  mapping_ = ScreenMapping(1, 1, canvas_.ScreenWidth(), canvas_.ScreenHeight());
  input_.SetScreenSize(mapping_.PixelWidth(), mapping_.PixelHeight());
}

// With the canvas at left 100 and 400 wide, clientX 200 becomes 0.25. A drag outside is not
// clamped here: clientX 60 gives -0.1. The fallback of 1 avoids dividing by zero while the canvas
// has no box.
Vec2 WebInput::ToScreen(double clientX, double clientY) const {
  double w = canvas_.CssWidth() > 0 ? canvas_.CssWidth() : 1.0;
  double h = canvas_.CssHeight() > 0 ? canvas_.CssHeight() : 1.0;
  return mapping_.FromNormalized(static_cast<float>((clientX - canvas_.Left()) / w),
                                 static_cast<float>((clientY - canvas_.Top()) / h));
}

int WebInput::FingerFor(long identifier, bool create) {
  auto it = touches_.find(identifier);
  if (it != touches_.end()) return it->second;
  if (!create) return -1;
  // The lowest id not in use, so ids stay small and repeat like a phone's.
  auto inUse = [this](int candidate) {
    for (const auto& kv : touches_) {
      if (kv.second == candidate) return true;
    }
    return false;
  };
  // Starts at 1 because 0 is the mouse. Browser touches 17 and 18 become 1 and 2; once 17 lifts,
  // the next new touch gets 1 again.
  int id = 1;
  while (inUse(id)) ++id;
  touches_.emplace(identifier, id);
  return id;
}

void WebInput::TouchDown(long identifier, double clientX, double clientY) {
  input_.Down(FingerFor(identifier, true), ToScreen(clientX, clientY));
}

void WebInput::TouchMove(long identifier, double clientX, double clientY) {
  // Unknown touches give -1 and are ignored, such as one still on the glass after ReleaseAll.
  int id = FingerFor(identifier, false);
  if (id >= 0) input_.Move(id, ToScreen(clientX, clientY));
}

void WebInput::TouchUp(long identifier, double clientX, double clientY) {
  int id = FingerFor(identifier, false);
  if (id < 0) return;
  // The finger moves to its last position first, so the release happens there; forgetting the
  // touch afterwards frees its id.
  input_.Move(id, ToScreen(clientX, clientY));
  input_.Up(id);
  touches_.erase(identifier);
}

void WebInput::MouseDown(double clientX, double clientY) {
  mouseDown_ = true;
  input_.Down(0, ToScreen(clientX, clientY));
}

void WebInput::MouseMove(double clientX, double clientY) {
  if (mouseDown_) input_.Move(0, ToScreen(clientX, clientY));
}

void WebInput::MouseUp(double clientX, double clientY) {
  // The window also reports releases of presses that began outside the canvas or were already
  // ended by ReleaseAll.
  if (!mouseDown_) return;
  mouseDown_ = false;
  input_.Move(0, ToScreen(clientX, clientY));
  input_.Up(0);
}

// Compares the key's physical place, not its letter, so the controls sit in the same spot on every
// keyboard layout. Returns true for a key the game uses, on release as well as press.
bool WebInput::Key(const char* code, bool down, bool repeat) {
  auto is = [code](const char* name) { return std::strcmp(code, name) == 0; };
  if (is("ArrowLeft") || is("KeyA")) {
    left_ = down;
    return true;
  }
  if (is("ArrowRight") || is("KeyD")) {
    right_ = down;
    return true;
  }
  if (is("Escape")) {
    // A held key repeats its keydown; only the first one counts as a press.
    if (down && !repeat) input_.PressBack();
    return true;
  }
  if (is("F1") || is("Backquote")) {
    if (down && !repeat) developmentToggle_ = true;
    return true;
  }
  return false;
}

void WebInput::Update(float deltaTime) { keys_.Update(input_, left_, right_, deltaTime); }

// Ends each finger where it last was, as a blur carries no position. Emptying touches_ and
// mouseDown_ makes the late end events of these fingers do nothing.
void WebInput::ReleaseAll() {
  if (mouseDown_) input_.Up(0);
  mouseDown_ = false;
  for (const auto& kv : touches_) input_.Up(kv.second);
  touches_.clear();
  left_ = right_ = false;
  keys_.Release(input_);
}

// Reading clears the flag, so a press is reported once, and several presses between two calls
// count as one.
bool WebInput::TakeDevelopmentToggle() {
  bool toggle = developmentToggle_;
  developmentToggle_ = false;
  return toggle;
}

}  // namespace engine
