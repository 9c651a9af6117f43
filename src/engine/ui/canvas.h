#pragma once
// The root of a UI tree and the group that fades or locks a subtree.
#include <span>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace engine::ui {

// How a canvas fits its reference resolution to a screen of another shape.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // blend between matching the width (0) and the height (1)
  Expand,              // the whole reference box shows: never fewer units than it either way
};

// The canvas covers the whole screen. Its content is laid out against a reference resolution
// and scaled to the screen by its screen match mode.
// Only the top-most canvas of a tree scales and sorts; canvases nested in it are plain boxes.
// Canvases of the same sortingOrder stack in the order they became active (the latest on top).
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920.0f, 1080.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;             // higher draws on top and is hit first
  AudioClip* clickSound = nullptr;  // what its buttons play when clicked (unless their own)

  // Canvas units to screen pixels for a screen of this size.
  float scaleFactorFor(Vec2 screenSize) const;
  // ... for the engine's current screen.
  float scaleFactor() const;

  // Plays a UI sound (effects volume, heard during pause) on the canvas's own voice.
  void playSound(AudioClip& clip);

  void onActive() override;
  void onInactive() override;

 private:
  Ref<AudioSource> voice_;
};

// Fades and locks everything below it. A group with ignoreParentGroups stops the groups above
// from counting for its subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void setAlpha(float value) { alpha = value; }

  void onActive() override;
  void onInactive() override;
};

// What the groups above an object (and on it) allow.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupState(const GameObject& object);
// One step down a tree: the state below `object` given the state above it.
GroupState applyGroups(GroupState above, const GameObject& object);
// The same with the object's enabled, not destroyed groups already at hand.
GroupState applyGroups(GroupState above, std::span<const CanvasGroup* const> groups);

}  // namespace engine::ui
