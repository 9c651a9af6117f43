// Cameras: screen points, rays back into the world, matrices, and which camera is the main one.
#include "engine/view/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.h"

namespace engine::testing {
namespace {

// Checks how cameras turn world points into screen points and back, what their matrices produce,
// and which camera counts as the main one. makeCamera() places an object, turns it towards a
// target and only then adds the camera; the position has to come first because the turn depends on
// it. Tests set the input's screen size, since the camera takes its pixel range and aspect from
// there. Each test builds its own engine, so no cameras are shared between them.
Camera* makeCamera(TestEngine& t, const char* name, Vec3 position, Vec3 target) {
  GameObject* object = t->createObject(name);
  object->transform().localPosition = position;
  object->transform().lookAt(target);
  return object->addComponent<Camera>();
}

TEST(Camera, LooksAlongForwardWithTheScreenOriginTopLeft) {
  TestEngine t;
  t->input().screenSize = Vec2(1920, 1080);
  Camera* camera = makeCamera(t, "Eye", Vec3(0), Vec3(0, 0, 1));
  // About 5.77 units at a distance of 10, so a point that high lands on row 0 and one that far
  // below on row 1080. Times 16/9 it reaches the right edge at x = 1920. This rests on the
  // camera's default field of view.
  const float top = 10 * std::tan(glm::radians(30.0f));  // half of the 60 degree view
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  for (const Case& c :
       {Case{{0, 0, 10}, {960, 540, 10}}, Case{{0, top, 10}, {960, 0, 10}},
        Case{{0, -top, 10}, {960, 1080, 10}}, Case{{top * 16 / 9, 0, 10}, {1920, 540, 10}},
        Case{{0, 0, 3}, {960, 540, 3}}}) {
    const Vec3 screen = camera->worldToScreenPoint(c.world);
    EXPECT_NEAR(screen.x, c.screen.x, 0.05f);
    EXPECT_NEAR(screen.y, c.screen.y, 0.05f);
    EXPECT_NEAR(screen.z, c.screen.z, 1e-4f);
  }
  // The sign of z is the way to tell such a point from one in view.
  EXPECT_LT(camera->worldToScreenPoint(Vec3(0, 0, -5)).z, 0) << "behind the camera";
}

struct RoundTripCase {
  const char* name;
  bool orthographic;
  Vec3 cameraAt;
  Vec3 lookAt;
  Vec2 screenSize;
};

class CameraRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenPointRaysPassThroughTheWorldPoint) {
  const RoundTripCase& c = GetParam();
  TestEngine t;
  t->input().screenSize = c.screenSize;
  Camera* camera = makeCamera(t, "Eye", c.cameraAt, c.lookAt);
  camera->orthographic = c.orthographic;
  camera->orthographicSize = 6;
  camera->fieldOfView = 50;
  // The points lie around the target on different sides, so a swapped or mirrored axis cannot pass
  // as it could at the centre.
  for (const Vec3& world : {c.lookAt, c.lookAt + Vec3(2, 1, -1), c.lookAt + Vec3(-3, -0.5f, 2),
                            c.lookAt + Vec3(0.1f, 2.5f, 0.3f)}) {
    const Vec3 screen = camera->worldToScreenPoint(world);
    ASSERT_GT(screen.z, 0);
    const Ray ray = camera->screenPointToRay(Vec2(screen));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The direction has length 1, so this dot product is the distance along the ray to the spot
    // nearest the world point.
    const float along = glm::dot(world - ray.origin, ray.direction);
    EXPECT_GT(along, 0) << "the ray points at the world point";
    EXPECT_NEAR(glm::length(ray.getPoint(along) - world), 0, 2e-3f);
    EXPECT_NEAR(glm::length(camera->screenToWorldPoint(screen) - world), 0, 2e-3f);
    // Viewport y runs from 0 at the bottom to 1 at the top, while screen y grows downwards. On a
    // screen 1080 high, viewport y 0.25 is row 810.
    const Vec3 viewport = camera->worldToViewportPoint(world);
    EXPECT_NEAR(viewport.x * c.screenSize.x, screen.x, 1e-2f);
    EXPECT_NEAR((1 - viewport.y) * c.screenSize.y, screen.y, 1e-2f);
  }
}

// The cases mix wide and tall screens with both projections. TopDown stands 0.01 off the vertical,
// because looking exactly along the up axis leaves the sideways direction undefined.
INSTANTIATE_TEST_SUITE_P(
    View, CameraRoundTrip,
    ::testing::Values(RoundTripCase{"Perspective", false, {4, 6, -10}, {0, 0, 0}, {1920, 1080}},
                      RoundTripCase{
                          "PerspectivePortrait", false, {-3, 2, 5}, {1, 0, -2}, {720, 1280}},
                      RoundTripCase{"TopDown", false, {0, 12, 0.01f}, {0, 0, 0}, {1080, 1920}},
                      RoundTripCase{"Orthographic", true, {5, 8, -6}, {0, 0, 0}, {1280, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, MatricesPutTheCameraAtTheOriginLookingDownMinusZ) {
  TestEngine t;
  t->input().screenSize = Vec2(800, 600);
  Camera* camera = makeCamera(t, "Eye", Vec3(1, 2, 3), Vec3(1, 2, 10));
  const Mat4 view = camera->viewMatrix();
  const Vec4 eye = view * Vec4(1, 2, 3, 1);
  EXPECT_NEAR(glm::length(Vec3(eye)), 0, 1e-5f);
  // The point is 5 units in front of the camera at z = 3, and view space has forward as negative
  // z.
  const Vec4 ahead = view * Vec4(1, 2, 8, 1);
  EXPECT_NEAR(ahead.z, -5, 1e-4f);
  // Clip coordinates become depth only after the division by w. The near plane must come out at
  // -1.
  const Vec4 clip = camera->projectionMatrix() * Vec4(0, 0, -camera->nearClip, 1);
  EXPECT_NEAR(clip.z / clip.w, -1, 1e-4f) << "OpenGL depth range";
  EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600.0f);
}

TEST(Camera, MainIsTheTaggedRunningCameraElseTheFirst) {
  TestEngine t;
  EXPECT_EQ(Camera::main(*t.engine), nullptr);
  Camera* first = makeCamera(t, "First", Vec3(0), Vec3(0, 0, 1));
  Camera* tagged = makeCamera(t, "Tagged", Vec3(0), Vec3(0, 0, 1));
  EXPECT_EQ(Camera::main(*t.engine), first);
  // The tag is read when main() is asked, so no frame has to pass.
  tagged->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(*t.engine), tagged);
  tagged->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(*t.engine), first);
  // The depths are set against the creation order: all() sorts by rising depth, so -1 comes before
  // 5 although that camera was made second.
  first->depth = 5;
  tagged->gameObject().setActive(true);
  tagged->depth = -1;
  EXPECT_EQ(Camera::all(*t.engine), (std::vector<Camera*>{tagged, first}));
}

}  // namespace
}  // namespace engine::testing
