/*
 * Decodes PNG bytes through libpng's simplified API into packed RGB pixels, and compares a 640 x
 * 400 screen with a window cell by cell. Reading from a path loads the whole file and takes the
 * same in-memory route. The comparison sees no window itself: the caller's predicate answers for
 * each pixel.
 */
#include "support/picture.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>

namespace velumo::testing {

Picture decode_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Returned empty on either failure below, since size and pixels are filled in only after the
  // decoding has succeeded.
  Picture picture;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // Three bytes make one pixel: 0x12, 0x34, 0x56 become 0x123456.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    picture.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 |
                             rgb[i + 2]);
  }
  return picture;
}

Picture read_png(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_png(bytes);
}

CellDifferences differing_cells(int message_row, const std::function<bool(int x, int y)>& shows) {
  CellDifferences differences;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool same = true;
      for (int y = (row - 1) * 16; y < row * 16; ++y) {
        for (int x = (column - 1) * 8; x < column * 8; ++x) same = same && shows(x, y);
      }
      if (row == message_row) {
        // Adds one for a differing cell, however many of its 128 pixels differ.
        differences.in_message_row += !same;
      } else if (!same) {
        differences.elsewhere += " " + std::to_string(row) + ":" + std::to_string(column);
      }
    }
  }
  return differences;
}

void expect_shows(const Picture& screen, int message_row,
                  const std::function<bool(int x, int y)>& shows) {
  // A failed ASSERT_EQ returns at once, so a screen of another size is not compared.
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 400);
  const CellDifferences differences = differing_cells(message_row, shows);
  EXPECT_EQ(differences.elsewhere, "") << "cells (row:column) the window shows otherwise";
  EXPECT_LE(differences.in_message_row, 4);
}

}  // namespace velumo::testing
