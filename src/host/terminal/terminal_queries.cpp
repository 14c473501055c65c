#include "host/terminal/terminal_queries.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "host/terminal/environment_value.hpp"
#include "host/terminal/terminal_identity.hpp"

namespace velumo {

namespace {

// The numbers of `text` between semicolons; nullopt where anything else stands among them. An
// empty one is left out: kitty ends its device attributes with a semicolon.
std::optional<std::vector<int>> numbers_of(std::string_view text) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t end = std::min(text.find(';'), text.size());
    int value = 0;
    const std::string_view part = text.substr(0, end);
    if (part.empty() && end < text.size()) {
      text.remove_prefix(end + 1);
      continue;
    }
    if (part.empty()) return numbers.empty() ? std::nullopt : std::optional(numbers);
    if (part.size() > 6) return std::nullopt;
    const auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc{} || ptr != part.data() + part.size()) return std::nullopt;
    numbers.push_back(value);
    if (end == text.size()) return numbers;
    text.remove_prefix(end + 1);
  }
}

// A size in pixels a real screen can show: anything beyond is ignored (fit_picture then checks
// the cells against the terminal's own number of them).
bool plausible_pixels(int pixels, int least) {
  return pixels >= least && pixels <= LARGEST_WINDOW_PIXELS;
}

// The inside of `ESC [ prefix ... suffix`, when the answer is that.
std::optional<std::string_view> inside(std::string_view answer, std::string_view prefix,
                                       std::string_view suffix) {
  if (!answer.starts_with(prefix) || answer.size() < prefix.size() + suffix.size() ||
      !answer.ends_with(suffix)) {
    return std::nullopt;
  }
  return answer.substr(prefix.size(), answer.size() - prefix.size() - suffix.size());
}

// A string answer's text without its terminator (ST, or BEL).
std::string_view without_terminator(std::string_view answer) {
  if (answer.ends_with(ST)) return answer.substr(0, answer.size() - ST.size());
  if (answer.ends_with("\a")) return answer.substr(0, answer.size() - 1);
  return answer;
}

// One colour component of X11's `rgb:` form, 1 to 4 hexadecimal digits, as 0..1.
std::optional<double> component(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  const auto [ptr, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc{} || ptr != digits.data() + digits.size()) return std::nullopt;
  return value / static_cast<double>((1u << (4 * digits.size())) - 1);
}

// `rgb:R/G/B` (or `rgba:R/G/B/A`): whether the colour is dark, by its relative luminance.
std::optional<bool> dark_colour(std::string_view colour) {
  if (colour.starts_with("rgba:")) {
    colour.remove_prefix(5);
  } else if (colour.starts_with("rgb:")) {
    colour.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  std::array<double, 3> rgb{};
  for (double& value : rgb) {
    const std::size_t end = std::min(colour.find('/'), colour.size());
    const std::optional<double> got = component(colour.substr(0, end));
    if (!got) return std::nullopt;
    value = *got;
    colour.remove_prefix(std::min(end + 1, colour.size()));
  }
  return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2] < 0.5;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Terminals known to hold back a frame between the marks of a synchronized update, by what they
// put in the environment; a terminal that answers the question itself is believed before this.
bool known_to_synchronize(const std::vector<std::string>& environment) {
  const std::string_view term = environment_value(environment, "TERM");
  for (const std::string_view known : {"xterm-kitty", "foot", "wezterm", "contour"}) {
    if (term.starts_with(known)) return true;
  }
  return environment_has(environment, "KITTY_WINDOW_ID") ||
         environment_has(environment, "WEZTERM_PANE");
}

// Terminals that draw the sextant symbols themselves (not from a font that may lack them): kitty,
// foot, WezTerm, contour and VTE (GNOME Terminal, Tilix, ...) from 0.66 on. Known by the version
// they answer or by what they put in the environment.
bool known_to_draw_sextants(const TerminalAnswers& answers,
                            const std::vector<std::string>& environment) {
  const std::string version = lowered(answers.version);
  for (const std::string_view name : {"kitty", "foot", "wezterm", "contour"}) {
    if (version.find(name) != std::string::npos) return true;
  }
  const std::string term = lowered(environment_value(environment, "TERM"));
  if (term.find("kitty") != std::string::npos || term.starts_with("foot") ||
      term.find("wezterm") != std::string::npos || term.find("contour") != std::string::npos) {
    return true;
  }
  if (environment_has(environment, "KITTY_WINDOW_ID") ||
      environment_has(environment, "WEZTERM_EXECUTABLE")) {
    return true;
  }
  if (environment_value(environment, "TERM_PROGRAM") == "WezTerm") return true;
  const std::string_view vte = environment_value(environment, "VTE_VERSION");
  int vte_version = 0;
  std::from_chars(vte.data(), vte.data() + vte.size(), vte_version);
  return vte_version >= 6600;
}

}  // namespace

void read_terminal_answer(std::string_view answer, TerminalAnswers& answers) {
  if (const auto attributes = inside(answer, PRIVATE_CSI, "c")) {
    const auto numbers = numbers_of(*attributes);
    if (!numbers) return;
    answers.device_attributes = true;
    // The first number is the terminal's class; the others are what it has.
    answers.sixels = std::find(numbers->begin() + 1, numbers->end(), 4) != numbers->end();
    return;
  }
  if (const auto graphics = inside(answer, PRIVATE_CSI, "S")) {
    // Item 2 (the sixel image's size), status 0 (done), width, height.
    const auto numbers = numbers_of(*graphics);
    // A limit beyond any screen (foot says 10000 x 10000) is no limit: the window's is.
    if (numbers && numbers->size() == 4 && (*numbers)[0] == 2 && (*numbers)[1] == 0 &&
        (*numbers)[2] > 0 && (*numbers)[3] > 0) {
      answers.largest_sixel_width = std::min((*numbers)[2], LARGEST_WINDOW_PIXELS);
      answers.largest_sixel_height = std::min((*numbers)[3], LARGEST_WINDOW_PIXELS);
    }
    return;
  }
  if (const auto mode = inside(answer, PRIVATE_CSI, "$y")) {
    // 1 set, 2 reset: the terminal knows the mode; 0 not known, 4 permanently reset.
    const auto numbers = numbers_of(*mode);
    if (numbers && numbers->size() == 2 && (*numbers)[0] == 2026) {
      answers.synchronized_output = (*numbers)[1] == 1 || (*numbers)[1] == 2;
    }
    return;
  }
  if (const auto size = inside(answer, CSI, "t")) {
    const auto numbers = numbers_of(*size);
    if (numbers && numbers->size() == 3 && (*numbers)[0] == 6 &&
        plausible_pixels((*numbers)[1], SMALLEST_CELL_PIXELS) &&
        plausible_pixels((*numbers)[2], SMALLEST_CELL_PIXELS)) {
      answers.cell_pixel_height = (*numbers)[1];
      answers.cell_pixel_width = (*numbers)[2];
    }
    return;
  }
  const std::string_view text = without_terminator(answer);
  if (text.starts_with(BACKGROUND_ANSWER)) {
    answers.dark_background = dark_colour(text.substr(BACKGROUND_ANSWER.size()));
    return;
  }
  if (text.starts_with(KITTY_GRAPHICS)) {
    // `i=31;OK` for the image queried; an error names what the terminal did not like.
    const std::size_t semicolon = text.find(';');
    answers.kitty_images =
        semicolon != std::string_view::npos &&
        text.substr(KITTY_GRAPHICS.size(), semicolon - KITTY_GRAPHICS.size()).find("i=31") !=
            std::string_view::npos &&
        text.substr(semicolon + 1) == "OK";
    return;
  }
  if (text.starts_with(VERSION_ANSWER)) {
    answers.version = std::string(text.substr(VERSION_ANSWER.size(), 64));
  }
}

bool is_last_terminal_answer(std::string_view answer) {
  return inside(answer, PRIVATE_CSI, "c").has_value();
}

TerminalAbilities with_answers(TerminalAbilities abilities, const TerminalAnswers& answers,
                               const std::vector<std::string>& environment) {
  if (answers.device_attributes) {
    abilities.sixels = answers.sixels;
    abilities.kitty_images = answers.kitty_images;
  }
  abilities.kitty_images = abilities.kitty_images || answers.kitty_images;
  abilities.synchronized_output =
      answers.synchronized_output
          ? *answers.synchronized_output
          : abilities.synchronized_output || known_to_synchronize(environment);
  if (answers.largest_sixel_width > 0) {
    abilities.largest_sixel_width = answers.largest_sixel_width;
    abilities.largest_sixel_height = answers.largest_sixel_height;
  }
  if (answers.cell_pixel_width > 0) {
    abilities.cell_pixel_width = answers.cell_pixel_width;
    abilities.cell_pixel_height = answers.cell_pixel_height;
  }
  if (answers.dark_background) abilities.dark_background = answers.dark_background;
  abilities.sextants = answers.kitty_images || known_to_draw_sextants(answers, environment);
  abilities.kitty_frame_edits = applies_kitty_frame_edits(answers.version, environment);
  abilities.empty_sixels_show_cells = shows_cells_under_empty_sixels(answers.version);
  // A multiplexer's own answers may say kitty images where they cannot pass through it, and the
  // outer terminal's variables stay in its environment.
  abilities.multiplexed = inside_multiplexer(environment);
  if (abilities.multiplexed) abilities.kitty_images = false;
  return abilities;
}

}  // namespace velumo
