#pragma once
// UI built in code for the UI tests.
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine_test_support.h"

namespace engine::testing {

// Builds UI in code on a 1920x1080 screen, where canvas units are pixels. Boxes are given by
// their centre and size in screen pixels.
struct Ui {
  TestEngine t;

  GameObject* canvas(const char* name, int sortingOrder) {
    GameObject* object = t->createObject(name);
    object->addComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    return object;
  }
  GameObject* box(GameObject& parent, const char* name, Vec2 center, Vec2 size) {
    GameObject* object = t->createObject(name, &parent.transform());
    auto* rect = object->addComponent<ui::RectTransform>();
    const ui::Rect parentRect = ui::screenRect(parent);
    rect->anchorMin = rect->anchorMax = Vec2(0, 1);  // the parent's top-left corner
    rect->anchoredPosition = {center.x - parentRect.x, -(center.y - parentRect.y)};
    rect->sizeDelta = size;
    return object;
  }
  GameObject* image(GameObject& parent, const char* name, Vec2 center, Vec2 size) {
    GameObject* object = box(parent, name, center, size);
    object->addComponent<ui::Image>();
    return object;
  }
  ui::Button* button(GameObject& parent, const char* name, Vec2 center, Vec2 size, int& clicks) {
    GameObject* object = image(parent, name, center, size);
    auto* button = object->addComponent<ui::Button>();
    button->onClick.addListener([&clicks] { ++clicks; });
    return button;
  }
  // One frame per pointer event.
  void pointer(PointerEvent::Type type, Vec2 at) {
    t->input().queue(PointerEvent{type, at, 0});
    t.frame();
  }
  void tapAt(Vec2 at) {
    pointer(PointerEvent::Type::Down, at);
    pointer(PointerEvent::Type::Up, at);
  }
  std::string hitAt(Vec2 at) {
    ui::Graphic* hit = t->system<ui::EventSystem>().raycast(at);
    return hit ? hit->gameObject().name : "-";
  }
  using Rect = ui::Rect;
};

}  // namespace engine::testing
