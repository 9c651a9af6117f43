// Opening web addresses: only plain http and https leave the game; in a window they go to the
// system's launcher as one argument with no shell between, and a launcher that fails (or is
// missing) is reported to the caller.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/game_engine.h"
#include "platform/device.h"

namespace platform {
namespace {

TEST(OpenURL, OnlyPlainWebAddressesAreHandedOn) {
  testsupport::GameEngine game;
  auto& device = game->system<Device>();
  int failures = 0;
  const auto failed = [&] { ++failures; };
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "intent://x",
                              "https://a b", "https://x\"; rm -rf ~", "", "HTTPS//missing-colon"})
    EXPECT_FALSE(device.openURL(refused, failed)) << refused;
  EXPECT_EQ(failures, 7);
  EXPECT_TRUE(device.openURL("https://pawprint.games/privacy-policy", failed));
  EXPECT_TRUE(device.openURL("http://example.org/?a=1&b=2", failed));
  EXPECT_EQ(failures, 7);
  EXPECT_EQ(device.openedUrls().size(), 2u);
}

// A fake launcher on PATH: writes its arguments to a file and exits with `code`.
class SystemBrowser : public testing::Test {
 protected:
  SystemBrowser() {
    folder_ =
        std::filesystem::temp_directory_path() / ("pawprint-browser-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    previousPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  ~SystemBrowser() override {
    ::setenv("PATH", previousPath_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  void launcher(int code) {
    const auto script = folder_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (folder_ / "args")
                          << "\"\nexit " << code << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("PATH", folder_.c_str(), 1);
  }
  std::string args() {
    std::ifstream in(folder_ / "args");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs frames until the launcher has been collected (at most five seconds of real time).
  void settle(testsupport::GameEngine& game) {
    auto& device = game->system<Device>();
    for (int i = 0; i < 1000 && device.launching() > 0; ++i) {
      game.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(device.launching(), 0u);
  }

  std::filesystem::path folder_;
  std::string previousPath_;
};

TEST_F(SystemBrowser, GetsTheAddressAsOneArgumentAndReportsAFailedLaunch) {
  struct Case {
    int exitCode;
    bool failed;
  };
  for (const Case& c : {Case{0, false}, Case{4, true}}) {
    SCOPED_TRACE(c.exitCode);
    testsupport::GameEngine game;
    auto& device = game->system<Device>();
    device.setUrlOpener(UrlOpener::SystemBrowser);
    launcher(c.exitCode);
    bool failed = false;
    const std::string url = "https://example.org/a?b=$(id)&c=`id`;d";
    EXPECT_TRUE(device.openURL(url, [&] { failed = true; }));
    settle(game);
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(args(), "1\n" + url + "\n");  // one argument, taken literally
  }
}

TEST_F(SystemBrowser, AMissingLauncherFailsAtOnce) {
  testsupport::GameEngine game;
  auto& device = game->system<Device>();
  device.setUrlOpener(UrlOpener::SystemBrowser);
  ::setenv("PATH", folder_.c_str(), 1);  // nothing in it
  bool failed = false;
  EXPECT_FALSE(device.openURL("https://example.org", [&] { failed = true; }));
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace platform
