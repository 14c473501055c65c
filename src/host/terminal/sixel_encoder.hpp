// Sixels in the frame's own colours: every colour the image holds gets a colour register of its
// own (a frame holds at most 24: 16 of the plane, 8 of the text), so nothing is quantised.
//
// A colour keeps its register from one image to the next, as long as the registers last: a
// terminal whose images share one set of registers then recolours nothing it showed before.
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
  // What every terminal with sixels in colour has at least (a VT340 has 16).
  static constexpr int REGISTERS = 256;

  explicit SixelEncoder(const PictureLayout& layout);

  const PictureImage& image() const { return image_; }

  // Appends one sixel image of image rows [top, bottom), its last band padded with black, drawn
  // from the cursor's cell. Appends nothing and returns false when its colours need more
  // registers than are left: forget_colours(), and send the whole picture anew.
  bool encode(const Frame& frame, int top, int bottom, std::string& out);
  void forget_colours();

 private:
  int register_for(std::uint32_t colour);
  void define(int number, std::uint32_t colour, std::string& out);
  void print_band(int used_count, std::string& out);

  PictureImage image_;
  int width_;
  // Open addressing: colour + 1 (0: free) -> register.
  std::array<std::uint32_t, 2 * REGISTERS> keys_{};
  std::array<std::uint16_t, 2 * REGISTERS> numbers_{};
  std::array<std::uint32_t, REGISTERS> colours_{};
  int registers_used_ = 0;
  // Per register: the six rows of the band, a bit each, for every column.
  std::vector<std::uint8_t> bits_;
  std::array<bool, REGISTERS> in_band_{};
  std::array<bool, REGISTERS> defined_{};  // in the image being made
  std::array<std::uint16_t, REGISTERS> band_registers_{};
};

}  // namespace velumo
