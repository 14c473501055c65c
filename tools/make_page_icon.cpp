// Build-time tool: one of the web page's icons, cut from a screenshot the program took itself.
//
//   make_page_icon SCREENSHOT.png X Y SIDE SIZE OUTPUT.png
//
// The square of SIDE pixels at X, Y becomes a SIZE x SIZE icon: enlarged by repeating each pixel
// where SIZE is a multiple of SIDE (the dots stay sharp), reduced by averaging blocks where SIDE is
// a multiple of SIZE. The icon is written by the program's own PNG code.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/frame/png_file.hpp"

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

bool read_png(const char* path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

int number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value >= 0 && value <= 4096 ? static_cast<int>(value) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: make_page_icon SCREENSHOT.png X Y SIDE SIZE OUTPUT.png\n");
    return 2;
  }
  const int x0 = number(argv[2]);
  const int y0 = number(argv[3]);
  const int side = number(argv[4]);
  const int size = number(argv[5]);
  Image shot;
  if (!read_png(argv[1], shot)) {
    std::fprintf(stderr, "make_page_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  if (x0 < 0 || y0 < 0 || side <= 0 || size <= 0 || x0 + side > shot.width ||
      y0 + side > shot.height || (size % side != 0 && side % size != 0)) {
    std::fprintf(stderr, "make_page_icon: the square or the size does not fit the screenshot\n");
    return 2;
  }
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size);
  const int block = side >= size ? side / size : 1;  // screenshot pixels averaged for one
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int from_x = x0 + (side >= size ? x * block : x * side / size);
      const int from_y = y0 + (side >= size ? y * block : y * side / size);
      std::uint32_t sum[3] = {0, 0, 0};
      for (int dy = 0; dy < block; ++dy) {
        for (int dx = 0; dx < block; ++dx) {
          const std::size_t at =
              (static_cast<std::size_t>(from_y + dy) * shot.width + from_x + dx) * 3;
          for (int c = 0; c < 3; ++c) sum[c] += shot.rgb[at + c];
        }
      }
      const std::uint32_t count = static_cast<std::uint32_t>(block * block);
      icon[static_cast<std::size_t>(y) * size + x] = ((sum[0] + count / 2) / count) << 16 |
                                                     ((sum[1] + count / 2) / count) << 8 |
                                                     ((sum[2] + count / 2) / count);
    }
  }
  std::string png;
  std::ofstream out(argv[6], std::ios::binary);
  if (!velumo::append_png(size, size, icon.data(), png) || !out.write(png.data(), png.size()) ||
      !out.flush()) {
    std::fprintf(stderr, "make_page_icon: cannot write %s\n", argv[6]);
    return 1;
  }
  return 0;
}
