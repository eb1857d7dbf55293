/*
 * Turns finger input into presses, releases and clicks on canvas elements, and answers what lies
 * under a point. The engine reports canvases going live or dead; from that list DrawOrder builds
 * the drawing list that the hit tests walk. Route passes a finger going down to PressAt, which
 * records its handler in pressed_, and a finger going up to Release, which looks that record up by
 * finger id. Hit tests work in canvas coordinates, so screen positions go through ScreenToCanvas
 * first. They also refill the shared drawing list, so a reference from DrawOrder shows the new
 * contents after the next test.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

// Adds an object before its children, so a child counts as drawn over its parent and ElementAt
// meets it first. An inactive or dying object ends the walk for its whole subtree, which is why
// ActiveSelf is enough here. An object without a UiRect is left out, but its children are still
// visited.
void CollectActive(SceneObject& object, std::vector<SceneObject*>& out) {
  if (!object.ActiveSelf() || object.IsDestroying()) return;
  if (object.GetComponent<UiRect>()) out.push_back(&object);
  for (SceneObject* child : object.Children()) CollectActive(*child, out);
}

bool TakesFingers(const SceneObject& object) {
  auto takes = [](const auto* c) { return c->raycastTarget && c->IsActiveAndEnabled(); };
  return object.AnyComponent<Image>(takes) || object.AnyComponent<Text>(takes);
}

// Asks only whether a Button is enabled, not whether it is interactable: a button that is not
// still takes the press, and PressAt then records it as not clickable.
bool HasHandler(const SceneObject& object) {
  auto live = [](const Component* c) { return c->IsActiveAndEnabled(); };
  return object.AnyComponent<Button>(live) || object.AnyComponent<EventTrigger>(live);
}

}  // namespace

UiSystem::Press* UiSystem::FindPress(int fingerId) {
  for (Press& p : pressed_) {
    if (p.fingerId == fingerId) return &p;
  }
  return nullptr;
}

UiSystem::UiSystem(Engine& engine) : engine_(engine), input_(engine.GetSystem<Input>()) {
  if (input_) input_->SetPointerRouter(this);
  pressed_.reserve(kReservedPresses);
  // Canvases already live; later ones are told by the engine.
  for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
    if (c->IsActiveAndEnabled()) canvases_.push_back(c);
  }
}

// Built anew on each call, so a changed screen size takes effect at the next conversion.
CanvasScaler UiSystem::Scaler() const {
  return CanvasScaler(input_ ? input_->ScreenSize()
                             : Vec2{Input::kDefaultScreenWidth, Input::kDefaultScreenHeight});
}

bool UiSystem::IsCanvas(const Component& component) const {
  // The dynamic_cast runs once per concrete type; later components of that type cost one map
  // lookup.
  auto [it, added] = canvasTypes_.try_emplace(&typeid(component), false);
  if (added) it->second = dynamic_cast<const Canvas*>(&component) != nullptr;
  return it->second;
}

void UiSystem::OnComponentLive(Component& component) {
  if (!IsCanvas(component)) return;
  canvases_.push_back(static_cast<Canvas*>(&component));
  // The newcomer is simply put last. Sorting waits for the next LiveCanvases call, so several
  // canvases going live in between cost one sort.
  canvasesInOrder_ = false;
}

void UiSystem::OnComponentDead(Component& component) {
  if (!IsCanvas(component)) return;
  const Ref<Canvas> gone(static_cast<Canvas*>(&component));
  // Erasing keeps the others in their order, so canvasesInOrder_ can stay as it is.
  std::erase(canvases_, gone);
}

void UiSystem::OnSceneUnload(Engine&) { canvases_.clear(); }

const std::vector<Ref<Canvas>>& UiSystem::LiveCanvases() const {
  if (canvasesInOrder_) return canvases_;
  // Dead references must go before the sort, because place uses ref.Get() without a null check.
  std::erase_if(canvases_, [](const Ref<Canvas>& ref) { return !ref; });
  // Objects in creation order, then components in their object's order.
  auto place = [](const Ref<Canvas>& ref) {
    const Canvas* c = ref.Get();
    const auto& components = c->GetObject().Components();
    size_t index = 0;
    while (index < components.size() && components[index].get() != c) ++index;
    // A canvas at index 2 of object 7 gives {7, 2}, which sorts before {7, 4} and {9, 0}.
    return std::pair{c->GetObject().Id(), index};
  };
  std::sort(canvases_.begin(), canvases_.end(),
            [&](const Ref<Canvas>& a, const Ref<Canvas>& b) { return place(a) < place(b); });
  canvasesInOrder_ = true;
  return canvases_;
}

const std::vector<SceneObject*>& UiSystem::DrawOrder() const {
  std::vector<Canvas*>& canvases = drawCanvases_;
  canvases.clear();
  for (const Ref<Canvas>& ref : LiveCanvases()) {
    Canvas* c = ref.Get();
    // LiveCanvases drops dead references only when it sorts, so one may still turn up here.
    if (!c) continue;
    // A canvas under another canvas is part of that one's tree.
    const SceneObject* parent = c->GetObject().Parent();
    // Taking a nested canvas as a root too would list its elements twice. Its own sortOrder
    // therefore has no effect.
    if (c->IsActiveAndEnabled() && !(parent && Canvas::Of(*parent))) canvases.push_back(c);
  }
  // Stable, in place: a scene has a few canvases, and a library stable sort takes a buffer.
  for (size_t i = 1; i < canvases.size(); ++i) {
    // The strict < stops at equal values: sort orders 1, 0, 1 become 0, 1, 1 with the two 1s still
    // in creation order.
    for (size_t j = i; j > 0 && canvases[j]->sortOrder < canvases[j - 1]->sortOrder; --j) {
      std::swap(canvases[j], canvases[j - 1]);
    }
  }
  std::vector<SceneObject*>& out = drawOrder_;
  out.clear();
  for (Canvas* c : canvases) CollectActive(c->GetObject(), out);
  return out;
}

SceneObject* UiSystem::ElementAt(Vec2 canvasPoint) const {
  const std::vector<SceneObject*>& order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    // CollectActive lists only objects with a UiRect, so the pointer needs no check.
    if (TakesFingers(*o) && o->GetComponent<UiRect>()->Contains(canvasPoint)) return o;
  }
  return nullptr;
}

SceneObject* UiSystem::HandlerFor(SceneObject* element) {
  for (SceneObject* o = element; o; o = o->Parent()) {
    if (HasHandler(*o)) return o;
    // Tested after HasHandler, so a handler on the canvas object itself counts while one above it
    // does not.
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

Vec2 UiSystem::TouchTargetSize(const SceneObject& element) const {
  const UiRect* rect = element.GetComponent<UiRect>();
  if (!rect) return {0, 0};
  Vec2 size = rect->ScaledSize();
  size = {std::fabs(size.x), std::fabs(size.y)};
  // An element scaled to nothing is not there to touch.
  if (minTouchTarget_ <= 0 || size.x <= 0 || size.y <= 0) return size;
  // Pixels to canvas units: with a minimum of 48 and a scale of 2, least is 24, so a 10 by 60
  // element gets a 24 by 60 box.
  const float least = minTouchTarget_ / Scaler().Scale();
  return {std::max(size.x, least), std::max(size.y, least)};
}

SceneObject* UiSystem::HandlerAt(Vec2 canvasPoint) const {
  SceneObject* under = ElementAt(canvasPoint);
  // HandlerFor accepts null, so an empty hit falls through to the checks below.
  if (SceneObject* handler = HandlerFor(under)) return handler;
  // An element without a handler on top (a panel) keeps the finger for itself.
  if (under || minTouchTarget_ <= 0) return nullptr;
  SceneObject* nearest = nullptr;
  float nearestDistance = 0;
  for (SceneObject* o : DrawOrder()) {
    if (!TakesFingers(*o)) continue;
    SceneObject* handler = HandlerFor(o);
    if (!handler) continue;
    const Vec2 half = TouchTargetSize(*o) * 0.5f;
    if (half.x <= 0 || half.y <= 0) continue;
    const Vec2 offset = canvasPoint - o->GetComponent<UiRect>()->CanvasPosition();
    if (std::fabs(offset.x) > half.x || std::fabs(offset.y) > half.y) continue;
    const float distance = offset.x * offset.x + offset.y * offset.y;
    // Squared distances rank like real ones without a root: offsets (3, 4) and (6, 0) give 25 and
    // 36, so the first wins. On a tie the element drawn earlier stays. The distance is to the
    // element's centre, not to its handler's.
    if (!nearest || distance < nearestDistance) {
      nearest = handler;
      nearestDistance = distance;
    }
  }
  return nearest;
}

bool UiSystem::IsElement(const SceneObject& object) {
  return object.GetComponent<UiRect>() && Canvas::Of(object);
}

SceneObject* UiSystem::FindElement(const std::string& name) const {
  SceneObject* inactive = nullptr;
  for (const auto& o : engine_.Objects()) {
    if (o->IsDestroying() || o->Name() != name || !IsElement(*o)) continue;
    if (o->ActiveInHierarchy()) return o.get();
    if (!inactive) inactive = o.get();
  }
  return inactive;
}

UiSystem::CentreHit UiSystem::HitAtCentreOf(const std::string& name) const {
  CentreHit out;
  // An active element first, then any active object, then any object, so the result names
  // the most useful reason a finger would miss.
  SceneObject* element = nullptr;
  SceneObject* active = nullptr;
  SceneObject* any = nullptr;
  for (const auto& o : engine_.Objects()) {
    if (o->IsDestroying() || o->Name() != name) continue;
    if (o->ActiveInHierarchy() && IsElement(*o)) {
      element = o.get();
      break;
    }
    if (o->ActiveInHierarchy() && !active) active = o.get();
    if (!any) any = o.get();
  }
  out.target = element ? element : active ? active : any;
  // The result still has its default, NoObject.
  if (!out.target) return out;
  if (!out.target->ActiveInHierarchy()) {
    out.result = CentreHit::Result::Inactive;
    return out;
  }
  if (!IsElement(*out.target)) {
    out.result = CentreHit::Result::NotAnElement;
    return out;
  }
  out.centre = out.target->GetComponent<UiRect>()->CanvasPosition();
  out.hit = ElementAt(out.centre);
  if (!out.hit) {
    out.result = CentreHit::Result::NothingTakesFingers;
    return out;
  }
  auto within = [](const SceneObject* ancestor, const SceneObject* o) {
    for (; o; o = o->Parent()) {
      if (o == ancestor) return true;
    }
    return false;
  };
  // Both directions count: a label inside the target may take the finger, or a parent of the
  // target may. A sibling on top gives Covered.
  const bool reaches = within(out.target, out.hit) || within(out.hit, out.target);
  out.result = reaches ? CentreHit::Result::Reaches : CentreHit::Result::Covered;
  return out;
}

bool UiSystem::BlocksAt(Vec2 screenPosition) const {
  const Vec2 canvasPoint = ScreenToCanvas(screenPosition);
  // The second test adds the enlarged area around small elements, where ElementAt finds nothing
  // but a press would still land.
  return ElementAt(canvasPoint) != nullptr || HandlerAt(canvasPoint) != nullptr;
}

void UiSystem::Route(const std::vector<Finger>& fingers) {
  for (const Finger& f : fingers) {
    // Down goes before up, so a finger that touches and lifts within one frame still gives a press
    // and a click.
    if (f.down) PressAt(f);
    if (f.up) Release(f);
  }
}

PointerEventData UiSystem::EventData(const Finger& finger, SceneObject* target) const {
  PointerEventData d;
  d.fingerId = finger.id;
  d.screenPosition = finger.screenPosition;
  d.canvasPosition = ScreenToCanvas(finger.screenPosition);
  d.pressScreenPosition = finger.startScreenPosition;
  d.target = target;
  return d;
}

void UiSystem::FireTriggers(SceneObject& target, PointerEventKind kind, const PointerEventData& data) {
  Ref<SceneObject> guard(&target);
  // The triggers there when it began, by index: a listener may add components.
  const auto& components = target.Components();
  const size_t count = components.size();
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    if (!guard || target.IsDestroying()) return;
    if (auto* t = dynamic_cast<EventTrigger*>(components[i].get())) t->Fire(kind, data);
  }
}

void UiSystem::PressAt(const Finger& finger) {
  SceneObject* handler = HandlerAt(ScreenToCanvas(finger.screenPosition));
  if (!handler) return;
  const bool clickable = handler->AnyComponent<Button>([](const Button* b) { return b->IsInteractable(); });
  Press* press = FindPress(finger.id);
  // A finger has at most one record: a second down without an up between them overwrites the old
  // press.
  if (!press) press = &pressed_.emplace_back();
  *press = Press{finger.id, handler, clickable};
  FireTriggers(*handler, PointerEventKind::PointerDown, EventData(finger, handler));
}

void UiSystem::Release(const Finger& finger) {
  Press* press = FindPress(finger.id);
  if (!press) return;
  // Copied out first, since the erase below invalidates press. The record is gone before any
  // listener runs.
  Ref<SceneObject> pressedRef = press->handler;
  const bool clickable = press->clickable;
  std::erase_if(pressed_, [&](const Press& p) { return p.fingerId == finger.id; });
  SceneObject* pressed = pressedRef.Get();
  if (!pressed || pressed->IsDestroying()) return;
  FireTriggers(*pressed, PointerEventKind::PointerUp, EventData(finger, pressed));
  if (!pressedRef || pressed->IsDestroying()) return;
  // Lifting the finger over another handler, or over none, ends with PointerUp and no click.
  // HandlerAt decides, so the enlarged target counts here as well.
  if (HandlerAt(ScreenToCanvas(finger.screenPosition)) != pressed) return;
  // Decided when the finger went down: a button that became interactable while held gets no Click,
  // though the PointerClick triggers below still fire.
  if (clickable) {
    for (Button* b : pressed->GetComponents<Button>()) b->Click();
  }
  if (!pressedRef || pressed->IsDestroying()) return;
  FireTriggers(*pressed, PointerEventKind::PointerClick, EventData(finger, pressed));
}

}  // namespace engine
