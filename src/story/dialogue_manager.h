#pragma once
// The dialogue box: shows the running dialogue's lines one by one, each with its action and its
// event, and closes after the last. The box is opened and closed by its tweens
// "dialogueOpenTween" and "dialogueCloseTween" alone. One dialogue runs at a time; starting
// another replaces it.
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_event.h"
#include "story/dialogue_class.h"

namespace engine {
class Animator;
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace Mowl {

class ActionTriggerAI;
class DialogueTrigger;

class DialogueManager : public engine::Component {
 public:
  static DialogueManager* Instance();

  std::vector<DialogueClass> dupDialogues;
  engine::GameObject* dialoguePanel = nullptr;
  engine::ui::Text* dialogueText = nullptr;
  int totalDialogueCount = 0;
  int triggeredDialoguesCount = 0;
  engine::ui::Button* continueBtn = nullptr;  // its clicks call ContinueButton
  engine::Animator* player = nullptr;
  engine::Ref<DialogueTrigger> dlgTrigger;
  bool isPlayer = true;
  engine::Ref<ActionTriggerAI> AI;

  void Init();  // on InitBehaviour
  void DuplicateDialogues(bool isplyr, ActionTriggerAI* aiction,
                          const std::vector<DialogueClass>& lol, DialogueTrigger* dt);
  void TriggerDialogue(const std::string& msg, const std::string& action,
                       const engine::SceneEvent& dialogueEvent);
  void ShowDialogue(std::string str);
  void ShowAction(std::string action);
  void AiActionPlay(std::string aiaction);
  void ContinueButton();
  void DialogueEnd();

  bool isRunning() const { return running_; }

  void onCreated() override;
  void onFirstFrame() override;

 private:
  // Restarts the panel's `play` tween, finishing its `cut` tween first so the two never fight
  // over the box.
  void panelTween(const std::string& play, const std::string& cut);
  bool duplicate_ = false;
  bool running_ = false;
};

}  // namespace Mowl
