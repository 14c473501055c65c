#include "host/terminal/terminal_picture.hpp"

#include "host/terminal/chafa_picture.hpp"
#include "host/terminal/symbol_picture.hpp"

namespace velumo {

namespace {

// Kitty keeps every image it was sent until told otherwise; q=2: no reply on the keyboard's line.
constexpr std::string_view KITTY_DELETE_ALL = "\x1b_Ga=d,d=A,q=2\x1b\\";

// A kitty image or sixels: the whole picture at once from its top-left cell.
class PixelPicture final : public TerminalPicture {
 public:
  PixelPicture(const PictureChoice& choice, const PictureLayout& layout,
               TerminalDescription& terminal)
      : kitty_(choice.kind == PictureKind::kitty),
        layout_(layout),
        terminal_(terminal),
        chafa_(choice, layout) {}

  void draw(const PictureUpdate& update, std::string& out) override {
    std::string picture = chafa_.render(update.frame, terminal_);
    if (!update.whole && picture == sent_) return;
    if (kitty_) out += KITTY_DELETE_ALL;
    out += "\x1b[H" + cursor_to(layout_.row, layout_.column);
    out += picture;
    sent_ = std::move(picture);
  }

  std::string_view removal() const override { return kitty_ ? KITTY_DELETE_ALL : ""; }

 private:
  const bool kitty_;
  const PictureLayout layout_;
  TerminalDescription& terminal_;
  ChafaPicture chafa_;
  std::string sent_;
};

}  // namespace

std::unique_ptr<TerminalPicture> make_terminal_picture(const PictureChoice& choice,
                                                       const PictureLayout& layout,
                                                       TerminalDescription& terminal) {
  if (choice.kind == PictureKind::symbols) {
    return make_symbol_picture(choice, layout);
  }
  return std::make_unique<PixelPicture>(choice, layout, terminal);
}

std::string cursor_to(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace velumo
