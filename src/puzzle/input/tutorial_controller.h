#pragma once
// TutorialController: the scripted tutorial of a level. Started after every spawn of animals;
// without a tutorial for the level every animal is interactable.
namespace puzzle {

struct Level;

class TutorialController {
 public:
  static inline bool Active = false;
  static void Init(const Level* level);
};

}  // namespace puzzle
