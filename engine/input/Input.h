#pragma once
// The fingers on the screen. Platform code (the window, the headless script) reports finger
// events at any time; they are queued and applied in the input step of the next frame, in the
// order they came. Then the user interface gets the fingers (press, release, what went down
// over it), and then the finger-update event fires once for each finger on the screen,
// including a finger lifted this frame (its `up` is set; it is gone the frame after).
//
// Screen and canvas coordinates have their origin at the bottom left, y up. The screen size
// is the window's in pixels; headless it stays at the default 1080 x 1920, where canvas and
// screen coordinates are the same.

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/input/Finger.h"
#include "engine/input/Listeners.h"

namespace engine {

class PointerRouter;

class Input : public EngineSystem {
 public:
  static constexpr int kDefaultScreenWidth = 1080;
  static constexpr int kDefaultScreenHeight = 1920;

  // Finger events. A down for a finger already on the screen acts as a move; moves and ups of
  // a finger that is not on the screen are ignored, as are positions that are not finite.
  void Down(int id, Vec2 screenPosition);
  void Move(int id, Vec2 screenPosition);
  void Up(int id);

  // Screen size in pixels; sizes below 1 are ignored.
  void SetScreenSize(int width, int height);
  Vec2 ScreenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

  // Fingers on the screen this frame, in the order they went down.
  const std::vector<Finger>& Fingers() const { return fingers_; }
  const Finger* FindFinger(int id) const;
  // The fingers on the screen, without those that went down over the user interface if asked.
  std::vector<const Finger*> GetFingers(bool ignoreStartedOverGui) const;
  // Mean movement of the fingers since the previous frame, in pixels; zero for none.
  static Vec2 AverageScreenDelta(const std::vector<const Finger*>& fingers);
  // The same over GetFingers(ignoreStartedOverGui), without making the list.
  Vec2 AverageScreenDelta(bool ignoreStartedOverGui) const;
  // GetFingers into `out` (cleared first), so a caller can keep the list's room.
  void GetFingers(bool ignoreStartedOverGui, std::vector<const Finger*>& out) const;

  // Called every frame for each finger on the screen.
  Listeners<const Finger&>& OnFingerUpdate() { return fingerUpdate_; }

  // The platform's back key (Escape, the phone's back button), taken in the next input step.
  void PressBack() { backQueued_ = true; }
  // True during the frame whose input step took a back press.
  bool BackPressed() const { return backPressed_; }
  // Called in that input step, after the fingers' events.
  Listeners<>& OnBack() { return back_; }
  // Asks the application to close; the window loop ends after the current frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // The user interface that takes fingers first (UiSystem sets itself).
  void SetPointerRouter(PointerRouter* router) { router_ = router; }

  void OnInput(Engine& engine) override;

 private:
  enum class EventKind { Down, Move, Up };
  struct Event {
    EventKind kind;
    int id;
    Vec2 position;
  };

  Finger* Find(int id);
  // False when the event must wait for the next frame (its finger lifted this frame).
  bool Apply(const Event& event);
  void BeginFrame(float deltaTime);

  std::vector<Event> queue_;
  std::vector<Finger> fingers_;
  Listeners<const Finger&> fingerUpdate_;
  Listeners<> back_;
  PointerRouter* router_ = nullptr;
  int width_ = kDefaultScreenWidth;
  int height_ = kDefaultScreenHeight;
  bool backQueued_ = false;
  bool backPressed_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
