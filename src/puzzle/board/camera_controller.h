#pragma once
// CameraController: frames the board. At the start it zooms in (field of view 30 to 60) and asks
// the environment for the start title. Two poses, both fitted to the level's board and the
// screen (board_framing.h): the menu pose (start title and win screen) shows the board in its
// world with the roads around it; the game pose looks down at the board as close as it can
// while the whole board stays inside `boardArea` (the HUD's free middle) and the roads the
// animals leave by stay on screen. A window that changes size is framed again.
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "puzzle/board/board_framing.h"
#include "puzzle/level/level_data.h"

namespace engine {
class Camera;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace puzzle {

class CameraController : public engine::Component {
 public:
  // Where the board shows while playing; the whole screen without it.
  engine::ui::RectTransform* boardArea = nullptr;
  // The poses: degrees below the horizon, vertical field of view, road kept on screen around
  // the board (world units).
  float gamePitch = kGameFrame.pitch, gameFieldOfView = kGameFrame.fieldOfView,
        gameMargin = kGameFrame.margin;
  float menuPitch = kMenuFrame.pitch, menuMargin = kMenuFrame.margin;
  static constexpr float kMenuFieldOfView = kMenuFrame.fieldOfView;  // where the intro's zoom ends
  static constexpr float kMoveDuration = 0.5f;

  static CameraController* instance();
  static engine::Camera* MainCamera();
  static float hfov() { return state().hfov; }

  static engine::Vec3 Position();
  static void SetPosition(const engine::Vec3& position);
  static engine::Quat Rotation();
  static void SetRotation(const engine::Quat& rotation);
  static engine::Vec3 Euler();
  static engine::Vec3 Forward();

  static void Init(const Level* level);
  static void ChangeAngleToGamePosition(const Level* level);
  static void ChangeAngleToMenuPosition(const Level* level);

  // The pose that frames `level` now (game or menu), for the current screen.
  CameraPose GamePose(const Level& level) const;
  CameraPose MenuPose(const Level& level) const;
  bool inGamePose() const { return gamePose_; }

  void onCreated() override;
  void onFirstFrame() override;
  void onLateFrame() override;
  void onDestroyed() override;

 private:
  engine::Routine Intro();
  FrameSpec gameFrame() const;
  FrameSpec menuFrame() const;
  FrameSpec frame() const { return gamePose_ ? gameFrame() : menuFrame(); }
  CameraPose currentPose(const Level& level) const;
  void place(const CameraPose& pose);
  void moveTo(const Level* level, bool game);

  // What the statics read, kept by the running engine.
  struct State {
    engine::Ref<engine::Camera> mainCamera;
    float hfov = 1.0f;
    float pitch = 60.0f;
    float roll = 0.0f;
  };
  static State& state();

  bool gamePose_ = false;
  bool introDone_ = false;
  const Level* level_ = nullptr;
  engine::Vec2 framedScreen_{0.0f};
  engine::tween::Tween move_, turn_, zoom_;
};

}  // namespace puzzle
