#include "host/terminal/terminal_picture.hpp"

#include <vector>

#include "host/terminal/chafa_picture.hpp"
#include "host/terminal/kitty_picture.hpp"
#include "host/terminal/sixel_picture.hpp"

namespace velumo {

namespace {

// The rows of a picture in symbols: libchafa separates them by line feeds.
std::vector<std::string_view> rows_of(std::string_view picture) {
  std::vector<std::string_view> rows;
  std::size_t from = 0;
  for (std::size_t at; (at = picture.find('\n', from)) != std::string_view::npos; from = at + 1) {
    rows.push_back(picture.substr(from, at - from));
  }
  rows.push_back(picture.substr(from));
  return rows;
}

// Symbols in colour, one row of cells after another.
class SymbolPicture final : public TerminalPicture {
 public:
  SymbolPicture(const PictureChoice& choice, const PictureLayout& layout,
                TerminalDescription& terminal)
      : layout_(layout), terminal_(terminal), chafa_(choice, layout) {}

  void draw(const PictureUpdate& update, std::string& out) override {
    std::string picture = chafa_.render(update.frame, terminal_);
    if (!update.whole && picture == sent_) return;
    // Every row starts at a position of its own: nothing depends on how the terminal ends a
    // line, and nothing can scroll. A row the terminal shows already is left out: libchafa ends
    // every row with the attributes reset, as the frame before ended, so no row depends on what
    // was written before it.
    const std::vector<std::string_view> rows = rows_of(picture);
    const std::vector<std::string_view> shown =
        update.whole ? std::vector<std::string_view>{} : rows_of(sent_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i < shown.size() && rows[i] == shown[i]) continue;
      out += cursor_to(layout_.row + static_cast<int>(i), layout_.column);
      out += rows[i];
    }
    sent_ = std::move(picture);
  }

 private:
  const PictureLayout layout_;
  TerminalDescription& terminal_;
  ChafaPicture chafa_;
  std::string sent_;  // the last picture's bytes
};

}  // namespace

std::unique_ptr<TerminalPicture> make_terminal_picture(const PictureChoice& choice,
                                                       const PictureLayout& layout,
                                                       TerminalDescription& terminal) {
  if (choice.kind == PictureKind::symbols) {
    return std::make_unique<SymbolPicture>(choice, layout, terminal);
  }
  if (choice.kind == PictureKind::kitty) return make_kitty_picture(layout);
  return make_sixel_picture(layout);
}

std::string cursor_to(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace velumo
