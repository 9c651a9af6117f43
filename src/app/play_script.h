#pragma once
// Play scripts: the real game, headless, on a virtual clock at 60 frames per game second.
// One command per line, '#' starts a comment. See the README for the commands.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/clock.h"

namespace app {

struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;
};

// Splits a line into words; "quoted text" is one word (\" and \\ inside quotes).
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error);
// "+30h", "-2d", "+1h30m", "+90s", "+250ms"; false on anything else.
bool parseDuration(const std::string& text, double& seconds);

struct RunnerSettings {
  std::string scenesFolder = "scenes";
  std::string firstScene = "MainMenu";
  std::string dataFolder;  // empty: a fresh temporary profile per script
  uint64_t seed = 1;
  int utcOffsetMinutes = 0;  // scripts run in UTC unless told otherwise
  bool verbose = false;
};

class ScriptRunner {
 public:
  ScriptRunner(RunnerSettings settings, std::ostream& out);
  ~ScriptRunner();
  // Runs one script file; true when every line passed.
  bool runFile(const std::string& file);
  // Runs script text (tests); `name` is used in messages.
  bool run(const std::string& text, const std::string& name);

 private:
  bool execute(const ScriptLine& line, std::string& error);
  bool needGame(std::string& error);
  void startGame(const std::string& scene, std::string& error);
  void stopGame();
  void frames(int count);
  // One frame after an input or a call; one more when that frame loaded a scene, so the new
  // scene has had its first frame when the next line looks at it.
  void settle();
  bool advance(double seconds, bool real, std::string& error);
  engine::GameObject* object(const std::string& path, std::string& error);

  RunnerSettings settings_;
  std::ostream& out_;
  std::string dataFolder_;
  bool ownsDataFolder_ = false;
  std::unique_ptr<engine::VirtualClock> clock_;
  std::unique_ptr<Game> game_;
  std::string bootScene_;
  size_t logStart_ = 0;
};

}  // namespace app
