#include "host/terminal/kitty_picture.hpp"

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

#include "host/frame/png_file.hpp"
#include "host/terminal/escape_sequences.hpp"
#include "host/terminal/merged_rectangles.hpp"
#include "host/terminal/picture_image.hpp"

namespace velumo {

namespace {

// The largest piece of base64 a kitty graphics command may carry.
constexpr std::size_t CHUNK = 4096;

// The terminal's work for each command (kitty draws the image anew after each edit) is worth about
// this many frame pixels sent again: changes closer than that go in one edit.
constexpr long COMMAND_PIXELS = FRAME_WIDTH * FRAME_HEIGHT / 16;
// Edits that together cover this much of the frame are sent as the whole image: one command
// (in pieces), one picture for the terminal to make.
constexpr long WHOLE_IMAGE_PIXELS = FRAME_WIDTH * FRAME_HEIGHT / 2;

constexpr std::size_t base64_size(std::size_t bytes) {
  return (bytes + 2) / 3 * 4;
}

// `control` and then `png` in as many commands as it takes: all but the last say m=1.
void append_command(std::string_view control, const std::string& png, std::string& out) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
  const std::string_view data(encoded);
  for (std::size_t at = 0; at < data.size() || at == 0; at += CHUNK) {
    const bool last = at + CHUNK >= data.size();
    out += KITTY_GRAPHICS;
    if (at == 0) {
      out += control;
      out += ',';
    }
    out += last ? "m=0;" : "m=1;";
    out += data.substr(at, CHUNK);
    out += ST;
  }
  g_free(encoded);
}

class KittyPicture final : public TerminalPicture {
 public:
  KittyPicture(const PictureLayout& layout, bool edits)
      : layout_(layout),
        edits_(edits),
        image_(layout),
        pixels_(static_cast<std::size_t>(image_.width())) {}

  void draw(const PictureUpdate& update, std::string& out) override {
    if (update.whole) out += BLACK_SCREEN;
    if (update.whole || !edits_ || update.changed.all()) return draw_whole(update.frame, out);
    update.changed.rectangles(rects_);
    merge_rectangles(rects_, COMMAND_PIXELS);
    if (area_of(rects_) >= WHOLE_IMAGE_PIXELS) return draw_whole(update.frame, out);
    for (const PixelRect& rect : rects_) draw_edit(update.frame, rect, out);
  }

  std::string_view removal() const override { return KITTY_DELETE_IMAGE; }

 private:
  // An image sent again under its number replaces the one shown, placement and all, with nothing
  // erased under it; the cursor stays where it was (C=1), so nothing can scroll.
  void draw_whole(const Frame& frame, std::string& out) {
    const std::optional<std::string> png = png_of(frame, 0, 0, image_.width(), image_.height());
    if (!png) return;
    out += cursor_to(layout_.row, layout_.column);
    append_command("a=T,f=100,i=1,p=1,C=1,q=2", *png, out);
  }

  // A rectangle of the image's only frame (r=1) drawn anew where it is. Each edit fits in one
  // command: kitty 0.26 takes the later pieces of an edit sent in several for a new image, so a
  // rectangle too large for one is sent in halves.
  void draw_edit(const Frame& frame, const PixelRect& rect, std::string& out) {
    int left = 0, right = 0, top = 0, bottom = 0;
    image_.columns_showing(rect.x, rect.x + rect.width, left, right);
    image_.rows_showing(rect.y, rect.y + rect.height, top, bottom);
    if (left < right && top < bottom) draw_edit(frame, left, top, right, bottom, out);
  }

  void draw_edit(const Frame& frame, int left, int top, int right, int bottom, std::string& out) {
    const std::optional<std::string> png = png_of(frame, left, top, right, bottom);
    if (!png) return;
    if (base64_size(png->size()) > CHUNK && bottom - top > 1) {
      const int middle = top + (bottom - top) / 2;
      draw_edit(frame, left, top, right, middle, out);
      draw_edit(frame, left, middle, right, bottom, out);
      return;
    }
    append_command(
        "a=f,f=100,i=1,r=1,x=" + std::to_string(left) + ",y=" + std::to_string(top) + ",q=2", *png,
        out);
  }

  // The image's pixels from `left` to `right` and `top` to `bottom` as a PNG file; nothing when
  // it cannot be made, and then no command is sent for them.
  std::optional<std::string> png_of(const Frame& frame, int left, int top, int right, int bottom) {
    const int width = right - left;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top));
    for (int y = top; y < bottom; ++y) {
      image_.row(
          frame, y, left, right,
          pixels_.data() + static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width));
    }
    std::string png;
    if (!append_png(width, bottom - top, pixels_.data(), png)) return std::nullopt;
    return png;
  }

  const PictureLayout layout_;
  const bool edits_;  // the terminal applies edits of the image shown
  PictureImage image_;
  std::vector<std::uint32_t> pixels_;
  std::vector<PixelRect> rects_;
};

}  // namespace

std::unique_ptr<TerminalPicture> make_kitty_picture(const PictureLayout& layout, bool edits) {
  return std::make_unique<KittyPicture>(layout, edits);
}

}  // namespace velumo
