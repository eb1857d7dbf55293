#pragma once
// The user interface's share of the frame. In the input step it takes the fingers first:
// a finger going down over an element that takes fingers is marked startedOverGui (so it does
// not steer), its press goes to the nearest handler (Button or EventTrigger) at or above the
// topmost element under it, and its release there gives a click. It also answers hit tests
// and maps canvas and screen coordinates for the current screen size.
//
// Attach it after Input: `engine.AddSystem(std::make_unique<UiSystem>(engine))`.

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerRouter.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"

namespace engine {

class Engine;
class SceneObject;
class Input;
class Canvas;

class UiSystem : public EngineSystem, private PointerRouter {
 public:
  explicit UiSystem(Engine& engine);

  // The mapping for the input system's screen size (the default size without one).
  CanvasScaler Scaler() const;
  Vec2 ScreenToCanvas(Vec2 screen) const { return Scaler().ScreenToCanvas(screen); }
  Vec2 CanvasToScreen(Vec2 canvas) const { return Scaler().CanvasToScreen(canvas); }

  // Active elements of every enabled canvas in drawing order (the last is on top). The list is
  // kept for the next call (hit tests run on every touch), which overwrites it.
  const std::vector<SceneObject*>& DrawOrder() const;
  // The topmost active element at the canvas point that takes fingers: one with an enabled
  // Image or Text whose raycastTarget is set. Null when none.
  SceneObject* ElementAt(Vec2 canvasPoint) const;
  // The nearest object at or above `element`, up to its canvas, with an enabled Button or
  // EventTrigger; null when none.
  static SceneObject* HandlerFor(SceneObject* element);
  // The handler a finger at the canvas point presses: the one of the element under it, else,
  // with a minimum touch target set, the one of the element whose enlarged target holds the
  // point with the nearest centre. Null when none.
  SceneObject* HandlerAt(Vec2 canvasPoint) const;

  // Elements that take fingers and have a handler take them within at least this many screen
  // pixels on each side around their centre, however small they are drawn (0, the default:
  // only within their rectangle). A phone's touch target is about 48 CSS pixels.
  void SetMinTouchTarget(float screenPixels) { minTouchTarget_ = screenPixels; }
  // The size of the box around the element's centre where fingers reach it, in canvas units.
  Vec2 TouchTargetSize(const SceneObject& element) const;
  // An object with a UiRect that belongs to a canvas.
  static bool IsElement(const SceneObject& object);
  // A user-interface element by name: an active one if there is one, else an inactive one.
  SceneObject* FindElement(const std::string& name) const;

  // What a finger going down at the centre of the element named `name` would reach; scripted
  // presses use it to refuse a press that would land elsewhere or on nothing.
  struct CentreHit {
    enum class Result {
      Reaches,              // the finger lands on the element, a child of it or a parent of it
      NoObject,             // nothing has that name
      Inactive,             // the named object is not active in the hierarchy
      NotAnElement,         // it has no UiRect on a canvas
      NothingTakesFingers,  // no element takes fingers at its centre
      Covered,              // another element on top takes the finger (`hit`)
    };
    Result result = Result::NoObject;
    SceneObject* target = nullptr;  // the named object: an active element first, then any object
    SceneObject* hit = nullptr;     // the element at the centre that takes fingers, if any
    Vec2 centre{};                  // the target's centre in canvas coordinates (when an element)
  };
  CentreHit HitAtCentreOf(const std::string& name) const;

  void OnComponentLive(Component& component) override;
  void OnComponentDead(Component& component) override;
  void OnSceneUnload(Engine& engine) override;

 private:
  bool BlocksAt(Vec2 screenPosition) const override;
  void Route(const std::vector<Finger>& fingers) override;
  void PressAt(const Finger& finger);
  void Release(const Finger& finger);
  PointerEventData EventData(const Finger& finger, SceneObject* target) const;
  static void FireTriggers(SceneObject& target, PointerEventKind kind, const PointerEventData& data);

  bool IsCanvas(const Component& component) const;
  // Live canvases, kept in the order of their objects' creation (as a search of the scene would
  // find them) so hit tests never scan the scene.
  const std::vector<Ref<Canvas>>& LiveCanvases() const;

  Engine& engine_;
  Input* input_ = nullptr;
  mutable std::vector<Ref<Canvas>> canvases_;
  mutable bool canvasesInOrder_ = true;
  mutable std::unordered_map<const std::type_info*, bool> canvasTypes_;
  struct Press {
    int fingerId = 0;
    Ref<SceneObject> handler;  // took the finger's press
    bool clickable = false;    // it had an interactable button then
  };
  Press* FindPress(int fingerId);
  // Presses held, one a finger; room for a hand's fingers is kept so a touch does not allocate.
  static constexpr size_t kReservedPresses = 10;
  std::vector<Press> pressed_;
  mutable std::vector<Canvas*> drawCanvases_;
  mutable std::vector<SceneObject*> drawOrder_;
  float minTouchTarget_ = 0;  // screen pixels
};

}  // namespace engine
