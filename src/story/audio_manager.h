#pragma once
// One-shot sounds of a level (a pickup, a door), played over one another on the audio source of
// this object. It plays once the session has settled (InitBehaviour).
#include "engine/object/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Mowl {

class AudioManager : public engine::Component {
 public:
  static AudioManager* Instance();

  engine::AudioSource* audiosos = nullptr;  // taken at Init

  void Init();  // on InitBehaviour
  void PlayClip(engine::AudioClip* clip);

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Mowl
