// Sixels in the frame's own colours: every colour an image holds gets a colour register of its
// own (a frame holds at most 24: 16 of the plane, 8 of the text), so nothing is quantised.
//
// Each image numbers its registers from 0 in the order its colours come and defines every one it
// uses: a terminal that gives each image registers of its own (xterm, foot, mlterm) then needs
// no more than the image has colours, and none of them outlives the image.
//
// An image is drawn only over cells just erased to black. Where the terminal shows its empty
// sixels as those cells (xterm), black, most of the picture, need not be drawn at all: the
// terminal then takes in and paints only the figures and the text (xterm paints an image a pixel
// at a time, so this is most of its work), and shows the same.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/terminal/picture_image.hpp"

namespace velumo {

// The rows of one sixel band.
inline constexpr int SIXEL_BAND = 6;

class SixelEncoder {
 public:
  // The registers of a terminal with sixels in colour (a VT340 has 16, xterm up to 1024); an
  // image with more colours draws the rest in register 0.
  static constexpr int REGISTERS = 256;

  // With `black` false, black pixels are left empty.
  explicit SixelEncoder(const PictureLayout& layout, bool black = true);

  const PictureImage& image() const { return image_; }

  // Appends one sixel image of image rows [top, bottom), its last band padded with black, drawn
  // from the cursor's cell, whose cells the caller has erased to black.
  void encode(const Frame& frame, int top, int bottom, std::string& out);

 private:
  // The register of black, the first colour of every image.
  static constexpr int BLACK = 0;

  int register_for(std::uint32_t colour);
  void print_band(int used_count, std::string& out);

  PictureImage image_;
  int width_;
  bool black_;
  // Open addressing: colour + 1 (0: free) -> register, for the image being made.
  std::array<std::uint32_t, 2 * REGISTERS> keys_{};
  std::array<std::uint16_t, 2 * REGISTERS> numbers_{};
  std::array<std::uint32_t, REGISTERS> colours_{};
  int registers_used_ = 0;
  // Per register: the six rows of the band, a bit each, for every column.
  std::vector<std::uint8_t> bits_;
  std::array<bool, REGISTERS> in_band_{};
  std::array<bool, REGISTERS> defined_{};
  std::array<std::uint16_t, REGISTERS> band_registers_{};
};

}  // namespace velumo
