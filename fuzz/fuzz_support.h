#pragma once
// What every fuzz target shares: a private temporary folder per input, the repository's scenes
// and the reset of the engine log, so no input sees what an earlier one left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh folder below $TMPDIR (or /tmp), removed with everything in it when the object dies.
// Targets write nowhere else.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The repository's scenes folder (read only).
std::string sourceScenes();

// Makes `folder` a scenes folder whose assets/, templates/ and puzzle/ are the repository's
// (links to them), so an input refers to the real game data without copying it. With
// `ownTemplates`, templates/ is a folder of its own holding a link per template, so an input can
// be added to it.
void linkScenes(const std::string& folder, bool ownTemplates = false);

void writeFile(const std::string& path, std::string_view bytes);

inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Forgets the log lines of the previous input.
void resetLog();

// A fault the code let through: stops the run with the message so the input is kept.
[[noreturn]] void fail(const std::string& message);

}  // namespace fuzz
