#pragma once
// PNG files: screenshots out, sprite pictures in (through libpng).
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// 8-bit RGBA, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  // The pixel at (x, y) as 0xRRGGBBAA.
  uint32_t at(int x, int y) const;
};

bool writePng(const std::string& path, const Image& image, std::string& error);
bool readPng(const std::string& path, Image& image, std::string& error);

}  // namespace render
