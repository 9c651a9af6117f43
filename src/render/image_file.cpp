/*
 * Moves RGBA pictures between memory and PNG files through libpng's simplified API, reporting
 * failures as text that names the path.
 */
#include "render/image_file.h"

#include <png.h>

#include <cstring>

namespace render {

uint32_t Image::at(int x, int y) const {
  // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Nothing checks the
  // range, so x and y must lie inside.
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return (uint32_t{pixels[i]} << 24) | (uint32_t{pixels[i + 1]} << 16) |
         (uint32_t{pixels[i + 2]} << 8) | uint32_t{pixels[i + 3]};
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
  // libpng reads width * height * 4 bytes from the buffer, so a size that disagrees is refused
  // first.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "nothing to write to " + path;
    return false;
  }
  png_image out;
  std::memset(&out, 0, sizeof out);
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(image.width);
  out.height = static_cast<png_uint_32>(image.height);
  out.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&out, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    error = "cannot write " + path + ": " + out.message;
    return false;
  }
  return true;
}

bool readPng(const std::string& path, Image& image, std::string& error) {
  png_image in;
  std::memset(&in, 0, sizeof in);
  in.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&in, path.c_str())) {
    error = "cannot read " + path + ": " + in.message;
    return false;
  }
  // Set after the header is read, so libpng converts whatever the file holds to RGBA.
  in.format = PNG_FORMAT_RGBA;
  // Pictures for a game screen: refuse absurd sizes instead of allocating gigabytes.
  if (in.width == 0 || in.height == 0 || in.width > 8192 || in.height > 8192) {
    // The started read owns memory that only a finished read would otherwise release.
    png_image_free(&in);
    error = path + ": picture size " + std::to_string(in.width) + "x" + std::to_string(in.height) +
            " is out of range";
    return false;
  }
  image.width = static_cast<int>(in.width);
  image.height = static_cast<int>(in.height);
  image.pixels.assign(PNG_IMAGE_SIZE(in), 0);
  if (!png_image_finish_read(&in, nullptr, image.pixels.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + in.message;
    // No half-decoded picture is left behind; the earlier failures leave the caller's image
    // untouched.
    image = Image{};
    return false;
  }
  return true;
}

}  // namespace render
