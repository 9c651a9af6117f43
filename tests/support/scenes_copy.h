#pragma once
// A copy of the shipped scenes folder in a temporary folder, removed after the test, for tests
// that run the tools over scenes with one fault put in.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

struct ScenesCopy {
  std::filesystem::path folder;
  ScenesCopy() {
    namespace fs = std::filesystem;
    std::string name = (fs::temp_directory_path() / "pawprint-scenes-XXXXXX").string();
    if (::mkdtemp(name.data())) folder = name;
    fs::copy(PAWPRINT_SOURCE_DIR "/scenes", folder, fs::copy_options::recursive);
  }
  ~ScenesCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  ScenesCopy(const ScenesCopy&) = delete;
  ScenesCopy& operator=(const ScenesCopy&) = delete;
  std::string read(const std::string& file) const {
    std::ifstream in(folder / file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::string& file, const std::string& text) const {
    std::ofstream(folder / file, std::ios::trunc) << text;
  }
  // Replaces the first `from` of a shipped file; false when the file has none.
  bool replace(const std::string& file, const std::string& from, const std::string& to) const {
    std::string text = read(file);
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    write(file, text.replace(at, from.size(), to));
    return true;
  }
};

}  // namespace testing_support
