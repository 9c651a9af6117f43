// The ad networks' keys: from the environment or a file outside the game's data, never echoed.
#include "platform/secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/game_engine.h"
#include "engine/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Writes key files into the test profile, then checks what the secrets system returns for them and
// what it logs. A test calls write() to put a file down, then secrets(), which restarts the game
// so that the file is read afresh, and then looks at get() and the log. Each call of secrets() is
// a new run, so values that belong to one run are read through one kept reference. The environment
// belongs to the process and outlives every restart, which is why TearDown has to empty it.
class SecretsTest : public testing::Test {
 protected:
  void TearDown() override {
    for (const char* name :
         {kApplovinSDKKey.environment, kAppsFlyerDevKey.environment, "PAWPRINT_SECRETS"})
      ::unsetenv(name);
  }
  fs::path file() const { return game.profile() / "secrets.json"; }
  void write(const fs::path& path, const std::string& text,
             fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the permissions change. They are set explicitly because a new file's default mode may
    // let the group read it, which would log a warning.
    std::ofstream(path) << text;
    fs::permissions(path, perms);
  }
  // A fresh run reads the file again.
  Secrets& secrets() {
    game.restart();
    // Cleared after the restart and before the system is fetched, so the log holds only what this
    // run says about its file.
    engine::Log::instance().clear();
    return game->system<Secrets>();
  }
  bool loggedAnywhere(const std::string& text) {
    for (const auto& line : engine::Log::instance().lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  testsupport::GameEngine game{testsupport::GameEngine::WithProfile{}};
};

TEST_F(SecretsTest, ComeFromTheProfilesFileOrTheEnvironmentWhichWins) {
  EXPECT_EQ(secrets().get(kApplovinSDKKey), std::nullopt) << "nothing configured";
  write(file(), R"({"ApplovinSDKKey": "max-from-file", "AppsFlyerDevKey": "af-from-file"})");
  EXPECT_EQ(secrets().get(kApplovinSDKKey), "max-from-file");
  EXPECT_EQ(secrets().get(kAppsFlyerDevKey), "af-from-file");
  ::setenv(kApplovinSDKKey.environment, "max-from-env", 1);
  // Only one of the two variables is set, so precedence is shown to work key by key: the other key
  // still comes from the file.
  Secrets& read = secrets();
  EXPECT_EQ(read.get(kApplovinSDKKey), "max-from-env");
  EXPECT_EQ(read.get(kAppsFlyerDevKey), "af-from-file");
  EXPECT_TRUE(engine::Log::instance().lines().empty()) << "a good file says nothing";

  const fs::path elsewhere = game.profile() / "elsewhere.json";
  write(elsewhere, R"({"AppsFlyerDevKey": "af-elsewhere"})");
  ::setenv("PAWPRINT_SECRETS", elsewhere.c_str(), 1);
  EXPECT_EQ(secrets().get(kAppsFlyerDevKey), "af-elsewhere");
  EXPECT_EQ(secrets().file(), elsewhere.string());
}

TEST_F(SecretsTest, ABadFileIsReportedByNameWithoutItsContents) {
  struct Case {
    std::string text;
    fs::perms perms;
    const char* line;
    std::optional<std::string> applovin;
  };
  const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  const Case cases[] = {
      {R"({"ApplovinSDKKey": "s3cr3t-unfinished)", ownerOnly,
       "not a JSON object of names to texts; it is not read", std::nullopt},
      {R"(["s3cr3t-in-a-list"])", ownerOnly, "not a JSON object", std::nullopt},
      {R"({"ApplovinSDKKey": 5, "AppsFlyerDevKey": "s3cr3t-af"})", ownerOnly,
       "\"ApplovinSDKKey\" is not a text; it is ignored", std::nullopt},
      {R"({"ApplovinSdkKey": "s3cr3t-misnamed"})", ownerOnly,
       "unknown name \"ApplovinSdkKey\" is ignored", std::nullopt},
      {R"({"ApplovinSDKKey": "s3cr3t-shared"})", ownerOnly | fs::perms::group_read,
       "other users can read it; make it readable by its owner alone (chmod 600)", "s3cr3t-shared"},
      {R"({"ApplovinSDKKey": ""})", ownerOnly, "", std::nullopt},
  };
  for (const auto& c : cases) {
    write(file(), c.text, c.perms);
    Secrets& read = secrets();
    EXPECT_EQ(read.get(kApplovinSDKKey), c.applovin) << c.text;
    // An empty line means no message is expected; the empty key is simply not configured.
    if (*c.line) {
      EXPECT_TRUE(loggedAnywhere("secrets file " + file().string() + ": " + c.line)) << c.text;
    }
    EXPECT_FALSE(loggedAnywhere("s3cr3t")) << c.text;
  }
  // A directory cannot be created while a regular file holds the name.
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_EQ(secrets().get(kApplovinSDKKey), std::nullopt);
  EXPECT_TRUE(loggedAnywhere("not a regular file; it is not read"));
}

}  // namespace
}  // namespace platform
