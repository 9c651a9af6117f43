/*
 * Gives a fuzz target its scratch files and its one way to stop. Setup that cannot be done, a
 * folder not made or a file not written, ends in fail(), which aborts, so a target calls these
 * helpers without checking results.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace fuzz {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X in place, so after the call this same string is the real folder's
  // path.
  std::string pattern = (fs::temp_directory_path() / "pawprint-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) fail("cannot make a temporary folder in " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error_code a failed removal does not throw out of the destructor. Links are removed,
  // not followed, so linked scenes survive.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string sourceScenes() { return PAWPRINT_SOURCE_DIR "/scenes"; }

void linkScenes(const std::string& folder, bool ownTemplates) {
  const fs::path from(sourceScenes()), to(folder);
  fs::create_directories(to);
  for (const char* part : {"assets", "puzzle"})
    fs::create_directory_symlink(from / part, to / part);
  if (!ownTemplates) {
    fs::create_directory_symlink(from / "templates", to / "templates");
    return;
  }
  fs::create_directory(to / "templates");
  for (const auto& entry : fs::directory_iterator(from / "templates"))
    fs::create_symlink(entry.path(), to / "templates" / entry.path().filename());
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write " + path);
}

void resetLog() { engine::Log::instance().clear(); }

void fail(const std::string& message) {
  std::fprintf(stderr, "fuzz: %s\n", message.c_str());
  std::abort();
}

}  // namespace fuzz
