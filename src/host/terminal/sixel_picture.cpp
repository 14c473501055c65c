#include "host/terminal/sixel_picture.hpp"

#include <numeric>
#include <vector>

#include "host/terminal/escape_sequences.hpp"
#include "host/terminal/sixel_encoder.hpp"

namespace velumo {

namespace {

// A sixel image is drawn from the top of the cursor's cell, so a strip of the picture can be
// sent alone only where it starts on a cell's top edge; and it is made of whole bands, so it
// must end on a band's edge too, or its padding would paint over the rows below it. Strips are
// therefore cut where both edges meet: every lcm(6, cell height) rows. The picture's image ends
// with the last whole band inside its cells (the layout keeps the frame above it): a terminal
// paints a band's every row, and one reaching past the last row erased for it shows in the row
// below, or scrolls the screen where that is the last.
//
// A terminal keeps every sixel image it was sent as a picture of its own, over the cells, up to a
// small number (xterm keeps 16, and takes the oldest one's place for the next); what a strip
// covers is erased first, which takes the images under it out of those cells and ends the ones it
// covers whole. So a picture of the whole image and its strips never holds more than one image
// for each strip and the whole, and where that would be more than a terminal keeps, only whole
// images are sent.
constexpr int IMAGES_KEPT = 16;

class SixelPicture final : public TerminalPicture {
 public:
  SixelPicture(const PictureLayout& layout, bool black)
      : layout_(layout),
        encoder_(layout, black),
        strip_(std::lcm(SIXEL_BAND, layout.cell_height)),
        sent_height_(whole_sixel_bands(layout.image_height())) {}

  void draw(const PictureUpdate& update, std::string& out) override {
    // A single strip is the whole image; more than a terminal keeps images, and the first would
    // go from under the others.
    const int strips = (sent_height_ + strip_ - 1) / strip_;
    if (update.whole || update.changed.all() || strips < 2 || strips + 1 > IMAGES_KEPT) {
      return draw_whole(update.frame, out);
    }
    const std::vector<bool> changed = changed_strips(update.changed);
    for (std::size_t first = 0; first < changed.size(); ++first) {
      if (!changed[first]) continue;
      std::size_t end = first;
      while (end < changed.size() && changed[end]) ++end;
      const int top = static_cast<int>(first) * strip_;
      const int bottom = std::min(sent_height_, static_cast<int>(end) * strip_);
      erase_cells(top, bottom, out);
      out += cursor_to(layout_.row + top / layout_.cell_height, layout_.column);
      encoder_.encode(update.frame, top, bottom, out);
      first = end;
    }
  }

 private:
  void draw_whole(const Frame& frame, std::string& out) {
    out += BLACK_SCREEN;
    out += cursor_to(layout_.row, layout_.column);
    encoder_.encode(frame, 0, sent_height_, out);
  }

  // Erases the picture's cells of image rows [top, bottom) to black.
  void erase_cells(int top, int bottom, std::string& out) const {
    const int last_row = layout_.row + layout_.rows - 1;
    out += BLACK_BACKGROUND;
    for (int row = layout_.row + top / layout_.cell_height;
         row <= std::min(last_row, layout_.row + (bottom - 1) / layout_.cell_height); ++row) {
      out += cursor_to(row, layout_.column);
      out += erase_characters(layout_.columns);
    }
    out += RESET_ATTRIBUTES;
  }

  // Which strips hold an image row of a changed block.
  std::vector<bool> changed_strips(const ChangedBlocks& blocks) const {
    std::vector<bool> strips(static_cast<std::size_t>((sent_height_ + strip_ - 1) / strip_));
    for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
      bool any = false;
      for (int across = 0; across < CHANGE_BLOCKS_ACROSS && !any; ++across) {
        any = blocks.test(across, down);
      }
      if (!any) continue;
      int top = 0;
      int bottom = 0;
      encoder_.image().rows_showing(down * CHANGE_BLOCK_HEIGHT, (down + 1) * CHANGE_BLOCK_HEIGHT,
                                    top, bottom);
      if (top == bottom) continue;  // outside the part of the frame the terminal shows
      for (int strip = top / strip_; strip * strip_ < bottom; ++strip) {
        strips[static_cast<std::size_t>(strip)] = true;
      }
    }
    return strips;
  }

  const PictureLayout layout_;
  SixelEncoder encoder_;
  const int strip_;        // image rows
  const int sent_height_;  // the image's rows that whole bands fill
};

}  // namespace

std::unique_ptr<TerminalPicture> make_sixel_picture(const PictureLayout& layout, bool black) {
  return std::make_unique<SixelPicture>(layout, black);
}

}  // namespace velumo
