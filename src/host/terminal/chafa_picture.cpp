#include "host/terminal/chafa_picture.hpp"

#include <bit>

namespace velumo {

namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000u;
// 0xAARRGGBB in memory: B, G, R, A on a little-endian machine, A, R, G, B on a big-endian one.
constexpr ChafaPixelType PIXEL_TYPE = std::endian::native == std::endian::little
                                          ? CHAFA_PIXEL_BGRA8_UNASSOCIATED
                                          : CHAFA_PIXEL_ARGB8_UNASSOCIATED;

// Half of the largest luminance.
constexpr int BRIGHT = 10 * 128;

// A terminal that the database lends its sequences from, for a mode asked for by name.
const char* terminal_known_for(PictureKind kind) {
  switch (kind) {
    case PictureKind::kitty:
      return "TERM=xterm-kitty";
    case PictureKind::sixels:
      return "TERM=mlterm";
    case PictureKind::symbols:
      break;
  }
  return nullptr;
}

ChafaTermInfo* detect(const std::vector<std::string>& environment) {
  std::vector<gchar*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
  envp.push_back(nullptr);
  return chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
}

ChafaCanvasMode canvas_mode(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::direct:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ColourDepth::indexed_256:
      // The 16 lowest colours of the 256 are the user's to redefine; the other 240 are fixed.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::indexed_16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case ColourDepth::two_colours:
      break;
  }
  return CHAFA_CANVAS_MODE_FGBG_BGFG;
}

ChafaPixelMode pixel_mode(PictureKind kind) {
  switch (kind) {
    case PictureKind::kitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case PictureKind::sixels:
      return CHAFA_PIXEL_MODE_SIXELS;
    case PictureKind::symbols:
      break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

}  // namespace

TerminalDescription::TerminalDescription(const std::vector<std::string>& environment)
    : info_(detect(environment)) {}

TerminalDescription::~TerminalDescription() {
  chafa_term_info_unref(info_);
}

TerminalAbilities TerminalDescription::abilities() const {
  TerminalAbilities abilities;
  abilities.kitty_images =
      chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  abilities.sixels = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  abilities.direct_colour = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT);
  abilities.colours_256 = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256);
  abilities.colours_16 = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16);
  return abilities;
}

void TerminalDescription::provide(PictureKind kind) {
  const char* known = terminal_known_for(kind);
  if (!known) return;
  ChafaTermInfo* lender = detect({known});
  // Only what is missing is taken: the terminal's own sequences stay.
  chafa_term_info_supplement(info_, lender);
  chafa_term_info_unref(lender);
}

ChafaPicture::ChafaPicture(const PictureChoice& choice, const PictureLayout& layout)
    : choice_(choice) {
  // The host runs on one thread, and a picture this small is made faster by it alone than by
  // workers that would be started and stopped for every frame.
  chafa_set_n_threads(1);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, layout.columns, layout.rows);
  chafa_canvas_config_set_cell_geometry(config, layout.cell_width, layout.cell_height);
  chafa_canvas_config_set_pixel_mode(config, pixel_mode(choice.kind));
  chafa_canvas_config_set_canvas_mode(config, choice.kind == PictureKind::symbols
                                                  ? canvas_mode(choice.depth)
                                                  : CHAFA_CANVAS_MODE_TRUECOLOR);
  // The machine's colours as they are: no stretching of contrast or saturation.
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  // The symbols that SextantReduction's cells are drawn with.
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                            CHAFA_SYMBOL_TAG_VHALF | CHAFA_SYMBOL_TAG_SEXTANT));
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_symbol_map_unref(symbols);
  canvas_ = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  if (choice.kind == PictureKind::symbols) {
    reduction_.emplace(layout.columns, layout.rows);
    // libchafa blanks a canvas at every print until a picture has been drawn on it once, which
    // would take away the cells set here: one black pixel is that picture.
    const std::uint32_t black = OPAQUE;
    chafa_canvas_draw_all_pixels(canvas_, PIXEL_TYPE, reinterpret_cast<const guint8*>(&black), 1, 1,
                                 4);
  } else {
    pixels_.resize(FRAME_WIDTH * FRAME_HEIGHT);
  }
}

ChafaPicture::~ChafaPicture() {
  chafa_canvas_unref(canvas_);
}

std::string ChafaPicture::render(const Frame& frame, TerminalDescription& terminal) {
  if (reduction_) {
    draw_symbols(frame);
  } else {
    draw_pixels(frame);
  }
  GString* printed = chafa_canvas_print(canvas_, terminal.get());
  std::string bytes(printed->str, printed->len);
  g_string_free(printed, TRUE);
  return bytes;
}

// libchafa's own matching weighs many symbols against every cell and took 5 to 9 ms a frame
// (whatever its work factor and symbol set: even a blank alone on a frame already at the
// canvas' size took 3.7 ms). The cells are chosen here instead and only printed by libchafa,
// which turns their colours into the terminal's (its 240 or 16 colours where it has no others).
void ChafaPicture::draw_symbols(const Frame& frame) {
  reduction_->reduce(frame, cells_);
  const int columns = reduction_->columns();
  const bool two_colours = choice_.depth == ColourDepth::two_colours;
  for (int y = 0; y < reduction_->rows(); ++y) {
    std::uint32_t foreground = 0;
    for (int x = 0; x < columns; ++x) {
      SextantCell cell = cells_[static_cast<std::size_t>(y * columns + x)];
      if (two_colours) {
        // The terminal's foreground goes where the picture is brighter; a cell of one colour is
        // lit when that colour is bright.
        if (cell.sextants == 0 && luminance(cell.background) >= BRIGHT) {
          cell.sextants = ALL_SEXTANTS;
        } else if (luminance(cell.foreground) < luminance(cell.background)) {
          cell.sextants ^= ALL_SEXTANTS;
        }
        chafa_canvas_set_char_at(canvas_, x, y, sextant_character(cell.sextants));
        chafa_canvas_set_colors_at(canvas_, x, y, 0xFFFFFF, -1);
        continue;
      }
      // A blank keeps the foreground of the cell before it, which then needs no sequence.
      if (cell.sextants != 0) foreground = cell.foreground;
      chafa_canvas_set_char_at(canvas_, x, y, sextant_character(cell.sextants));
      chafa_canvas_set_colors_at(canvas_, x, y, static_cast<gint>(foreground),
                                 static_cast<gint>(cell.background));
    }
  }
}

void ChafaPicture::draw_pixels(const Frame& frame) {
  for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = frame.pixels[i] | OPAQUE;
  chafa_canvas_draw_all_pixels(canvas_, PIXEL_TYPE, reinterpret_cast<const guint8*>(pixels_.data()),
                               FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH * 4);
}

}  // namespace velumo
