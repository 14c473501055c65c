/*
 * Plays the terminal's side of a picture program's output. read() cuts the bytes into escape
 * sequences and passes them to control(), sixel() or kitty(), which share one cursor and one
 * screen state. Sixels and erasing change pixels_ at once, while kitty images wait in a map by id
 * and are laid over a copy in screen(). A sequence must lie whole within one call of read(), but
 * the chunks of a kitty command are gathered across sequences. The first failure stops the reading
 * and leaves its reason in error_.
 */
#include "support/pixel_terminal.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace velumo::testing {

namespace {

// A digit extends the last number, a semicolon opens a new one at 0, and other characters are
// skipped. The list is never empty, so callers may use numbers[0] unchecked: "5;12" gives {5, 12},
// ";3" gives {0, 3} and "" gives {0}.
std::vector<int> numbers_in(std::string_view text) {
  std::vector<int> numbers{0};
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else if (c == ';') {
      numbers.push_back(0);
    }
  }
  return numbers;
}

// Splits "a=T,i=3" at the commas; a piece without an equals sign is dropped, and a repeated key
// keeps its last value.
std::map<std::string, std::string> keys_of(std::string_view control) {
  std::map<std::string, std::string> keys;
  std::size_t from = 0;
  while (from < control.size()) {
    std::size_t end = control.find(',', from);
    if (end == std::string_view::npos) end = control.size();
    const std::string_view pair = control.substr(from, end - from);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos) {
      keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    }
    from = end + 1;
  }
  return keys;
}

}  // namespace

std::uint32_t as_sixel_colour(std::uint32_t colour) {
  const auto percent = [](std::uint32_t level) {
    // The 127 rounds to the nearest percentage. The way there and back can lose a step: 128
    // becomes 50 and returns as 128, but 100 becomes 39 and returns as 99.
    return static_cast<int>((level * 100 + 127) / 255);
  };
  return from_percentages(percent(colour >> 16 & 0xFF), percent(colour >> 8 & 0xFF),
                          percent(colour & 0xFF));
}

PixelTerminal::PixelTerminal(int columns, int rows, int cell_width, int cell_height)
    : columns_(columns), rows_(rows), cell_width_(cell_width), cell_height_(cell_height) {
  pixels_.width = columns * cell_width;
  pixels_.height = rows * cell_height;
  pixels_.pixels.assign(static_cast<std::size_t>(pixels_.width) * pixels_.height,
                        TERMINAL_BACKGROUND);
}

// Keeps the first reason, also over later calls of read(), and returns false so that a caller can
// fail and return in one statement.
bool PixelTerminal::fail(std::string reason) {
  if (error_.empty()) error_ = std::move(reason);
  return false;
}

bool PixelTerminal::read(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes[at] != '\x1b') {
      // Text is not part of a picture in pixels.
      return fail("text in the picture at byte " + std::to_string(at));
    }
    if (at + 1 >= bytes.size()) return fail("a lone ESC at the end");
    const char kind = bytes[at + 1];
    if (kind == '[') {
      std::size_t end = at + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      if (end >= bytes.size()) return fail("an unfinished CSI");
      // The final byte goes along, so control() always gets at least one character: ESC [ 2;5H
      // arrives as "2;5H".
      if (!control(bytes.substr(at + 2, end - at - 1))) return false;
      at = end + 1;
    } else if (kind == 'P' || kind == '_') {
      const std::size_t end = bytes.find("\x1b\\", at);
      if (end == std::string_view::npos) return fail("an unfinished DCS or APC");
      const std::string_view body = bytes.substr(at + 2, end - at - 2);
      if (!(kind == 'P' ? sixel(body) : kitty(body))) return false;
      at = end + 2;
    } else {
      return fail(std::string("an unknown escape ") + kind);
    }
  }
  return true;
}

bool PixelTerminal::control(std::string_view sequence) {
  const char final = sequence.back();
  const std::vector<int> numbers = numbers_in(sequence.substr(0, sequence.size() - 1));
  if (sequence.front() == '?') return true;  // modes
  if (final == 'H') {
    // A missing or zero coordinate counts as 1, so a bare H goes to the top left. The cursor stays
    // 1-based, which is why the pixel sums subtract 1.
    row_ = std::max(1, numbers[0]);
    column_ = std::max(1, numbers.size() > 1 ? numbers[1] : 1);
    if (row_ > rows_ || column_ > columns_) return fail("the cursor moved off the screen");
  } else if (final == 'm') {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] == 0) black_background_ = false;
      // 48;5;n sets the background; only n = 16 counts as black. Its operands are skipped, or the
      // last 0 of 48;5;0 would be read as a reset.
      if (numbers[i] == 48 && i + 2 < numbers.size() && numbers[i + 1] == 5) {
        black_background_ = numbers[i + 2] == 16;
        i += 2;
      }
    }
  } else if (final == 'X') {
    // Erases cells from the cursor on, in the row, with the images under them.
    const int count = std::max(1, numbers[0]);
    const std::uint32_t colour = black_background_ ? 0u : TERMINAL_BACKGROUND;
    // With cells 8 pixels wide, column 3 and a count of 2 clear x from 16 to 31. A count past the
    // row's end is cut there, and the cursor does not move.
    for (int y = (row_ - 1) * cell_height_; y < row_ * cell_height_; ++y) {
      for (int x = (column_ - 1) * cell_width_;
           x < std::min(columns_, column_ - 1 + count) * cell_width_; ++x) {
        pixels_.pixels[static_cast<std::size_t>(y) * pixels_.width + x] = colour;
      }
    }
  } else if (final == 'J' && numbers[0] == 2) {
    // The images stay in the map, only unplaced: a later edit of one is still accepted, but
    // screen() leaves it out until it is sent again.
    std::fill(pixels_.pixels.begin(), pixels_.pixels.end(),
              black_background_ ? 0u : TERMINAL_BACKGROUND);
    // Erasing the screen takes images with it.
    for (auto& [id, image] : kitty_images_) image.placed = false;
  } else {
    return fail("an unexpected control sequence " + std::string(sequence));
  }
  return true;
}

bool PixelTerminal::sixel(std::string_view data) {
  const std::size_t q = data.find('q');
  if (q == std::string_view::npos) return fail("a DCS that is no sixel image");
  const std::vector<int> parameters = numbers_in(data.substr(0, q));
  // A second parameter of 1 means that zero bits leave the pixels below untouched, which is the
  // only way the drawing loop treats them.
  if (parameters.size() < 2 || parameters[1] != 1) {
    return fail("a sixel image whose empty sixels are not left as they are");
  }
  sixel_rows.push_back(row_);
  // Registers start undefined for each image, so an image cannot lean on colours defined by an
  // earlier one.
  std::array<std::uint32_t, 256> registers{};
  std::array<bool, 256> defined{};
  const int left = (column_ - 1) * cell_width_;
  const int top = (row_ - 1) * cell_height_;
  // A band is a strip of six pixel rows, current is -1 while no register is selected, and repeat
  // holds for the next sixel character only.
  int x = 0, band = 0, current = -1, repeat = 1;
  int declared_width = -1;
  std::size_t at = q + 1;
  const auto number = [&] {
    int value = 0;
    while (at < data.size() && data[at] >= '0' && data[at] <= '9')
      value = value * 10 + (data[at++] - '0');
    return value;
  };
  while (at < data.size()) {
    const char c = data[at++];
    if (c == '"') {
      std::vector<int> raster;
      raster.push_back(number());
      while (at < data.size() && data[at] == ';') {
        ++at;
        raster.push_back(number());
      }
      if (raster.size() == 4) declared_width = raster[2];
    } else if (c == '#') {
      const int chosen = number();
      if (chosen >= 256) return fail("a colour register past 255");
      if (at < data.size() && data[at] == ';') {
        // A definition leaves the register selected before it selected (as xterm does).
        current = -1;
        // The first value is the colour space, then come the percentages: "#5;2;100;0;0" makes
        // register 5 0xFF0000.
        std::array<int, 4> values{};
        for (int& value : values) {
          if (at >= data.size() || data[at] != ';') return fail("a short colour definition");
          ++at;
          value = number();
        }
        if (values[0] != 2) return fail("a colour not in RGB");
        registers[static_cast<std::size_t>(chosen)] =
            from_percentages(values[1], values[2], values[3]);
        defined[static_cast<std::size_t>(chosen)] = true;
        ++colour_definitions;
        highest_register = std::max(highest_register, chosen);
      } else if (!defined[static_cast<std::size_t>(chosen)]) {
        return fail("a colour register used before its definition in the image");
      } else {
        current = chosen;
      }
    } else if (c == '!') {
      repeat = number();
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c >= '?' && c <= '~') {
      if (current < 0) return fail("sixels drawn before a colour register is selected");
      // The lowest bit is the top row of the band: '@' gives 1, the top pixel alone, and '~' gives
      // 63, all six.
      const int bits = c - '?';
      for (int i = 0; i < repeat; ++i, ++x) {
        for (int r = 0; r < 6; ++r) {
          if (!(bits >> r & 1)) continue;
          const int px = left + x, py = top + band * 6 + r;
          // A terminal draws what reaches past its screen nowhere.
          if (px >= pixels_.width || py >= pixels_.height) continue;
          pixels_.pixels[static_cast<std::size_t>(py) * pixels_.width + px] =
              registers[static_cast<std::size_t>(current)];
        }
      }
      // x is already one past the last column drawn, so being equal to the width still fits.
      if (declared_width >= 0 && x > declared_width) return fail("sixels past the image's width");
      repeat = 1;
    } else {
      return fail(std::string("an unknown character in sixels: ") + c);
    }
  }
  return true;
}

bool PixelTerminal::kitty(std::string_view command) {
  if (command.empty() || command[0] != 'G') return fail("an APC that is no kitty command");
  const std::size_t semicolon = command.find(';');
  const std::string_view control = command.substr(
      1, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - 1);
  auto keys = keys_of(control);
  if (semicolon != std::string_view::npos) kitty_payload_ += command.substr(semicolon + 1);
  // Later chunks may carry little more than m, so the first chunk's keys are kept for the whole
  // command, while m is read from each chunk itself.
  if (kitty_control_.empty()) kitty_control_ = std::string(control);
  if (keys["m"] == "1") {
    // kitty 0.26 takes the later pieces of an edit for a new image.
    if (kitty_control_.find("a=f") != std::string::npos) return fail("an edit in several pieces");
    return true;
  }
  // The whole command, with the keys of its first chunk.
  keys = keys_of(kitty_control_);
  // Both buffers are emptied before the checks below, so the next command starts afresh even when
  // this one fails.
  std::string payload = std::move(kitty_payload_);
  kitty_payload_.clear();
  kitty_control_.clear();
  if (keys["q"] != "2") return fail("a kitty command that asks for replies");
  // Looking up a missing key gives an empty string, so a missing i, x or y counts as 0.
  const int id = std::atoi(keys["i"].c_str());
  const std::string action = keys["a"];
  // A deletion carries no picture and returns before the format is checked; it counts even when no
  // image has that id.
  if (action == "d") {
    ++kitty_deletions;
    kitty_images_.erase(id);
    return true;
  }
  if (keys["f"] != "100") return fail("kitty data that is not PNG");
  gsize length = 0;
  guchar* decoded = g_base64_decode(payload.c_str(), &length);
  const Picture picture = decode_png({reinterpret_cast<const char*>(decoded), length});
  g_free(decoded);
  if (picture.width == 0) return fail("kitty data that does not decode as PNG");
  if (action == "T") {
    ++kitty_images_sent;
    if (keys["C"] != "1") return fail("a kitty image that moves the cursor");
    // The image is pinned to the cursor's present cell, and one with the same id is replaced.
    kitty_images_[id] = {picture, column_, row_, true};
  } else if (action == "f") {
    ++kitty_edits;
    const auto found = kitty_images_.find(id);
    if (found == kitty_images_.end()) return fail("an edit of an image never sent");
    if (keys["r"] != "1") return fail("an edit of a frame other than the image's own");
    Picture& image = found->second.pixels;
    const int x0 = std::atoi(keys["x"].c_str()), y0 = std::atoi(keys["y"].c_str());
    // An edit may end exactly at the edge: x 600 and width 40 fit an image 640 wide.
    if (x0 + picture.width > image.width || y0 + picture.height > image.height) {
      return fail("an edit past the image's edge");
    }
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        image.pixels[static_cast<std::size_t>(y0 + y) * image.width + x0 + x] = picture.at(x, y);
      }
    }
  } else {
    return fail("an unknown kitty action " + action);
  }
  return true;
}

// Works on a copy, so pixels_ keeps what lies under the images. They are drawn by rising id, the
// higher over the lower, and cut at the right and bottom edges.
Picture PixelTerminal::screen() const {
  Picture shown = pixels_;
  for (const auto& [id, image] : kitty_images_) {
    if (!image.placed) continue;
    const int left = (image.column - 1) * cell_width_, top = (image.row - 1) * cell_height_;
    for (int y = 0; y < image.pixels.height && top + y < shown.height; ++y) {
      for (int x = 0; x < image.pixels.width && left + x < shown.width; ++x) {
        shown.pixels[static_cast<std::size_t>(top + y) * shown.width + left + x] =
            image.pixels.at(x, y);
      }
    }
  }
  return shown;
}

}  // namespace velumo::testing
