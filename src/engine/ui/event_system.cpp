/*
 * Routes pointer events to handler components and answers hit tests over the canvas trees.
 * beginFrame() feeds each event to pointerDown(), pointerMoved() or pointerUp(), which share one
 * PointerState per pointer id: a down with a target creates it, an up erases it, and a drag or up
 * for an id without one is ignored. press() and release() use the same table under an id of their
 * own. raycast() searches the canvases front to back through hitInTree(), and reach() builds on it
 * to tell why a tap would fail. Handlers may destroy objects or end pointers, so targets are held
 * as Refs and looked up again.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <functional>

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

// Direct taps use their own pointer so they never mix with a finger that is down.
constexpr int kDirectPointer = -1000;

std::vector<Ref<Component>> handlersOn(GameObject& object, bool forDrag) {
  std::vector<Ref<Component>> out;
  for (const auto& component : object.components()) {
    if (!component->isActiveAndEnabled() || component->isDestroyQueued()) continue;
    auto* handler = dynamic_cast<PointerHandler*>(component.get());
    if (handler && (!forDrag || handler->handlesDrag())) out.emplace_back(component.get());
  }
  return out;
}

// Starts at `from` itself, so the nearest object wins. A disabled handler does not count, and the
// search goes on to the parent.
GameObject* handlerObject(GameObject* from, bool forDrag) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    if (!handlersOn(t->gameObject(), forDrag).empty()) return &t->gameObject();
  return nullptr;
}

// Works on a snapshot: a handler added by one of these calls does not get the event, and one
// switched off by an earlier call is skipped.
void deliver(GameObject* object, bool forDrag, const std::function<void(PointerHandler&)>& call) {
  if (!object) return;
  for (auto& ref : handlersOn(*object, forDrag)) {
    Component* component = ref.get();  // an earlier handler may have destroyed it
    if (component && component->isActiveAndEnabled())
      call(*dynamic_cast<PointerHandler*>(component));
  }
}

// An object with a plain pointer handler has no interactable state of its own, so only the canvas
// groups decide for it.
bool canTap(const GameObject& control) {
  if (!control.activeInHierarchy()) return false;
  if (control.getComponent<Selectable>()) return isInteractable(control);
  return groupState(control).interactable;
}

}  // namespace

// One yielding handler on the control is enough. A graphic with no handler on it or above it does
// not yield, so a plain panel keeps the press from the world.
bool yieldsToWorld(GameObject& hit) {
  GameObject* control = handlerObject(&hit, false);
  if (!control) return false;
  for (auto& ref : handlersOn(*control, false))
    if (dynamic_cast<PointerHandler*>(ref.get())->yieldsToWorld()) return true;
  return false;
}

// Two passes, so a Selectable further up beats a nearer plain handler: a child with its own
// handler inside a button still means the button.
GameObject* controlFor(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (t->gameObject().getComponent<Selectable>()) return &t->gameObject();
  return handlerObject(&object, false);
}

std::vector<Canvas*> canvasesInDrawOrder(Engine& engine) {
  // The event system's list rather than a search of the whole world, which may be large.
  EventSystem* events = engine.findSystem<EventSystem>();
  std::vector<Canvas*> out = events ? events->canvases() : std::vector<Canvas*>{};
  // A nested canvas is dropped because its root's tree already contains it; keeping both would
  // visit its graphics twice.
  std::erase_if(out, [](Canvas* canvas) {
    return !canvas->isActiveAndEnabled() || canvas->isDestroyQueued() ||
           rootCanvas(canvas->gameObject()) != canvas;
  });
  // Stable, so canvases with equal sortingOrder stay in the order they became active and the
  // latest one ends up on top.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

std::vector<Graphic*> graphicsInDrawOrder(Canvas& canvas) {
  std::vector<Graphic*> out = canvas.gameObject().getComponentsInChildren<Graphic>();
  std::erase_if(out, [](Graphic* g) { return !g->isActiveAndEnabled(); });
  return out;
}

bool isInteractable(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  for (Selectable* selectable : object.getComponents<Selectable>())
    if (selectable->isInteractable()) return true;
  return false;
}

// ---------------------------------------------------------------- EventSystem

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  // Made now, with the UI, rather than by the first tween a tap starts: the engine's system
  // list must not grow while the engine walks it (this event system's beginFrame).
  engine.system<tween::TweenSystem>();
}

// The root's box and group state are worked out once here; hitInTree() derives those of every
// object below from its parent's.
Graphic* EventSystem::raycast(Vec2 point) const {
  const auto canvases = canvasesInDrawOrder(engine_);
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    const GameObject& top = (*canvas)->gameObject();
    if (Graphic* hit = hitInTree(top, rootBox(top), groupState(top), point)) return hit;
  }
  return nullptr;
}

// The result is a set of bits, so one type can be several kinds at once. It depends on the type
// alone, which is why a cached answer never goes stale.
uint8_t EventSystem::kindOf(const Component& component) const {
  const std::type_info* type = &typeid(component);
  auto it = kinds_.find(type);
  if (it != kinds_.end()) return it->second;
  uint8_t kind = kNotUi;
  if (dynamic_cast<const Graphic*>(&component)) kind |= kGraphic;
  if (dynamic_cast<const CanvasGroup*>(&component)) kind |= kGroup;
  if (dynamic_cast<const RectTransform*>(&component)) kind |= kRect;
  kinds_.emplace(type, kind);
  return kind;
}

// Reverse draw order (later children first, then the object's own graphics), one layout and
// group step per object; each child's components are read once for its layout box and groups.
Graphic* EventSystem::hitInTree(const GameObject& object, const LayoutBox& box,
                                const GroupState& groups, Vec2 point) const {
  const auto& children = object.transform().children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const GameObject& below = (*child)->gameObject();
    // activeSelf() is enough here: the walk comes down from an active canvas, and skipping an
    // object skips everything below it.
    if (!below.activeSelf() || below.isDestroyQueued()) continue;
    const RectTransform* rect = nullptr;
    // Up to four groups fit on the stack, which spares the hit test an allocation per object. The
    // count runs on past the array: a fifth group makes it 5 without being stored, and the choice
    // below then reads the groups from the object instead.
    constexpr size_t kInlineGroups = 4;
    const CanvasGroup* found[kInlineGroups];
    size_t groupCount = 0;
    for (const auto& component : below.components()) {
      const uint8_t kind = kindOf(*component);
      if (kind == kNotUi || component->isDestroyQueued()) continue;
      // The static_casts in this function rest on the bits from kindOf(), which were set by a
      // successful dynamic_cast on the same type.
      if ((kind & kRect) && !rect) rect = static_cast<const RectTransform*>(component.get());
      if ((kind & kGroup) && component->enabled() && groupCount++ < kInlineGroups)
        found[groupCount - 1] = static_cast<const CanvasGroup*>(component.get());
    }
    const GroupState belowGroups =
        groupCount <= kInlineGroups
            ? applyGroups(groups, std::span<const CanvasGroup* const>(found, groupCount))
            : applyGroups(groups, below);
    // The parent's own box is not checked first, so a child that sticks out of its parent can
    // still be hit.
    if (Graphic* hit = hitInTree(below, childBox(box, below, rect), belowGroups, point)) return hit;
  }
  // Checked only after the children, because a group further down may ignore its parents and take
  // the pointer although this object cannot.
  if (!groups.blocksRaycasts || groups.alpha <= 0.0f) return nullptr;
  const auto& components = object.components();
  for (auto c = components.rbegin(); c != components.rend(); ++c) {
    if (!(kindOf(**c) & kGraphic)) continue;
    auto* graphic = static_cast<Graphic*>(c->get());
    if (graphic->raycastTarget && graphic->isActiveAndEnabled() && !graphic->isDestroyQueued() &&
        box.screen().contains(point))
      return graphic;
  }
  return nullptr;
}

namespace {

// The canvas group above `object` that stops the pointer, and how; null when none does.
GameObject* blockingGroup(GameObject& object, bool& faded) {
  float alpha = 1.0f;
  GameObject* fadedBy = nullptr;
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    GameObject& at = t->gameObject();
    const auto* group = at.getComponent<CanvasGroup>();
    if (!group || !group->isActiveAndEnabled()) continue;
    // A group that lets the pointer through ends the search at once, even when a lower one has
    // already faded the object out.
    if (!group->blocksRaycasts) {
      faded = false;
      return &at;
    }
    alpha *= group->alpha;
    // Remembers the first group, going up, at which the product reaches zero. With alphas 0.5, 0
    // and 1 from the object upwards that is the second.
    if (alpha <= 0.0f && !fadedBy) fadedBy = &at;
    if (group->ignoreParentGroups) break;
  }
  // Also set when nothing blocks, so `faded` means something only with a non-null result.
  faded = true;
  return fadedBy;
}

bool isInside(const GameObject& inner, const GameObject& outer) {
  for (const Transform* t = &inner.transform(); t; t = t->parent())
    if (&t->gameObject() == &outer) return true;
  return false;
}

}  // namespace

// The checks run in a fixed order and the first failure is the one reported; `control` and `point`
// are filled in only as far as the checks got.
Reach EventSystem::reach(GameObject& object) const {
  using Result = Reach::Result;
  Reach out;
  if (!object.activeInHierarchy()) {
    out.result = Result::Inactive;
    return out;
  }
  out.control = controlFor(object);
  if (!out.control) {
    out.result = Result::NoControl;
    return out;
  }
  if (!canTap(*out.control)) {
    out.result = Result::NotInteractable;
    return out;
  }
  out.point = screenRect(object).center();
  const Vec2 screen = engine_.input().screenSize;
  // The far edges are outside: on a screen 800 wide, x may be 0 but not 800. Written as a negated
  // test so that a NaN centre also counts as off screen.
  if (!(out.point.x >= 0 && out.point.y >= 0 && out.point.x < screen.x && out.point.y < screen.y)) {
    out.result = Result::OffScreen;
    return out;
  }
  bool faded = false;
  // Asked before the hit test, which would skip the faded graphics and could only report that
  // nothing is there or that something else covers the point.
  if ((out.blocker = blockingGroup(object, faded))) {
    out.result = faded ? Result::FadedGroup : Result::NonBlockingGroup;
    return out;
  }
  Graphic* hit = raycast(out.point);
  if (!hit) {
    out.result = Result::NothingThere;
    return out;
  }
  GameObject& hitObject = hit->gameObject();
  // The hit need not be the object itself. For a button's label, which takes no taps by default,
  // the hit is the box behind it, and both lead to the same control.
  if (!isInside(hitObject, object) && controlFor(hitObject) != out.control) {
    out.result = Result::Covered;
    out.blocker = &hitObject;
  }
  return out;
}

// Also null when the press met no handler, when its object is gone, or once a drag on another
// object has taken the pointer over.
GameObject* EventSystem::pressedObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.pressTarget.get();
}

void EventSystem::beginFrame() {
  Input& input = engine_.input();
  for (const PointerEvent& event : input.events()) {
    switch (event.type) {
      case PointerEvent::Type::Down: {
        Graphic* hit = raycast(event.position);
        // A world object that may take the press goes before the UI graphic; without one the press
        // stays with the graphic, if there is any.
        GameObject* world = worldTarget(event.position, hit);
        pointerDown(event.pointerId, event.position,
                    world ? world
                    : hit ? &hit->gameObject()
                          : nullptr);
        break;
      }
      case PointerEvent::Type::Drag:
        pointerMoved(event.pointerId, event.position);
        break;
      case PointerEvent::Type::Up:
        pointerUp(event.pointerId, event.position, false);
        break;
    }
  }
  runKeyShortcuts(*this);  // after the taps, which came first
  // A press that began on the UI keeps the pointer the UI's until it is released.
  if (pointers_.count(0) > 0) {
    // Pointer 0 also has an entry while it holds a world object's handler, so this covers those
    // presses too.
    input.pointerOverUi = true;
    return;
  }
  const Vec2 point = input.pointerPosition();
  // overUiVersion_ starts one behind uiVersion_, so the first pass here tests even if the pointer
  // has not moved.
  if (!input.events().empty() || overUiVersion_ != uiVersion_ || point != overUiPoint_ ||
      input.screenSize != overUiScreen_) {
    overUi_ = raycast(point) != nullptr;
    // Taken after the hit test and the taps, so what they switched on or off counts as seen.
    overUiVersion_ = uiVersion_;
    overUiPoint_ = point;
    overUiScreen_ = input.screenSize;
  }
  input.pointerOverUi = overUi_;
}

// `delta` comes separately because callers overwrite state.position with the new position before
// they build the data.
PointerEventData EventSystem::eventData(int pointerId, const PointerState& state,
                                        Vec2 delta) const {
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = state.position;
  data.pressPosition = state.pressPosition;
  data.delta = delta;
  data.dragging = state.dragging;
  return data;
}

void EventSystem::pointerDown(int pointerId, Vec2 position, GameObject* hit) {
  // A second down without an up first finishes the old press at its last known position, handlers
  // included, so no control is left pressed.
  if (pointers_.count(pointerId)) pointerUp(pointerId, pointers_[pointerId].position, false);
  if (!hit) return;  // the world's pointer
  PointerState& state = pointers_[pointerId];
  state.position = state.pressPosition = position;
  state.hit = hit;
  // The two targets can differ: on a button inside a draggable list, the button gets the press and
  // the list gets the drag.
  state.pressTarget = handlerObject(hit, false);
  state.dragTarget = handlerObject(hit, true);
  const PointerEventData data = eventData(pointerId, state, Vec2(0.0f));
  deliver(state.pressTarget.get(), false, [&](PointerHandler& h) { h.onPointerDown(data); });
}

void EventSystem::pointerMoved(int pointerId, Vec2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  PointerState& state = it->second;
  const Vec2 delta = position - state.position;
  state.position = position;
  GameObject* dragTarget = state.dragTarget.get();
  if (!dragTarget) return;
  // Measured from the press, not from the last event, so slow small moves add up. With a threshold
  // of 10, a press at (100, 100) starts to drag at (106, 108), which is exactly 10 away.
  if (!state.dragging && glm::length(position - state.pressPosition) >= dragThreshold) {
    state.dragging = true;
    const PointerEventData data = eventData(pointerId, state, delta);
    // When the drag belongs to another object, the pressed one gets its up now and no click later.
    // When one object handles both, it keeps the press and can still be clicked on release.
    if (state.pressTarget.get() != dragTarget) {
      GameObject* pressed = state.pressTarget.get();
      // The state is changed before the call, as the handler may end this pointer and leave
      // `state` dangling.
      state.pressTarget = nullptr;
      state.eligibleForClick = false;
      deliver(pressed, false, [&](PointerHandler& h) { h.onPointerUp(data); });
    }
    deliver(dragTarget, true, [&](PointerHandler& h) { h.onBeginDrag(data); });
  }
  // Handlers may have ended this pointer (a scene load); look it up again.
  it = pointers_.find(pointerId);
  // The move that starts a drag reaches this point too, so the target gets onBeginDrag and then
  // onDrag with the same delta.
  if (it == pointers_.end() || !it->second.dragging) return;
  const PointerEventData data = eventData(pointerId, it->second, delta);
  deliver(it->second.dragTarget.get(), true, [&](PointerHandler& h) { h.onDrag(data); });
}

void EventSystem::pointerUp(int pointerId, Vec2 position, bool direct) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so a handler that starts or ends a press with this
  // id does not touch this one.
  PointerState state = it->second;
  pointers_.erase(it);
  const Vec2 delta = position - state.position;
  state.position = position;
  GameObject* pressed = state.pressTarget.get();
  bool overPressed = direct;
  // Tested before onPointerUp, whose handlers may move or hide things. Comparing handler objects
  // rather than graphics lets a press slide between two graphics of one control and still click.
  if (!direct && pressed) {
    Graphic* under = raycast(position);
    overPressed = handlerObject(under ? &under->gameObject() : nullptr, false) == pressed;
  }
  const PointerEventData data = eventData(pointerId, state, delta);
  deliver(pressed, false, [&](PointerHandler& h) { h.onPointerUp(data); });
  // The target is read from its Ref again because onPointerUp may have destroyed it; deliver()
  // ignores null.
  if (state.eligibleForClick && overPressed)
    deliver(state.pressTarget.get(), false, [&](PointerHandler& h) { h.onPointerClick(data); });
  if (state.dragging)
    deliver(state.dragTarget.get(), true, [&](PointerHandler& h) { h.onEndDrag(data); });
}

// Asks only whether the control accepts taps, not whether something covers it; reach() answers
// that. No drag target is set, so a direct tap cannot turn into a drag.
bool EventSystem::press(GameObject& object) {
  GameObject* control = controlFor(object);
  if (!control || !canTap(*control)) return false;
  if (pointers_.count(kDirectPointer))
    pointerUp(kDirectPointer, pointers_[kDirectPointer].position, false);
  PointerState& state = pointers_[kDirectPointer];
  state.position = state.pressPosition = screenRect(*control).center();
  state.hit = &object;
  state.pressTarget = control;
  const PointerEventData data = eventData(kDirectPointer, state, Vec2(0.0f));
  deliver(control, false, [&](PointerHandler& h) { h.onPointerDown(data); });
  return true;
}

bool EventSystem::release(GameObject& object) {
  GameObject* control = controlFor(object);
  auto it = pointers_.find(kDirectPointer);
  // Only the control that holds the direct press can be released; a call for another one leaves
  // that press open.
  if (!control || it == pointers_.end() || it->second.pressTarget.get() != control) return false;
  // Read before the up and click are delivered, since the click may well switch the control off,
  // as a popup's close button does.
  const bool tappable = canTap(*control);
  pointerUp(kDirectPointer, it->second.position, true);
  return tappable;
}

void EventSystem::setWorldRaycaster(Component* caster) { worldRaycaster_ = caster; }

// A caster that was already replaced must not clear its successor, hence the comparison.
void EventSystem::clearWorldRaycaster(Component* caster) {
  if (worldRaycaster_.get() == caster) worldRaycaster_ = nullptr;
}

GameObject* EventSystem::worldTarget(Vec2 screenPoint, Graphic* uiHit) const {
  // The cast gives null for an unset or destroyed caster as well as for a component that is no
  // WorldRaycaster.
  auto* caster = dynamic_cast<WorldRaycaster*>(worldRaycaster_.get());
  if (!caster || !worldRaycaster_->isActiveAndEnabled()) return nullptr;
  if (uiHit && !yieldsToWorld(uiHit->gameObject())) return nullptr;
  GameObject* hit = caster->worldHit(screenPoint);
  return hit ? handlerObject(hit, false) : nullptr;
}

void uiChanged(Component& component) {
  if (EventSystem* events = component.engine().findSystem<EventSystem>()) events->uiChanged();
}

// Removing first prevents duplicates and moves a canvas that is added again to the end, which puts
// it on top among equals.
void EventSystem::addCanvas(Canvas& canvas) {
  uiChanged();
  removeCanvas(canvas);
  canvases_.emplace_back(&canvas);
}

void EventSystem::removeCanvas(Canvas& canvas) {
  uiChanged();
  // Entries whose canvas has been destroyed are swept out along the way.
  std::erase_if(canvases_, [&](const Ref<Canvas>& ref) { return !ref || ref.get() == &canvas; });
}

// Leaves uiVersion_ alone, because shortcuts have no part in the hit test.
void EventSystem::addShortcut(KeyShortcut& shortcut) {
  removeShortcut(shortcut);
  shortcuts_.emplace_back(&shortcut);
}

void EventSystem::removeShortcut(KeyShortcut& shortcut) {
  std::erase_if(shortcuts_,
                [&](const Ref<KeyShortcut>& ref) { return !ref || ref.get() == &shortcut; });
}

// Returns a copy, so a click made while walking it may add or remove shortcuts.
std::vector<KeyShortcut*> EventSystem::shortcuts() const {
  std::vector<KeyShortcut*> out;
  for (const Ref<KeyShortcut>& ref : shortcuts_)
    if (KeyShortcut* shortcut = ref.get()) out.push_back(shortcut);
  return out;
}

std::vector<Canvas*> EventSystem::canvases() const {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& ref : canvases_)
    if (Canvas* canvas = ref.get()) out.push_back(canvas);
  return out;
}

bool press(GameObject& control) { return control.engine().system<EventSystem>().press(control); }

bool release(GameObject& control) {
  return control.engine().system<EventSystem>().release(control);
}

// The release, and with it the click, is sent only when the press was accepted.
bool click(GameObject& control) { return press(control) && release(control); }

}  // namespace engine::ui
