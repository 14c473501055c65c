// The frame turned into what a terminal draws, on the cells a PictureLayout gives: a kitty image
// or sixels made by libchafa, or symbols in colour, chosen here (SextantReduction) and printed by
// libchafa in the sequences and colours the terminal has.
#pragma once

#include <chafa.h>

#include <optional>
#include <string>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/sextant_cells.hpp"

namespace velumo {

// The terminal as the terminal database knows it from an environment (TERM and the variables
// terminals set); a mode asked for that the database does not credit the terminal with is added.
class TerminalDescription {
 public:
  // environment: "NAME=value" strings.
  explicit TerminalDescription(const std::vector<std::string>& environment);
  ~TerminalDescription();
  TerminalDescription(const TerminalDescription&) = delete;
  TerminalDescription& operator=(const TerminalDescription&) = delete;

  TerminalAbilities abilities() const;
  // Makes sure the sequences of `kind` are there.
  void provide(PictureKind kind);
  ChafaTermInfo* get() const { return info_; }

 private:
  ChafaTermInfo* info_ = nullptr;
};

class ChafaPicture {
 public:
  ChafaPicture(const PictureChoice& choice, const PictureLayout& layout);
  ~ChafaPicture();
  ChafaPicture(const ChafaPicture&) = delete;
  ChafaPicture& operator=(const ChafaPicture&) = delete;

  // The bytes that draw `frame` from the cursor on: for symbols, rows separated by line feeds,
  // each beginning and ending with the terminal's attributes reset.
  std::string render(const Frame& frame, TerminalDescription& terminal);

 private:
  void draw_symbols(const Frame& frame);
  void draw_pixels(const Frame& frame);

  PictureChoice choice_;
  ChafaCanvas* canvas_ = nullptr;
  std::vector<std::uint32_t> pixels_;          // for pixels: the frame with its alpha made opaque
  std::optional<SextantReduction> reduction_;  // for symbols
  std::vector<SextantCell> cells_;
};

}  // namespace velumo
