// The window's picture without a display: its size on a desktop, the 4:3 look, where the picture
// stands in a window of any size, drawing only what changed, and where F12 puts screenshots.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/frame/changed_blocks.hpp"
#include "host/window/picture_map.hpp"
#include "host/window/screenshot_folder.hpp"
#include "support/full_disk.hpp"
#include "support/program_runner.hpp"

namespace velumo::testing {
namespace {

TEST(WindowPicture, DefaultScaleIsTheLargestThatLeavesRoomOnTheDesktop) {
  struct Case {
    PixelSize usable;
    int square, four_to_three;
  };
  const Case cases[] = {
      {{1920, 1053}, 2, 2},  // a full-HD desktop below a panel
      {{1280, 1024}, 1, 1},  // two planes wide exactly, but no room for the window's frame
      {{1600, 1200}, 2, 2}, {{2560, 1410}, 3, 2},  // 480 x 3 is too tall, 400 x 3 is not
      {{3840, 2112}, 5, 4}, {{800, 600}, 1, 1},
      {{600, 300}, 1, 1},  // smaller than the picture: still shown, at 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_scale(picture_size(Aspect::square), c.usable), c.square) << c.usable.width;
    EXPECT_EQ(default_scale(picture_size(Aspect::four_to_three), c.usable), c.four_to_three)
        << c.usable.width;
  }
}

// A 4:3 picture at `scale` from a frame, as 32-bit pixels.
std::vector<std::uint32_t> four_to_three(const Frame& frame, int scale) {
  const PixelSize size = picture_size(Aspect::four_to_three);
  const PixelSize output{size.width * scale, size.height * scale};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(output.width) * output.height,
                                 0xDEADBEEF);
  const PictureMap map(Aspect::four_to_three, output, PictureFit::whole_scale);
  paint_picture(frame, map, {0, 0, FRAME_WIDTH, FRAME_HEIGHT}, out.data(), output.width * 4);
  return out;
}

// What the graphics hardware gives for 4:3: the plane enlarged `factor` times by nearest
// sampling, then one bilinear sample at the centre of each shown line.
double reference_line(const std::vector<double>& plane_rows, int factor, int line, int height) {
  const int lines = static_cast<int>(plane_rows.size()) * factor;
  const double at = std::clamp((line + 0.5) * lines / height - 0.5, 0.0, lines - 1.0);
  const int upper = static_cast<int>(at);
  const int lower = std::min(upper + 1, lines - 1);
  const double weight = at - upper;
  return plane_rows[upper / factor] * (1 - weight) + plane_rows[lower / factor] * weight;
}

TEST(WindowPicture, FourToThreeIsThePrescaleAndOneSmoothStepWithCrispColumns) {
  // Rows of random brightness, so that a row mixed with the wrong neighbour or by the wrong
  // weight shows; every other column dark, so that a column mixed with the next one shows.
  std::vector<double> rows(FRAME_HEIGHT);
  unsigned seed = 12345;
  for (double& row : rows) {
    seed = seed * 1103515245 + 12345;
    row = (seed >> 16) % 256;
  }
  Frame frame;
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    for (int x = 0; x < FRAME_WIDTH; ++x) {
      frame.pixels[y * FRAME_WIDTH + x] = x % 2 ? 0 : static_cast<std::uint32_t>(rows[y]);
    }
  }
  for (const int scale : {1, 2, 3}) {
    const std::vector<std::uint32_t> out = four_to_three(frame, scale);
    const int width = FRAME_WIDTH * scale, height = 480 * scale;
    for (int line = 0; line < height; ++line) {
      const std::uint32_t* row = &out[static_cast<std::size_t>(line) * width];
      for (int x = 0; x < width; ++x) {
        if ((x / scale) % 2) {
          ASSERT_EQ(row[x], 0u) << "scale " << scale << " line " << line << " x " << x;
        } else {
          ASSERT_EQ(row[x], row[0]) << "scale " << scale << " line " << line << " x " << x;
        }
      }
      const int factor = (height + FRAME_HEIGHT - 1) / FRAME_HEIGHT;
      EXPECT_NEAR(row[0], reference_line(rows, factor, line, height), 1.5)
          << "scale " << scale << " line " << line;
    }
  }
}

TEST(WindowPicture, FourToThreeMixesRowsWithoutBleedingBetweenPrimaries) {
  // Red and blue rows in turn: a line is some of each, adding up to full, and never green.
  Frame frame;
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    for (int x = 0; x < FRAME_WIDTH; ++x) {
      frame.pixels[y * FRAME_WIDTH + x] = y % 2 ? 0x0000FFu : 0xFF0000u;
    }
  }
  int mixed_lines = 0;
  const std::vector<std::uint32_t> out = four_to_three(frame, 2);
  for (std::size_t i = 0; i < out.size(); i += FRAME_WIDTH * 2) {
    const std::uint32_t red = out[i] >> 16, green = out[i] >> 8 & 0xFF, blue = out[i] & 0xFF;
    ASSERT_EQ(out[i] >> 24, 0u);
    ASSERT_EQ(green, 0u);
    ASSERT_GE(red + blue, 254u);
    ASSERT_LE(red + blue, 255u);
    mixed_lines += red != 0 && blue != 0;
  }
  EXPECT_GT(mixed_lines, 0);  // the smooth step is there
  Frame white;
  white.pixels.assign(white.pixels.size(), 0xFFFFFF);
  for (const std::uint32_t pixel : four_to_three(white, 2)) ASSERT_EQ(pixel, 0xFFFFFFu);
}

// A frame of random colours: a pixel taken from the wrong place shows.
Frame random_frame(unsigned seed) {
  Frame frame;
  for (std::uint32_t& pixel : frame.pixels) {
    seed = seed * 1103515245 + 12345;
    pixel = (seed >> 8) & 0xFFFFFF;
  }
  return frame;
}

// An output's pixels, black until drawn on.
struct Output {
  PixelSize size;
  std::vector<std::uint32_t> pixels;
  explicit Output(PixelSize size_)
      : size(size_), pixels(static_cast<std::size_t>(size_.width) * size_.height, 0) {}
  int pitch() const { return size.width * 4; }
};

Output painted_whole(const Frame& frame, const PictureMap& map) {
  Output out(map.output());
  paint_picture(frame, map, {0, 0, FRAME_WIDTH, FRAME_HEIGHT}, out.pixels.data(), out.pitch());
  return out;
}

struct ShownWindow {
  const char* name;
  Aspect aspect;
  // The program's own window (whole scales or, filled, smooth), or one handed over (stretched).
  PictureFit fit;
  PixelSize size;
};

constexpr PictureFit OWN = PictureFit::whole_scale;
constexpr PictureFit HANDED_OVER = PictureFit::stretched;
constexpr PictureFit FILLED = PictureFit::smooth;

const ShownWindow SHOWN_WINDOWS[] = {
    {"own_scale_1", Aspect::square, OWN, {640, 400}},
    {"own_scale_2_with_bars", Aspect::square, OWN, {1300, 850}},
    {"own_smaller_than_the_plane", Aspect::square, OWN, {600, 380}},
    {"own_four_to_three_scale_2", Aspect::four_to_three, OWN, {1920, 1080}},
    {"own_four_to_three_scale_1_with_bars", Aspect::four_to_three, OWN, {1111, 777}},
    {"handed_over_whole_scale", Aspect::square, HANDED_OVER, {1280, 880}},
    {"handed_over_its_own_shape", Aspect::square, HANDED_OVER, {1000, 625}},
    {"handed_over_scale_1_5", Aspect::square, HANDED_OVER, {1000, 600}},
    {"handed_over_root_scale_2_5", Aspect::square, HANDED_OVER, {1600, 1200}},
    {"handed_over_full_hd", Aspect::square, HANDED_OVER, {1920, 1080}},
    {"handed_over_a_line_short", Aspect::square, HANDED_OVER, {804, 493}},
    {"handed_over_preview", Aspect::square, HANDED_OVER, {300, 200}},
    {"handed_over_four_to_three_full_hd", Aspect::four_to_three, HANDED_OVER, {1920, 1080}},
    {"handed_over_four_to_three_narrow", Aspect::four_to_three, HANDED_OVER, {1279, 1000}},
    {"handed_over_four_to_three_preview", Aspect::four_to_three, HANDED_OVER, {320, 180}},
    {"filled_full_hd", Aspect::square, FILLED, {1920, 1080}},
    {"filled_whole_scale", Aspect::square, FILLED, {1280, 800}},
    {"filled_four_to_three_full_hd", Aspect::four_to_three, FILLED, {1920, 1080}},
    {"filled_smaller_than_the_plane", Aspect::four_to_three, FILLED, {500, 300}},
};

// The processor draws each window exactly as SDL's software renderer did when it was given the
// picture at its whole scale and SDL's logical size placed and stretched it.
TEST(WindowPicture, ThePictureStandsWhereSdlsRendererPutIt) {
  const Frame frame = random_frame(7);
  for (const ShownWindow& w : SHOWN_WINDOWS) {
    if (w.fit == FILLED) continue;  // the graphics hardware's smooth step, not SDL's own
    SCOPED_TRACE(w.name);
    const PixelSize picture = picture_size(w.aspect);
    const int scale = fitting_scale(picture, w.size);
    const PixelSize made{picture.width * scale, picture.height * scale};
    const Output whole_scale =
        painted_whole(frame, PictureMap(w.aspect, made, PictureFit::whole_scale));

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, w.size.width, w.size.height, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(renderer, picture.width, picture.height);
    SDL_RenderSetIntegerScale(renderer, w.fit == OWN ? SDL_TRUE : SDL_FALSE);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STATIC, made.width, made.height);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_UpdateTexture(texture, nullptr, whole_scale.pixels.data(), whole_scale.pitch());
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    Output expected(w.size);
    for (int y = 0; y < w.size.height; ++y) {
      std::memcpy(&expected.pixels[static_cast<std::size_t>(y) * w.size.width],
                  static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch,
                  static_cast<std::size_t>(expected.pitch()));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    for (std::uint32_t& pixel : expected.pixels) pixel &= 0xFFFFFF;

    const Output shown = painted_whole(frame, PictureMap(w.aspect, w.size, w.fit));
    int differing = 0;
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
      differing += shown.pixels[i] != expected.pixels[i];
    }
    EXPECT_EQ(differing, 0);
  }
}

// What the graphics hardware gives for a filled picture: the plane enlarged by whole pixels to at
// least the shown size, then one bilinear sample at the centre of each shown pixel, both ways.
TEST(WindowPicture, FillIsThePrescaleAndOneSmoothStepBothWays) {
  const Frame frame = random_frame(11);
  const auto channel = [](std::uint32_t pixel, int shift) { return double(pixel >> shift & 0xFF); };
  for (const ShownWindow& w : SHOWN_WINDOWS) {
    if (w.fit != FILLED) continue;
    SCOPED_TRACE(w.name);
    const PictureMap map(w.aspect, w.size, FILLED);
    const Output out = painted_whole(frame, map);
    const PixelRect placed = fitted_placement(picture_size(w.aspect), w.size);
    const int factor = std::max({1, (placed.width + 639) / 640, (placed.height + 399) / 400});
    // Where the centre of shown pixel `at` samples the prescaled side: two plane pixels, and the
    // weight of the second (none when both prescaled pixels belong to one plane pixel).
    const auto sample = [factor](int at, int shown, int plane) {
      const int lines = plane * factor;
      const double position = std::clamp((at + 0.5) * lines / shown - 0.5, 0.0, lines - 1.0);
      const int upper = static_cast<int>(position);
      const int lower = std::min(upper + 1, lines - 1);
      const double weight = upper / factor == lower / factor ? 0 : position - upper;
      return std::tuple{upper / factor, lower / factor, weight};
    };
    double worst = 0;
    for (int y = 0; y < w.size.height; ++y) {
      for (int x = 0; x < w.size.width; ++x) {
        const std::uint32_t got = out.pixels[static_cast<std::size_t>(y) * w.size.width + x];
        if (x < placed.x || x >= placed.x + placed.width || y < placed.y ||
            y >= placed.y + placed.height) {
          ASSERT_EQ(got, 0u) << "bar at " << x << "," << y;
          continue;
        }
        const auto [top, bottom, down] = sample(y - placed.y, placed.height, FRAME_HEIGHT);
        const auto [left, right, across] = sample(x - placed.x, placed.width, FRAME_WIDTH);
        for (const int shift : {0, 8, 16}) {
          const auto at = [&](int column, int row) {
            return channel(frame.pixels[static_cast<std::size_t>(row) * FRAME_WIDTH + column],
                           shift);
          };
          const double upper = at(left, top) * (1 - across) + at(right, top) * across;
          const double lower = at(left, bottom) * (1 - across) + at(right, bottom) * across;
          worst =
              std::max(worst, std::abs(channel(got, shift) - (upper * (1 - down) + lower * down)));
        }
      }
    }
    EXPECT_LE(worst, 4);  // 256ths for weights, and each of the two steps rounds down
  }
  // At a whole scale the filled picture is the crisp one.
  const PixelSize whole{1280, 800};
  EXPECT_TRUE(painted_whole(frame, PictureMap(Aspect::square, whole, FILLED)).pixels ==
              painted_whole(frame, PictureMap(Aspect::square, whole, OWN)).pixels);
}

TEST(WindowPicture, ChangesAreFoundAsFewBlocksAroundWhatChanged) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // pixels (x, y)
    std::vector<PixelRect> found;
  };
  std::vector<std::pair<int, int>> nine_apart;  // nine pieces in one band: too many
  for (int i = 0; i < 9; ++i) nine_apart.emplace_back(4 + 64 * i, 40);
  std::vector<std::pair<int, int>> every_row;
  for (int y = 0; y < FRAME_HEIGHT; ++y) every_row.emplace_back(639, y);
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one_pixel", {{10, 20}}, {{8, 16, 8, 16}}},
      {"the_corners", {{0, 0}, {639, 399}}, {{0, 0, 8, 16}, {632, 384, 8, 16}}},
      {"two_blocks_apart_are_bridged", {{1, 1}, {25, 2}}, {{0, 0, 32, 16}}},
      {"three_blocks_apart_are_not", {{1, 1}, {33, 2}}, {{0, 0, 8, 16}, {32, 0, 8, 16}}},
      {"one_column_down_three_bands", {{100, 0}, {101, 20}, {102, 47}}, {{96, 0, 8, 48}}},
      {"nine_pieces_make_one", nine_apart, {{0, 32, 520, 16}}},
      {"down_the_right_edge", every_row, {{632, 0, 8, 400}}},
  };
  const Frame before = random_frame(3);
  std::vector<PixelRect> found;
  for (const Case& c : cases) {
    Frame after = before;
    for (const auto& [x, y] : c.changed) after.pixels[y * FRAME_WIDTH + x] ^= 0x010000;
    find_changes(before, after, found);
    EXPECT_EQ(found, c.found) << c.name;
  }
}

// A window that showed one frame and is given only the changed parts of the next shows exactly
// what drawing the next one whole gives, in every kind of window: the parts cover every output
// pixel whose plane pixels changed, the mixed lines of 4:3 across a band's edge among them.
TEST(WindowPicture, DrawingTheChangesGivesTheWholeNewPicture) {
  struct Change {
    const char* name;
    void (*apply)(Frame&);
  };
  const Change changes[] = {
      {"first_pixel", [](Frame& f) { f.pixels[0] = 0xFFFFFF; }},
      {"last_pixel", [](Frame& f) { f.pixels.back() = 0xFFFFFF; }},
      // A 4:3 line mixing rows 15 and 16 shows this change, which only the band below holds.
      {"first_row_of_a_band",
       [](Frame& f) {
         for (int x = 300; x < 313; ++x) f.pixels[16 * FRAME_WIDTH + x] = 0xFF00FF;
       }},
      {"last_row_of_a_band",
       [](Frame& f) {
         for (int x = 300; x < 313; ++x) f.pixels[15 * FRAME_WIDTH + x] = 0x00FF00;
       }},
      {"scattered_like_a_palette_change",
       [](Frame& f) {
         for (std::size_t i = 0; i < f.pixels.size(); i += 997) f.pixels[i] ^= 0x555555;
       }},
      {"everything", [](Frame& f) { f = random_frame(99); }},
  };
  const Frame before = random_frame(5);
  std::vector<PixelRect> found;
  for (const ShownWindow& w : SHOWN_WINDOWS) {
    const PictureMap map(w.aspect, w.size, w.fit);
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(w.name) + " " + change.name);
      Frame after = before;
      change.apply(after);
      find_changes(before, after, found);
      Output window = painted_whole(before, map);
      for (const PixelRect& part : found) {
        const PixelRect drawn =
            paint_picture(after, map, part, window.pixels.data(), window.pitch());
        EXPECT_EQ(drawn, map.shown_area(part));
      }
      EXPECT_TRUE(window.pixels == painted_whole(after, map).pixels);
    }
  }
}

// What a process of its own, with this home and this user-dirs.dirs, finds as its pictures folder:
// the file is read once for a process, so each case needs a fresh one.
std::optional<std::filesystem::path> pictures_dir_in_a_fresh_process(
    const std::string& file_text, const std::filesystem::path& home,
    const std::filesystem::path& config) {
  std::filesystem::create_directories(config);
  std::ofstream(config / "user-dirs.dirs", std::ios::binary) << file_text;
  int channel[2];
  if (pipe(channel) != 0) return std::filesystem::path("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const auto found = pictures_dir_from_user_dirs();
    const std::string answer = found ? "=" + found->string() : "-";
    ssize_t written = write(channel[1], answer.data(), answer.size());
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string answer;
  char block[256];
  for (ssize_t got; (got = read(channel[0], block, sizeof block)) > 0;) answer.append(block, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) {
    return std::filesystem::path("the child failed");
  }
  if (answer == "-") return std::nullopt;
  return std::filesystem::path(answer.substr(1));
}

TEST(WindowPicture, PicturesFolderAsTheUserDirsFileNamesIt) {
  const std::filesystem::path home = "/home/kimi";
  struct Case {
    const char* name;
    const char* file;
    std::optional<std::filesystem::path> folder;
  };
  const Case cases[] = {
      {"under_home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/srv/shots\"\n", std::filesystem::path("/srv/shots")},
      {"home_itself", "XDG_PICTURES_DIR=\"$HOME\"\n", home},
      {"among_others_with_comments",
       "# XDG_PICTURES_DIR=\"$HOME/old\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/写真\"\nXDG_MUSIC_DIR=\"$HOME/Music\"",
       home / "写真"},
      {"the_last_one_counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n",
       home / "b"},
      {"not_set", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
      {"relative_is_not_allowed", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"unquoted_is_not_allowed", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"another_key_that_starts_alike", "XDG_PICTURES_DIRS=\"$HOME/x\"\n", std::nullopt},
      {"empty_file", "", std::nullopt},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    EXPECT_EQ(pictures_dir_in_a_fresh_process(c.file, home, scratch.path(c.name)), c.folder)
        << c.name;
  }
}

TEST(WindowPicture, ScreenshotsAreNamedByTimeAndNeverOverwritten) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 20;
  when.tm_hour = 23;
  when.tm_min = 15;
  EXPECT_EQ(screenshot_file_name(when, 1), "velumo-20261220-231500.png");
  EXPECT_EQ(screenshot_file_name(when, 2), "velumo-20261220-231500-2.png");

  ScratchFolder scratch;
  const std::filesystem::path folder = scratch.path("Pictures/new");  // created when missing
  Frame frame;
  frame.pixels[0] = 0xFFFFFF;
  const Fallible<std::filesystem::path> first = save_screenshot(frame, folder);
  const Fallible<std::filesystem::path> second = save_screenshot(frame, folder);
  ASSERT_TRUE(first && second) << (first ? second : first).failure().message;
  EXPECT_EQ(first->parent_path(), folder);
  EXPECT_NE(*first, *second);
  for (const auto& path : {*first, *second}) {
    const std::string png = read_file(path.string());
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x90", 8));  // 640 x 400
  }
}

// A shot that cannot be written names the file it tried, never the earlier shot whose name it
// would otherwise have had, and leaves that shot as it was.
TEST(WindowPicture, AFailedScreenshotNamesTheFileItTried) {
  ScratchFolder scratch;
  const FullDisk disk(scratch.path("disk"));
  if (!disk.mounted()) {
    std::printf("[   NOTE   ] no tmpfs could be mounted (%s): no full folder was tried\n",
                disk.reason().c_str());
    return;
  }
  const std::filesystem::path folder = scratch.path("disk");
  Frame frame;
  const Fallible<std::filesystem::path> earlier = save_screenshot(frame, folder);
  ASSERT_TRUE(earlier) << earlier.failure().message;
  const std::string earlier_png = read_file(earlier->string());
  disk.fill();

  const Fallible<std::filesystem::path> failed = save_screenshot(frame, folder);
  EXPECT_FALSE(failed);
  const std::string& error = failed.failure().message;
  const std::size_t quote = error.find('\'');
  ASSERT_NE(quote, std::string::npos) << error;
  const std::string tried = error.substr(quote + 1, error.find('\'', quote + 1) - quote - 1);
  EXPECT_TRUE(error.starts_with("cannot write the screenshot '")) << error;
  EXPECT_TRUE(error.ends_with("No space left on device")) << error;
  EXPECT_NE(tried, earlier->string()) << error;
  EXPECT_EQ(std::filesystem::path(tried).parent_path(), folder) << error;
  EXPECT_FALSE(std::filesystem::exists(tried)) << error;
  EXPECT_EQ(read_file(earlier->string()), earlier_png);
}

}  // namespace
}  // namespace velumo::testing
