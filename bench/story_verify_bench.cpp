// Wall time of `pawprint story verify` over every story level of both modes: each level played
// from a fresh profile through its walkthrough, its cutscenes skipped on a second play and its
// fail steps on a third. The goal is under 10 s for all twenty; `levels` is how many were played
// and `failed` how many did not end as their walkthrough says.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_types.h"
#include "app/story_verify.h"

namespace {

void BM_StoryVerifyEveryLevel(benchmark::State& state) {
  app::registerGameTypes();
  app::StoryVerifySettings settings;
  const char* scenes = std::getenv("PAWPRINT_SCENES");
  settings.scenesFolder =
      scenes && *scenes
          ? std::string(scenes)
          : (std::filesystem::path(__FILE__).parent_path().parent_path() / "scenes").string();
  std::string report;
  for (auto _ : state) {
    std::ostringstream out;
    app::runStoryVerify(settings, out);
    report = out.str();
  }
  int levels = 0, failed = 0;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" level ") == std::string::npos || line.find(": ") == std::string::npos ||
        line.rfind("    ", 0) == 0 || line.rfind("first level", 0) == 0)
      continue;
    ++levels;
    if (line.find(": completed in ") == std::string::npos) ++failed;
  }
  state.counters["levels"] = levels;
  state.counters["failed"] = failed;
}
BENCHMARK(BM_StoryVerifyEveryLevel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
