#pragma once
// CameraController: frames the board. At the start it zooms in (field of view 30 to 60) and asks
// the environment for the start title; the game pose looks at the board from the side while
// playing, the menu pose (the fit) frames the whole board from straight in front.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/routine/routine.h"
#include "puzzle/level/level_data.h"

namespace engine {
class Camera;
}

namespace puzzle {

class CameraController : public engine::Component {
 public:
  static CameraController* instance();
  static engine::Camera* MainCamera();
  static float hfov() { return state().hfov; }

  static engine::Vec3 Position();
  static void SetPosition(const engine::Vec3& position);
  static engine::Quat Rotation();
  static void SetRotation(const engine::Quat& rotation);
  static engine::Vec3 Euler();
  static engine::Vec3 Forward();

  // Where a camera looking along `forward` stands to see a width `width` around `centre`.
  static engine::Vec3 FitPosition(engine::Vec3 centre, float width, engine::Vec3 forward,
                                  float horizontalFov);

  static void Init(const Level* level);
  static void ChangeAngleToGamePosition(const Level* level);
  static void ChangeAngleToMenuPosition(const Level* level);

  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override;

 private:
  engine::Routine Intro();
  static engine::Vec3 menuPose(const Level* level, engine::Quat& rotation);

  // What the statics read, kept by the running engine.
  struct State {
    engine::Ref<engine::Camera> mainCamera;
    float hfov = 1.0f;
    float pitch = 60.0f;
    float roll = 0.0f;
  };
  static State& state();
};

}  // namespace puzzle
