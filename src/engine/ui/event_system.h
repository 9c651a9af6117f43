#pragma once
// Pointer input for the UI. Each frame, before any component runs, the event system takes
// the frame's pointer events, hits the UI first (canvases by sortingOrder, then hierarchy
// order: what draws on top is hit first), delivers down / drag / up / click to PointerHandler
// components and tells the world, through input().pointerOverUi, to ignore the pointer. A press
// that meets no graphic, or a control that yields to the world, goes to the world object under
// it when the world raycaster finds one with a handler: world objects get the same events. Then
// the keys pressed this frame click the controls that carry a KeyShortcut for them.
//
// The pointer's own hit test (input().pointerOverUi) runs again only when the pointer moved or
// the UI changed: a canvas, graphic, group or layout box switched on or off, or the screen
// resized. A still pointer over a still menu costs a frame nothing. raycast() and reach() always
// look afresh.
//
// Hit rules: only active, enabled Graphics with raycastTarget; under a CanvasGroup that
// blocks raycasts and whose alpha (times the groups above) is above 0. A graphic with a
// transparent colour still blocks (the usual invisible click catcher behind a popup).
#include <cstdint>
#include <map>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/object/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

class Graphic;
class KeyShortcut;

// What stands between a finger and a control.
struct Reach {
  enum class Result {
    Reachable,
    Inactive,
    NoControl,        // no control or pointer handler on the object or above it
    NotInteractable,  // the control, or a canvas group above it
    OffScreen,
    FadedGroup,        // a canvas group above is fully transparent (`blocker`)
    NonBlockingGroup,  // a canvas group above blocks no pointer (`blocker`)
    NothingThere,      // no graphic at the point takes the pointer
    Covered,           // `blocker` takes the pointer at the point
  };
  Result result = Result::Reachable;
  Vec2 point{0.0f};               // the object's centre on screen
  GameObject* control = nullptr;  // what a touch of the object presses
  GameObject* blocker = nullptr;
};

class EventSystem : public System {
 public:
  explicit EventSystem(Engine& engine);
  Engine& engine() const { return engine_; }

  // Pixels a pressed pointer moves before a drag begins.
  float dragThreshold = 10.0f;

  void beginFrame() override;

  // The top-most graphic that takes the pointer at a screen point; null when none does.
  Graphic* raycast(Vec2 screenPoint) const;
  // Whether a tap at the centre of `object` would reach its control, and if not, why: the one
  // check behind keyboard shortcuts and scripted taps, so neither presses what a finger can't.
  Reach reach(GameObject& object) const;
  bool reachable(GameObject& object) const {
    return reach(object).result == Reach::Result::Reachable;
  }
  // The object that got the down of a pointer and has not had its up yet.
  GameObject* pressedObject(int pointerId = 0) const;

  // Direct taps (play scripts): the down / up of a pointer at the centre of `control`,
  // through the same handlers. False when the control is inactive or not interactable.
  bool press(GameObject& control);
  bool release(GameObject& control);

  // Active canvases, in the order they became active (kept by Canvas itself).
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  std::vector<Canvas*> canvases() const;
  // The caster of presses into the world (kept by the caster itself); one at a time.
  void setWorldRaycaster(Component* caster);
  void clearWorldRaycaster(Component* caster);
  // The world object with a pointer handler under a screen point, when the UI there lets the
  // world take it (nothing hit, or a control that yields to the world); else null.
  GameObject* worldTarget(Vec2 screenPoint, Graphic* uiHit) const;
  // Active key shortcuts (kept by KeyShortcut itself).
  void addShortcut(KeyShortcut& shortcut);
  void removeShortcut(KeyShortcut& shortcut);
  std::vector<KeyShortcut*> shortcuts() const;
  // Told by canvases, graphics, groups and layout boxes as they switch on or off.
  void uiChanged() { ++uiVersion_; }

 private:
  struct PointerState {
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Ref<GameObject> hit;          // the graphic's object under the down
    Ref<GameObject> pressTarget;  // the handler object that got the down
    Ref<GameObject> dragTarget;
    bool eligibleForClick = true;
    bool dragging = false;
  };

  void pointerDown(int pointerId, Vec2 position, GameObject* hit);
  void pointerMoved(int pointerId, Vec2 position);
  // `direct`: a tap from press()/release(), which counts as released over its control.
  void pointerUp(int pointerId, Vec2 position, bool direct);
  PointerEventData eventData(int pointerId, const PointerState& state, Vec2 delta) const;
  Graphic* hitInTree(const GameObject& object, const LayoutBox& box, const GroupState& groups,
                     Vec2 point) const;
  // What a component is to the hit test, learnt once per type: a cast per component per object
  // cost the hit test most of its time.
  enum PartKind : uint8_t { kNotUi = 0, kGraphic = 1, kGroup = 2, kRect = 4 };
  uint8_t kindOf(const Component& component) const;

  Engine& engine_;
  std::map<int, PointerState> pointers_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<KeyShortcut>> shortcuts_;
  Ref<Component> worldRaycaster_;
  mutable std::unordered_map<const std::type_info*, uint8_t> kinds_;
  // The last pointer hit test, and the UI and screen it was made on.
  uint64_t uiVersion_ = 1, overUiVersion_ = 0;
  Vec2 overUiPoint_{0.0f}, overUiScreen_{0.0f};
  bool overUi_ = false;
};

// Tells the engine's event system, if it has one, that the UI changed.
void uiChanged(Component& component);

// Back to front: the order the renderer draws and the reverse of the hit order.
std::vector<Canvas*> canvasesInDrawOrder(Engine& engine);
std::vector<Graphic*> graphicsInDrawOrder(Canvas& canvas);

// Whether a press on `hit` lets a world object behind it take the pointer first.
bool yieldsToWorld(GameObject& hit);

// The control a tap on `object` means: the first Selectable from it upwards, else the first
// object with any pointer handler.
GameObject* controlFor(GameObject& object);

// Active in hierarchy, with an interactable Button / Slider / Toggle, and every CanvasGroup
// above allows interaction.
bool isInteractable(const GameObject& object);

// Taps for the play-script runner. `control` may also be a child of the control (a label).
// press + release + the click in one go:
bool click(GameObject& control);
bool press(GameObject& control);
bool release(GameObject& control);

}  // namespace engine::ui
