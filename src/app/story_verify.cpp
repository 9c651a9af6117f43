/*
 * Plays story levels in a headless game by following the walkthrough stored on each level, and
 * reports whether they end as they should. runStoryVerify picks modes and levels, and verifyLevel
 * plays a level watched, then with its cutscenes skipped, then along its fail steps, as far as
 * these apply. Each play is a LevelRun, which starts the game, runs the steps and waits for a
 * result panel. Meanwhile its observe() runs after every frame and records panels, cutscenes,
 * dialogues and focus shots, and the step loops read that record to know when to stop.
 */
#include "app/story_verify.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>

#include "app/play_script.h"
#include "app/script/script_runner.h"
#include "app/script/script_words.h"
#include "app/script/touch_target.h"
#include "app/story_verify_walkthrough.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/selectable.h"
#include "engine/view/camera.h"
#include "engine/view/third_person_follow.h"
#include "engine/view/virtual_camera.h"
#include "story/cinematic_focus.h"
#include "story/dialogue_manager.h"
#include "story/game_manager.h"
#include "story/level1.h"
#include "story/level_manager.h"
#include "story/timeline_events.h"
#include "story/ui_manager.h"

namespace app {

namespace {

// The waiting loops add this for each host frame, so the limits below are game seconds only while
// the host advances by the same step.
constexpr double kFrame = 1.0 / 60.0;
// The story scenes by mode number ("ModeSelected").
const std::vector<std::string> kModes = {"HouseMode", "YardMode"};
constexpr double kLevelStartLimit = 5;  // game seconds for a level to show after the scene loads
constexpr double kFinishLimit = 10;     // game seconds after the last step for the result panel
constexpr double kReach = 1.0;          // metres: near enough to an object without a trigger
constexpr double kSkipWait = 0.5;       // a player's skip comes this long after the button shows
constexpr double kSkipEnds = 1.5;       // a skipped cutscene is over this soon after the tap
constexpr double kButtonComesIn = 3;    // game seconds a button may take to show before a tap
constexpr double kPanelWatch = 600;     // game seconds a `skip` step waits for a cutscene to end

std::string quote(const std::string& text) { return "\"" + text + "\""; }

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", value);
  return text;
}

std::string metres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f m", value);
  return text;
}

std::string where(const engine::Vec3& at) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", at.x, at.y, at.z);
  return text;
}

// The headless game of the play scripts, with a look at the level after every frame.
class VerifyHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  // Empty until LevelRun::start() has found the level, so the frames spent loading are not
  // observed.
  std::function<void()> afterFrame;
  // The look comes after the base frame, so it sees the state that frame left. Being an override,
  // it also runs for frames driven through the base class.
  void frame() override {
    HeadlessHost::frame();
    if (afterFrame) afterFrame();
  }
};

// Counts starts, not distinct objects: a cutscene that plays twice adds two.
struct Seen {
  int cutscenes = 0, dialogues = 0, focusShots = 0;
};

// What a cutscene's tracks left behind as it ended: each activation target on or off, each
// transformed object's place. A skipped cutscene must leave the same.
struct EndState {
  std::string path;
  bool active = false;
  bool placed = false;  // a transform track moves it
  engine::Vec3 position{0.0f};
};
using CutsceneEnd = std::vector<EndState>;

// The fields are independent: a run can show its result panel and still carry an error, so a
// caller has to check both.
struct RunResult {
  bool completed = false;
  bool failed = false;  // the fail panel showed
  double seconds = 0;   // game time from the level's start to its result panel
  Seen seen;
  int skippable = 0;                      // skippable cutscenes met
  int levelCount = 0;                     // levels of the scene
  std::vector<std::string> devices;       // as the walkthrough lists them
  std::vector<CutsceneEnd> cutsceneEnds;  // in the order the cutscenes ended
  bool hasFailSteps = false;
  std::string error;  // why the run did not end as it should
};

// One play of one level from a fresh profile.
class LevelRun {
 public:
  enum class Path { Watch, Skip, Fail };

  LevelRun(const StoryVerifySettings& settings, int mode, int level, Path path)
      : settings_(settings),
        host_(runnerSettings(settings)),
        mode_(mode),
        level_(level),
        path_(path) {}

  // Starts the level, parses the steps, runs them and waits for a result panel. Call it once per
  // LevelRun, since the times, counts and report it gathers are not reset.
  RunResult play() {
    RunResult result;
    std::string error;
    if (!start(result, error)) {
      result.error = error;
      return result;
    }
    const std::vector<std::string>& texts =
        path_ == Path::Fail ? walkthrough_.failSteps : walkthrough_.steps;
    // All steps are parsed before the first one runs, so a typo in the last step is reported at
    // once instead of after a long play.
    std::vector<WalkthroughStep> steps;
    for (size_t i = 0; i < texts.size(); ++i) {
      WalkthroughStep step;
      if (!parseStep(texts[i], step, error)) {
        result.error = "step " + std::to_string(i + 1) + " " + quote(texts[i]) + ": " + error;
        return result;
      }
      steps.push_back(std::move(step));
    }
    if (steps.empty()) {
      result.error =
          path_ == Path::Fail ? "the fail steps are empty" : "the walkthrough has no steps";
      return result;
    }
    // A result panel ends the loop without an error, even with steps left over. `error` comes from
    // the step itself, `error_` from observe(), which watches the frames the step runs.
    for (size_t i = 0; i < steps.size() && !ended() && error_.empty(); ++i) {
      const bool ran = run(steps[i], error);
      // The report line is written before the result is judged, so a verbose run also shows where
      // the cat stood when a step failed.
      if (settings_.verbose && host_.engine())
        report_ << "    " << steps[i].text << " -> the cat at "
                << (player() ? where(player()->transform().position()) : "?") << ", "
                << seconds(now() - startedAt_) << draggedTo(steps[i]) << "\n";
      if (!ran) {
        result.error = "step " + std::to_string(i + 1) + " " + quote(steps[i].text) + ": " + error;
        break;
      }
    }
    // The panel may come in some time after the last step, so frames go on without input until it
    // shows or the limit passes.
    if (result.error.empty() && error_.empty())
      for (double waited = 0; !ended() && waited < kFinishLimit && host_.engine(); waited += kFrame)
        host_.frame();
    result.completed = completedAt_ >= 0;
    result.failed = failedAt_ >= 0;
    // Means something only when a panel showed. With neither, the -1 marker goes into the
    // subtraction, so callers read this only next to `completed` or `failed`. If both showed,
    // completion gives the time.
    result.seconds = (result.completed ? completedAt_ : failedAt_) - startedAt_;
    result.seen = seen_;
    result.skippable = skippable_;
    result.levelCount = levelCount_;
    result.devices = walkthrough_.devices;
    result.cutsceneEnds = cutsceneEnds_;
    result.hasFailSteps = !walkthrough_.failSteps.empty();
    // A step's own error comes first, then the observer's, and a missing panel is blamed only when
    // neither has anything to say.
    if (result.error.empty()) result.error = error_;
    if (result.error.empty() && !ended())
      result.error = path_ == Path::Fail
                         ? "the level did not fail: no fail panel " + seconds(kFinishLimit) +
                               " after the last step"
                         : "no result panel " + seconds(kFinishLimit) + " after the last step";
    return result;
  }

  std::string report() const { return report_.str(); }

 private:
  // `on` holds the state of the last observed frame, and comparing it with the current one is how
  // observe() finds starts and ends. `events` is tested before use because the scene can drop the
  // object during the play.
  struct Cutscene {
    engine::Ref<Mowl::TimelineEvents> events;
    bool on = false;
    double since = 0;     // game time it started
    double skipped = -1;  // game time of the skip tap
  };
  struct Focus {
    engine::Ref<Mowl::CinematicFocus> shot;
    bool on = false;
  };

  static RunnerSettings runnerSettings(const StoryVerifySettings& settings) {
    RunnerSettings runner;
    runner.scenesFolder = settings.scenesFolder;
    return runner;
  }

  bool ended() const { return completedAt_ >= 0 || failedAt_ >= 0; }
  // Valid only while host_.engine() is not null. now() covers the other case by giving 0.
  engine::Engine& engine() { return *host_.engine(); }
  double now() { return host_.engine() ? engine().time().time : 0; }

  // A fresh profile that has chosen this mode and level, the story scene, and the level shown.
  bool start(RunResult& result, std::string& error) {
    // The order matters: prepare gives the fresh profile, the choice of mode and level is written
    // and flushed while no game runs, and only then does boot load the scene that depends on it.
    if (!host_.prepare(error)) return false;
    engine::KeyValueStore* store = host_.storeWithoutGame();
    store->SetInt("ModeSelected", mode_);
    store->SetInt("SelectedLevel", level_);
    store->Flush();
    if (!host_.boot(kModes[mode_], error)) return false;
    Mowl::LevelManager* levels = nullptr;
    engine::GameObject* root = nullptr;
    // At 60 frames a second the five seconds allow about 300 tries. Having the level in the list
    // is not enough; its object must also be active in the hierarchy.
    for (double waited = 0; waited < kLevelStartLimit; waited += kFrame) {
      host_.frame();
      if (!host_.engine()) break;
      levels = engine().findFirst<Mowl::LevelManager>();
      if (levels && level_ < static_cast<int>(levels->levels.size()) &&
          levels->levels[level_].level) {
        root = &levels->levels[level_].level->gameObject();
        if (root->activeInHierarchy()) break;
      }
      // Cleared on each miss, so a root that is set after the loop belongs to a level that is
      // really showing.
      root = nullptr;
    }
    // Stored before the failure checks, because runStoryVerify needs the count to go on to the
    // other levels even when this one does not start.
    if (levels) result.levelCount = levelCount_ = static_cast<int>(levels->levels.size());
    if (!root) {
      error = levels && level_ >= static_cast<int>(levels->levels.size())
                  ? "the scene has " + std::to_string(levels->levels.size()) + " levels"
                  : "the level did not show within " + seconds(kLevelStartLimit);
      return false;
    }
    levelPath_ = root->path();
    const Walkthrough* walkthrough = root->getComponent<Walkthrough>();
    if (!walkthrough) {
      error = levelPath_ + " has no walkthrough (a \"Walkthrough\" component with \"steps\")";
      return false;
    }
    // Copied out of the component, so the steps stay usable whatever happens to the level's
    // objects during the play.
    walkthrough_.steps = walkthrough->steps;
    walkthrough_.failSteps = walkthrough->failSteps;
    walkthrough_.devices = walkthrough->devices;
    // Unknown names must stop here: missingDevices counts whatever is neither a cutscene nor a
    // dialogue as a focus shot.
    for (const auto& device : walkthrough_.devices)
      if (!isKnownDevice(device)) {
        error = levelPath_ + " lists the device " + quote(device) +
                " (known: cutscene, dialogue, focus)";
        return false;
      }
    // Zero point for the reported times, taken before the first observation so that no recorded
    // time lies before it.
    startedAt_ = now();
    // The list is made once, so cutscenes created later are not watched. The state stored with
    // each is the baseline for observe(): one that is on already will not look like a new start.
    for (auto* events : engine().findAll<Mowl::TimelineEvents>(true))
      cutscenes_.push_back({events, events->gameObject().activeInHierarchy(), now(), -1});
    for (auto* shot : engine().findAll<Mowl::CinematicFocus>(true))
      focus_.push_back({shot, shotOn(*shot)});
    // What was already running when the level showed counts as met.
    for (auto& cutscene : cutscenes_)
      if (cutscene.on) meetCutscene(cutscene);
    // A focus shot's camera is on in the data until its first frame switches it off; only a shot
    // that starts from here on counts.
    host_.afterFrame = [this] { observe(); };
    // One look right away catches a panel or dialogue that is already up, before any step runs.
    observe();
    return true;
  }

  static bool shotOn(const Mowl::CinematicFocus& shot) {
    return shot.virtualCamera && shot.virtualCamera->gameObject().activeInHierarchy();
  }

  // Both times are reset on each start, so a cutscene that plays again gets its own wait and its
  // own skip tap.
  void meetCutscene(Cutscene& cutscene) {
    ++seen_.cutscenes;
    cutscene.since = now();
    cutscene.skipped = -1;
    if (cutscene.events && cutscene.events->skipable) ++skippable_;
  }

  // After every frame: the result panels, and the cutscenes, dialogues and focus shots that
  // started; on the skip path, the player's tap on the skip button of each cutscene.
  void observe() {
    // The game may have ended during the frame, and there is nothing to look at then.
    if (!host_.engine()) return;
    const double time = now();
    Mowl::UI_Manager* hud = engine().findFirst<Mowl::UI_Manager>();
    if (hud) {
      // The time is taken only while it is still unset, so it stays that of the first frame the
      // panel was seen, however long it remains open.
      if (completedAt_ < 0 && hud->completePanel && hud->completePanel->activeInHierarchy())
        completedAt_ = time;
      if (failedAt_ < 0 && hud->failPanel && hud->failPanel->activeInHierarchy()) failedAt_ = time;
    }
    for (auto& cutscene : cutscenes_) {
      const bool on = cutscene.events && cutscene.events->gameObject().activeInHierarchy();
      if (on && !cutscene.on) meetCutscene(cutscene);
      // Read on the first frame the cutscene is off, before later play can move things. One whose
      // object is gone leaves no entry. The order of the entries matters, as endsDiffer pairs the
      // two runs by position.
      if (!on && cutscene.on && cutscene.events)
        cutsceneEnds_.push_back(endState(cutscene.events->director.get()));
      if (!on && cutscene.on && cutscene.skipped >= 0 && time - cutscene.skipped > kSkipEnds &&
          error_.empty())
        error_ = "a cutscene (" + cutscene.events->gameObject().path() + ") ran " +
                 seconds(time - cutscene.skipped) + " after its skip";
      // Stored last, because the tests above compare the new state with the old one.
      cutscene.on = on;
    }
    for (auto& shot : focus_) {
      const bool on = shot.shot && shotOn(*shot.shot);
      if (on && !shot.on) ++seen_.focusShots;
      shot.on = on;
    }
    if (auto* dialogues = engine().findFirst<Mowl::DialogueManager>()) {
      const bool running = dialogues->isRunning();
      const auto* trigger = dialogues->dlgTrigger.get();
      // Counts a dialogue when talk begins, and also when the trigger changes without a pause, so
      // two dialogues back to back make two. The stored trigger is only compared, never followed,
      // so it does no harm if that object is gone.
      if (running && (!dialogueRunning_ || trigger != dialogue_)) ++seen_.dialogues;
      dialogueRunning_ = running;
      dialogue_ = trigger;
    }
    // The tap takes two frames: down in one call, up in the next, at the point kept in skipPoint_.
    // No new tap starts in the call that lifts the finger.
    if (skipFinger_) {
      host_.pointer(engine::PointerEvent::Type::Up, skipPoint_);
      skipFinger_ = false;
    } else if (path_ == Path::Skip && hud && hud->skipButton) {
      for (auto& cutscene : cutscenes_) {
        // Passes over cutscenes that are off, already tapped, not skippable or too young. One that
        // started at 12.0 s is first tapped at about 12.5 s.
        if (!cutscene.on || cutscene.skipped >= 0 || !cutscene.events ||
            !cutscene.events->skipable || time - cutscene.since < kSkipWait)
          continue;
        std::string why;
        // While the button cannot be touched, `skipped` stays -1, so the tap is tried again after
        // the next frame.
        if (!script::touchPoint(engine(), hud->skipButton->gameObject(), true, skipPoint_, why))
          continue;
        host_.pointer(engine::PointerEvent::Type::Down, skipPoint_);
        skipFinger_ = true;
        cutscene.skipped = time;
        // One finger and one button serve all cutscenes, so at most one tap starts per frame.
        break;
      }
    }
  }

  // Lists the activation targets first, then the transform targets, each in track order. That
  // fixed order lets endsDiffer compare entry k of one run with entry k of the other. Targets that
  // no longer exist are left out, and a missing director gives an empty list.
  static CutsceneEnd endState(const engine::timeline::TimelinePlayer* director) {
    CutsceneEnd end;
    if (!director) return end;
    // activeSelf is the object's own switch, so a parent turned off elsewhere does not change what
    // is recorded.
    for (const auto& track : director->timeline.activation)
      if (engine::GameObject* target = track.target.get())
        end.push_back({target->path(), target->activeSelf(), false, engine::Vec3(0.0f)});
    for (const auto& track : director->timeline.transforms)
      if (engine::GameObject* target = track.target.get())
        end.push_back({target->path(), target->activeSelf(), true, target->transform().position()});
    return end;
  }

  bool cutsceneRunning() const {
    // Reads the state observe() stored after the last frame, so the answer changes only when a
    // frame has run.
    for (const auto& cutscene : cutscenes_)
      if (cutscene.on) return true;
    return false;
  }

  // Lines of a play script, run on this game: the very path a play script's input takes.
  bool script(const std::string& lines, std::string& error) {
    std::ostringstream messages;
    // A new runner for each call, on the same host, so the game carries on where the step before
    // left it. What the runner prints is kept as the error text.
    script::ScriptRunner runner(host_, messages);
    if (runner.load(lines, "step") && runner.run()) return true;
    error = messages.str();
    // "step:LINE: text\n    why": the why is what the author needs.
    const size_t why = error.find("\n    ");
    // Skips the newline and four spaces, five characters, so "step:1: tap X\n    no such object"
    // leaves "no such object". A message without that pattern is kept whole.
    if (why != std::string::npos) error = error.substr(why + 5);
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
  }

  // For the author of a drag: where the object was left.
  std::string draggedTo(const WalkthroughStep& step) {
    if (step.kind != WalkthroughStep::Kind::Drag) return "";
    std::string ignored;
    // The lookup error is dropped on purpose: this only adds to the verbose report, and an object
    // that is gone by now just adds nothing.
    engine::GameObject* object = resolve(step.target, ignored);
    return object ? ", " + step.target + " at " + where(object->transform().position()) : "";
  }

  // NAME under the level, a path, or the one object of that name in the loaded scenes.
  engine::GameObject* resolve(const std::string& name, std::string& error) {
    // The level's own object wins over one with the same path elsewhere, so a step can use short
    // names without caring about the rest of the scene.
    if (auto* found = engine().findByPath(levelPath_ + "/" + name)) return found;
    if (auto* found = engine().findByPath(name)) return found;
    std::vector<engine::GameObject*> named;
    // Goes through the whole tree without asking whether objects are active, so switched-off ones
    // also make a name ambiguous.
    std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& object) {
      if (object.name == name) named.push_back(&object);
      for (auto* child : object.transform().children()) visit(child->gameObject());
    };
    for (auto* scene : engine().loadedScenes())
      for (auto* root : scene->roots())
        if (root) visit(*root);
    if (named.size() == 1) return named.front();
    if (named.empty()) {
      error = "no object " + quote(name) + " under " + levelPath_ + " or in the loaded scenes";
    } else {
      // Several matches are an error rather than a pick of the first, and the paths are listed so
      // the author can copy the right one into the step.
      error = quote(name) + " names " + std::to_string(named.size()) + " objects:";
      for (auto* object : named) error += " " + object->path();
    }
    return nullptr;
  }

  // Looked up anew on each call, so a player object that was replaced or removed during a frame is
  // noticed.
  engine::GameObject* player() {
    auto* session = engine().findFirst<Mowl::GameManager>();
    return session ? session->playerObject() : nullptr;
  }

  // Inside the target's trigger volume (a box or sphere on it) when it has one switched on, else
  // within reach of it.
  static bool reached(engine::GameObject& target, const engine::Vec3& at, double& distance) {
    const engine::Vec3 offset = target.transform().position() - at;
    // Distance on the ground only; height is ignored. It is set before any return, because moveTo
    // puts it in its "not reached" message.
    distance = std::hypot(offset.x, offset.z);
    bool volume = false;
    for (auto* collider : target.getComponents<engine::physics::Collider>()) {
      if (!collider->isTrigger || !collider->isActiveAndEnabled()) continue;
      // The position is taken into the target's own space, so rotation and scale need no further
      // care. A box of size 2 along x then reaches from -1 to 1 around its centre.
      const engine::Vec3 local = target.transform().inverseTransformPoint(at) - collider->center;
      if (auto* box = dynamic_cast<engine::physics::BoxCollider*>(collider)) {
        volume = true;
        if (std::fabs(local.x) <= box->size.x / 2 && std::fabs(local.y) <= box->size.y / 2 &&
            std::fabs(local.z) <= box->size.z / 2)
          return true;
      } else if (auto* sphere = dynamic_cast<engine::physics::SphereCollider*>(collider)) {
        volume = true;
        if (glm::length(local) <= sphere->radius) return true;
      }
    }
    // The distance rule applies only without a switched-on box or sphere trigger. Standing 0.5 m
    // away but outside such a trigger is not reached, since the level would not react there
    // either; without one, 0.5 m is enough.
    return !volume && distance <= kReach;
  }

  // Holds the move stick toward the target, as a player steers by what the camera shows; with
  // `jump`, the jump key goes down with the first push and up a frame later.
  bool moveTo(const WalkthroughStep& step, bool jump, std::string& error) {
    engine::GameObject* target = resolve(step.target, error);
    if (!target) return false;
    // A reference that can tell when the object is destroyed, which may happen on the way; the
    // plain pointer could not.
    const engine::Ref<engine::GameObject> held(target);
    double distance = 0;
    for (double waited = 0;; waited += kFrame) {
      // Looked up again on each pass, because the frame before may have removed the player or
      // ended the game.
      engine::GameObject* cat = host_.engine() ? player() : nullptr;
      if (!cat || !held) {
        error = cat ? quote(step.target) + " is gone" : "the player is gone";
        break;
      }
      const engine::Vec3 at = cat->transform().position();
      // One more frame runs after letting go, so the game takes in the centred stick before the
      // next step begins.
      if (reached(*held, at, distance)) {
        host_.stick(engine::Input::Stick::Move, engine::Vec2(0.0f));
        host_.frame();
        return true;
      }
      // A result panel ends the play; whether it is the one wanted is the level's verdict.
      if (ended()) {
        host_.stick(engine::Input::Stick::Move, engine::Vec2(0.0f));
        return true;
      }
      // Tested after the arrival check, so getting there on the very last frame still counts.
      if (waited >= step.seconds) {
        error = "not reached: " + metres(distance) + " away, the cat at " +
                where(cat->transform().position()) + ", after " + seconds(step.seconds);
        break;
      }
      engine::Vec3 direction = held->transform().position() - at;
      direction.y = 0;
      direction = glm::normalize(direction);
      // With no camera the yaw stays 0, and the stick then follows the world axes: +z is forward
      // and +x is right.
      float yaw = 0;
      if (auto* camera = engine::Camera::main(engine()))
        yaw = engine::yawOf(camera->transform().forward());
      // Splits the world direction into the camera's forward and right. With a yaw of 90 degrees,
      // forward is (1, 0, 0) and right is (0, 0, -1), so a target toward +x gives the stick (0, 1)
      // and one toward +z gives (-1, 0). It is worked out anew each frame, so the push stays right
      // while the camera turns.
      const float radians = glm::radians(yaw);
      const engine::Vec3 forward(std::sin(radians), 0, std::cos(radians));
      const engine::Vec3 right(forward.z, 0, -forward.x);
      host_.stick(engine::Input::Stick::Move,
                  engine::Vec2(glm::dot(direction, right), glm::dot(direction, forward)));
      if (jump && waited == 0) host_.key("Space", true);
      host_.frame();
      if (jump && waited == 0) host_.key("Space", false);
    }
    // The failures above end here, and the stick is let go so that no push outlasts the step.
    if (host_.engine()) host_.stick(engine::Input::Stick::Move, engine::Vec2(0.0f));
    return false;
  }

  // An empty path means there is no such control and `error` says so. Callers test for it before
  // they tap.
  std::string controlPath(const engine::Component* control, const char* what, std::string& error) {
    if (!control) {
      error = std::string("the level has no ") + what;
      return "";
    }
    return control->gameObject().path();
  }

  // A player taps a button once it has come in: waits (up to a limit) until a finger could
  // touch it, then taps it through the play scripts' own tap.
  bool tapWhenShown(const std::string& path, std::string& error) {
    // Running out of time is no error here. The tap is sent anyway, and its own check then gives
    // the reason the button cannot be touched.
    for (double waited = 0; waited < kButtonComesIn && host_.engine(); waited += kFrame) {
      engine::GameObject* control = engine().findByPath(path);
      engine::Vec2 point;
      std::string why;
      if (control && script::touchPoint(engine(), *control, true, point, why)) break;
      host_.frame();
    }
    return script("tap " + quote(path), error);
  }

  bool run(const WalkthroughStep& step, std::string& error) {
    using Kind = WalkthroughStep::Kind;
    auto* hud = engine().findFirst<Mowl::UI_Manager>();
    switch (step.kind) {
      case Kind::MoveTo:
      case Kind::JumpTo:
        return moveTo(step, step.kind == Kind::JumpTo, error);
      case Kind::Look:
        // Three script lines: push the stick, hold it for the step's time, and centre it again so
        // the camera stops turning.
        return script("stick look " + std::to_string(step.x) + " " + std::to_string(step.y) +
                          "\nwait " + std::to_string(step.seconds) + "\nstick look 0 0",
                      error);
      case Kind::Jump:
        return script("key tap Space", error);
      case Kind::Act: {
        const std::string path =
            controlPath(hud ? hud->actionButton : nullptr, "action button", error);
        return !path.empty() && tapWhenShown(path, error);
      }
      case Kind::Continue: {
        auto* dialogues = engine().findFirst<Mowl::DialogueManager>();
        const std::string path = controlPath(dialogues ? dialogues->continueBtn : nullptr,
                                             "dialogue continue button", error);
        return !path.empty() && tapWhenShown(path, error);
      }
      case Kind::Skip: {
        // A skip step with nothing to skip means the walkthrough and the level are out of step, so
        // it fails instead of passing silently.
        if (!cutsceneRunning()) {
          error = "no cutscene is running";
          return false;
        }
        // Watched to its end on the first play; skipped (by the tap this step stands for) on
        // the second.
        for (double waited = 0; cutsceneRunning() && error_.empty(); waited += kFrame) {
          // The step sends no tap itself. On the skip path observe() does that during these
          // frames; on the other paths the cutscene plays out. If observe() sets error_, the loop
          // ends and the step returns true, leaving play() to report it.
          if (waited > kPanelWatch || !host_.engine()) {
            error = "the cutscene did not end";
            return false;
          }
          host_.frame();
        }
        return true;
      }
      case Kind::Drag: {
        engine::GameObject* object = resolve(step.target, error);
        // The point is looked up only once the object is found, so the first lookup's error is not
        // overwritten. Full paths go into the script line, because it does not know the level that
        // short names are relative to.
        engine::GameObject* point = object ? resolve(step.point, error) : nullptr;
        return point &&
               script("swipe-to " + quote(object->path()) + " " + quote(point->path()) + " 40",
                      error);
      }
      case Kind::Tap:
        // The target goes to the play script as written, without resolve(), so the script's own
        // rules for names apply.
        return script("tap " + quote(step.target), error);
      case Kind::Key:
        return script("key tap " + quote(step.target), error);
      case Kind::Wait:
        // A wait of zero or less succeeds without running a frame.
        return step.seconds <= 0 || script("wait " + std::to_string(step.seconds), error);
    }
    return false;
  }

  // Held by reference, so the settings must outlive the run.
  const StoryVerifySettings& settings_;
  // Its afterFrame callback captures this LevelRun, so the object must not be copied or moved once
  // start() has run.
  VerifyHost host_;
  int mode_, level_;
  Path path_;
  Walkthrough walkthrough_;
  std::string levelPath_;
  int levelCount_ = 0;
  // -1 means the panel has not shown. Game time is not negative, so ended() can test for 0 or
  // more.
  double startedAt_ = 0, completedAt_ = -1, failedAt_ = -1;
  std::vector<Cutscene> cutscenes_;
  std::vector<Focus> focus_;
  std::vector<CutsceneEnd> cutsceneEnds_;
  bool dialogueRunning_ = false;
  // Remembered only to notice a change of trigger.
  const Mowl::DialogueTrigger* dialogue_ = nullptr;
  Seen seen_;
  int skippable_ = 0;
  bool skipFinger_ = false;
  engine::Vec2 skipPoint_{0.0f};
  // Set by observe(), which runs inside a frame and has no caller to return an error to. The step
  // loops check it to stop early.
  std::string error_;
  std::ostringstream report_;
};

std::string devicesText(const Seen& seen) {
  return "cutscenes " + std::to_string(seen.cutscenes) + ", dialogues " +
         std::to_string(seen.dialogues) + ", focus shots " + std::to_string(seen.focusShots);
}

// What the walkthrough lists and the play did not meet.
std::string missingDevices(const std::vector<std::string>& devices, const Seen& seen) {
  int cutscenes = 0, dialogues = 0, focus = 0;
  // Each mention in the list asks for one more start. With "cutscene" listed twice and one met,
  // the text is "2 cutscene(s) listed, 1 met". Meeting more than listed is fine.
  for (const auto& device : devices)
    (device == "cutscene" ? cutscenes : device == "dialogue" ? dialogues : focus) += 1;
  std::string missing;
  auto check = [&](int wanted, int met, const char* name) {
    if (met < wanted)
      missing += (missing.empty() ? "" : ", ") + std::to_string(wanted) + " " + name + " listed, " +
                 std::to_string(met) + " met";
  };
  check(cutscenes, seen.cutscenes, "cutscene(s)");
  check(dialogues, seen.dialogues, "dialogue(s)");
  check(focus, seen.focusShots, "focus shot(s)");
  return missing;
}

// Where a skipped cutscene left the level otherwise than the watched one; empty when alike.
std::string endsDiffer(const std::vector<CutsceneEnd>& watched,
                       const std::vector<CutsceneEnd>& skipped) {
  // The counts are compared first, because the pairing by position below makes sense only when
  // both runs ended the same number of cutscenes.
  if (watched.size() != skipped.size())
    return std::to_string(skipped.size()) + " cutscene(s) ended, " +
           std::to_string(watched.size()) + " when watched";
  for (size_t i = 0; i < watched.size(); ++i)
    for (size_t k = 0; k < watched[i].size() && k < skipped[i].size(); ++k) {
      const EndState& a = watched[i][k];
      const EndState& b = skipped[i][k];
      if (a.active != b.active)
        return "after the skip " + b.path + " is " + (b.active ? "on" : "off") +
               ", the watched cutscene left it " + (a.active ? "on" : "off");
      // Places are compared only for targets a transform track moves. Up to 0.05 units apart
      // counts as alike, so 0.03 passes and 0.2 is reported. The first difference found ends the
      // search.
      if (a.placed && glm::length(a.position - b.position) > 0.05f)
        return "after the skip " + b.path + " is at " + where(b.position) +
               ", the watched cutscene left it at " + where(a.position);
    }
  return "";
}

// levelCount stays 0 when the run ended before a level manager was found.
struct LevelOutcome {
  bool passed = false;
  int levelCount = 0;
};

// Plays one level on every path it has; prints its line.
LevelOutcome verifyLevel(const StoryVerifySettings& settings, int mode, int level,
                         std::ostream& out) {
  LevelOutcome outcome;
  const std::string name = kModes[mode] + " level " + std::to_string(level);
  // Each path gets its own LevelRun, and with it its own game and profile, so nothing one play
  // changed reaches the next.
  LevelRun watch(settings, mode, level, LevelRun::Path::Watch);
  const RunResult played = watch.play();
  outcome.levelCount = played.levelCount;
  std::string line = name + ": ";
  std::string fault = played.error;
  if (played.completed)
    line += "completed in " + seconds(played.seconds);
  else
    line += played.failed ? "FAILED (the fail panel showed)" : "NOT completed";
  line += "; " + devicesText(played.seen);
  // Covers a play that ended on the fail panel: that ends the run without an error, but it is not
  // what the normal steps should lead to.
  if (fault.empty() && !played.completed) fault = "the level did not complete";
  if (fault.empty()) {
    const std::string missing = missingDevices(played.devices, played.seen);
    if (!missing.empty()) fault = "the walkthrough lists devices the play did not meet: " + missing;
  }
  // Played only when the watched run was fault-free and met a cutscene that can be skipped. Its
  // recorded ends are the standard the skipped run is held to.
  if (fault.empty() && played.skippable > 0) {
    LevelRun skip(settings, mode, level, LevelRun::Path::Skip);
    const RunResult skipped = skip.play();
    const std::string differs = endsDiffer(played.cutsceneEnds, skipped.cutsceneEnds);
    // An error of the skipped run is reported before any difference in the end states, since a run
    // cut short would naturally leave things elsewhere. A bare "did not complete" comes last.
    if (skipped.completed && skipped.error.empty() && differs.empty())
      line += "; skipping the cutscenes: completed in " + seconds(skipped.seconds);
    else if (skipped.error.empty() && !differs.empty())
      fault = "skipping the cutscenes: " + differs;
    else
      fault = "skipping the cutscenes: " +
              (skipped.error.empty() ? std::string("the level did not complete") : skipped.error);
  }
  if (fault.empty() && played.hasFailSteps) {
    LevelRun fail(settings, mode, level, LevelRun::Path::Fail);
    const RunResult failed = fail.play();
    // The verdict is turned round here: the fail panel must show, the level must not complete, and
    // the steps must run without an error.
    if (failed.failed && !failed.completed && failed.error.empty())
      line += "; fail steps: failed in " + seconds(failed.seconds);
    else
      fault = "the fail steps: " + (!failed.error.empty() ? failed.error
                                    : failed.completed    ? std::string("the level completed")
                                                          : std::string("the level did not fail"));
  }
  out << line << "\n";
  // Only the watched run's steps are printed, even if a later path is the one at fault.
  if (settings.verbose) out << watch.report();
  if (!fault.empty()) out << "    " << fault << "\n";
  outcome.passed = fault.empty();
  return outcome;
}

}  // namespace

// Returns 0 when all chosen levels pass, 1 when one fails and 2 when the arguments are wrong, in
// which case nothing is played.
int runStoryVerify(const StoryVerifySettings& settings, std::ostream& out) {
  if (settings.arguments.size() > 2) {
    out << "story verify takes [MODE] [LEVEL]\n";
    return 2;
  }
  // -1 means no choice was made. A level can only follow a mode in the arguments, so onlyLevel is
  // never set alone.
  int onlyMode = -1, onlyLevel = -1;
  if (!settings.arguments.empty()) {
    const std::string& mode = settings.arguments[0];
    // A mode may be given by name or by its index, so "YardMode" and "1" choose the same one.
    for (size_t i = 0; i < kModes.size(); ++i)
      if (mode == kModes[i] || mode == std::to_string(i)) onlyMode = static_cast<int>(i);
    if (onlyMode < 0) {
      out << "story verify: unknown mode " << quote(mode) << " (HouseMode or 0, YardMode or 1)\n";
      return 2;
    }
  }
  if (settings.arguments.size() == 2) {
    long long level = 0;
    // The upper bound also keeps the value well within int for the cast below.
    if (!script::parseWhole(settings.arguments[1], 0, 999, level)) {
      out << "story verify: LEVEL is a level number from 0, got " << quote(settings.arguments[1])
          << "\n";
      return 2;
    }
    onlyLevel = static_cast<int>(level);
  }
  const auto began = std::chrono::steady_clock::now();
  std::string firstFailure;
  int played = 0;
  for (int mode = 0; mode < static_cast<int>(kModes.size()); ++mode) {
    if (onlyMode >= 0 && mode != onlyMode) continue;
    // How many levels a scene has is known only after its level 0 was played, so the count starts
    // at 1. With three levels, playing level 0 raises it to 3 and levels 1 and 2 follow. A chosen
    // level 4 starts at 4 with a count of 5, so it alone is played.
    int count = onlyLevel >= 0 ? onlyLevel + 1 : 1;
    for (int level = onlyLevel >= 0 ? onlyLevel : 0; level < count; ++level) {
      const LevelOutcome outcome = verifyLevel(settings, mode, level, out);
      ++played;
      // At least 1, so a scene that reported no levels ends the loop after this one failed try.
      if (onlyLevel < 0 && level == 0) count = std::max(outcome.levelCount, 1);
      // Only the first failure is remembered for the summary; the levels after it are still played
      // and print their own lines.
      if (!outcome.passed && firstFailure.empty())
        firstFailure = kModes[mode] + " level " + std::to_string(level);
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  out << played << (played == 1 ? " level" : " levels") << " played in " << seconds(wall)
      << " (wall time)\n";
  if (!firstFailure.empty()) {
    out << "first level that fails: " << firstFailure << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
