#include "host/terminal/sixel_encoder.hpp"

#include <algorithm>
#include <charconv>

#include "host/terminal/escape_sequences.hpp"

namespace velumo {

namespace {

void append_number(int value, std::string& out) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Sixel colours are whole percentages of each primary: the nearest one. The machine's 16 levels
// of a primary stay 16, each shown within 1.3 of its own 8-bit value.
int percent(std::uint32_t level) {
  return static_cast<int>((level * 100 + 127) / 255);
}

std::size_t slot_of(std::uint32_t colour) {
  return (colour * 2654435761u) >> 23;  // 9 bits: 512 slots
}

void append_run(char sixel, int count, std::string& out) {
  if (count > 3) {
    out += '!';
    append_number(count, out);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

static_assert(2 * SixelEncoder::REGISTERS == 512, "slot_of() gives 9 bits");

SixelEncoder::SixelEncoder(const PictureLayout& layout, bool black)
    : image_(layout),
      width_(image_.width()),
      black_(black),
      bits_(static_cast<std::size_t>(REGISTERS) * static_cast<std::size_t>(width_)) {}

int SixelEncoder::register_for(std::uint32_t colour) {
  for (std::size_t slot = slot_of(colour);; slot = (slot + 1) % keys_.size()) {
    if (keys_[slot] == colour + 1) return numbers_[slot];
    if (keys_[slot] != 0) continue;
    if (registers_used_ == REGISTERS) return 0;
    keys_[slot] = colour + 1;
    numbers_[slot] = static_cast<std::uint16_t>(registers_used_);
    colours_[static_cast<std::size_t>(registers_used_)] = colour;
    return registers_used_++;
  }
}

void SixelEncoder::encode(const Frame& frame, int top, int bottom, std::string& out) {
  keys_.fill(0);
  registers_used_ = 0;
  defined_.fill(false);
  const int bands = (bottom - top + SIXEL_BAND - 1) / SIXEL_BAND;
  // The raster attributes give the size, so that the terminal knows it before the first band.
  out += SIXELS_BEGIN;
  out += "\"1;1;";
  append_number(width_, out);
  out += ';';
  append_number(bands * SIXEL_BAND, out);
  // Black, the first colour looked up, takes register 0; left empty, it is defined all the same,
  // for a terminal that would fill an image's background with register 0 whatever P2 says.
  register_for(0);
  if (!black_) {
    defined_[BLACK] = true;
    out += "#0;2;0;0;0";
  }
  const std::uint32_t* pixels = frame.pixels.data();
  for (int band = 0; band < bands; ++band) {
    const std::uint32_t* rows[SIXEL_BAND];
    for (int r = 0; r < SIXEL_BAND; ++r) {
      const int source = image_.frame_row(top + band * SIXEL_BAND + r);
      rows[r] = source < 0 ? nullptr : pixels + static_cast<std::size_t>(source) * FRAME_WIDTH;
    }
    // Each pixel's bit goes into its register's row of sixels; runs of one colour (black, most
    // of the picture) find their register without a look-up.
    int used = 0;
    std::uint32_t last_colour = 0;
    int last_register = register_for(0);
    for (int x = 0; x < width_; ++x) {
      const int column = image_.frame_column(x);
      for (int r = 0; r < SIXEL_BAND; ++r) {
        const std::uint32_t colour = rows[r] && column >= 0 ? rows[r][column] : 0u;
        if (colour != last_colour) {
          last_colour = colour;
          last_register = register_for(colour);
        }
        if (!in_band_[static_cast<std::size_t>(last_register)]) {
          in_band_[static_cast<std::size_t>(last_register)] = true;
          band_registers_[static_cast<std::size_t>(used++)] =
              static_cast<std::uint16_t>(last_register);
        }
        bits_[static_cast<std::size_t>(last_register) * static_cast<std::size_t>(width_) +
              static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1u << r);
      }
    }
    print_band(used, out);
    if (band + 1 < bands) out += '-';
  }
  out += ST;
}

// Each colour of the band in turn (black only where it is drawn), from the band's left edge
// ('$'), in runs of one sixel.
void SixelEncoder::print_band(int used_count, std::string& out) {
  bool first = true;
  for (int i = 0; i < used_count; ++i) {
    const int number = band_registers_[static_cast<std::size_t>(i)];
    in_band_[static_cast<std::size_t>(number)] = false;
    std::uint8_t* row = bits_.data() + static_cast<std::size_t>(number) * width_;
    if (number == BLACK && !black_) {
      std::fill_n(row, width_, 0);
      continue;
    }
    if (!first) out += '$';
    first = false;
    // A definition does not select the register it defines: xterm goes on drawing in the one
    // selected before.
    if (!defined_[static_cast<std::size_t>(number)]) {
      defined_[static_cast<std::size_t>(number)] = true;
      const std::uint32_t colour = colours_[static_cast<std::size_t>(number)];
      out += '#';
      append_number(number, out);
      out += ";2;";
      append_number(percent(colour >> 16 & 0xFF), out);
      out += ';';
      append_number(percent(colour >> 8 & 0xFF), out);
      out += ';';
      append_number(percent(colour & 0xFF), out);
    }
    out += '#';
    append_number(number, out);
    // Empty columns at the end of the row say nothing.
    int end = width_;
    while (end > 0 && row[end - 1] == 0) --end;
    for (int x = 0; x < end;) {
      const std::uint8_t value = row[x];
      int run = 1;
      while (x + run < end && row[x + run] == value) ++run;
      append_run(static_cast<char>('?' + value), run, out);
      x += run;
    }
    std::fill_n(row, width_, 0);
  }
}

}  // namespace velumo
