/*
 * Samples the screen into frames of palette indices and streams them through giflib into an output
 * file. open() hands out a recorder only once the header is written; each sample() then composes
 * the screen, converts the changed blocks into current_, writes the frame and copies those blocks
 * to previous_, which the next frame is compared with. The first failure sets failed_ and keeps
 * its cause in gif_error_ and file_errno_, and later samples write nothing. finish() closes the
 * GIF before it commits the file.
 */
#include "host/outputs/gif_recorder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace velumo {

namespace {

constexpr std::uint64_t NS_PER_SECOND = 1'000'000'000;
constexpr int COLOUR_RESOLUTION = 8;  // bits a primary

// giflib calls this for its output, with the stream given to EGifOpen in UserData. A count short
// of `length` is how it learns of a failed write.
int write_to_file(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

// Doubles until every colour fits: the 24 colours recording_palette() can give at most, plus the
// slot for unchanged pixels, make 25, so the slots go 2, 4, 8, 16, 32.
int palette_slots(std::size_t colours) {
  int slots = 2;  // a GIF palette holds a power of two, at least two
  while (static_cast<std::size_t>(slots) < colours) slots *= 2;
  return slots;
}

// Calls `action` with the offset of each line of eight pixels of every block in `blocks`.
template <typename LineAction>
void for_each_block_line(const ChangedBlocks& blocks, LineAction action) {
  blocks.for_each([&](int across, int down) {
    for (int y = down * CHANGE_BLOCK_HEIGHT; y < (down + 1) * CHANGE_BLOCK_HEIGHT; ++y) {
      action(static_cast<std::size_t>(y) * FRAME_WIDTH + across * CHANGE_BLOCK_WIDTH);
    }
  });
}

}  // namespace

std::vector<std::uint32_t> recording_palette() {
  std::vector<std::uint32_t> colours;
  const auto add = [&](std::uint32_t rgb) {
    if (std::find(colours.begin(), colours.end(), rgb) == colours.end()) colours.push_back(rgb);
  };
  for (int value = 0; value < 16; ++value) add(plane_rgb(value));
  for (std::uint8_t number = 0; number < 8; ++number) add(text_rgb(number));
  return colours;
}

PixelRect changed_rect(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                       const ChangedBlocks& within) {
  // The bounds start inside out, so the first line that differs sets all four; bottom still at -1
  // means that none did.
  int top = FRAME_HEIGHT, bottom = -1, left = FRAME_WIDTH, right = -1;
  for_each_block_line(within, [&](std::size_t at) {
    const std::uint8_t* old_line = before.data() + at;
    const std::uint8_t* new_line = after.data() + at;
    if (std::memcmp(old_line, new_line, CHANGE_BLOCK_WIDTH) == 0) return;
    const int y = static_cast<int>(at / FRAME_WIDTH);
    const int x = static_cast<int>(at % FRAME_WIDTH);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    // Neither scan needs a bound: memcmp has shown that the line holds a difference, where both
    // stop at the latest.
    int first = 0;
    while (old_line[first] == new_line[first]) ++first;
    int last = CHANGE_BLOCK_WIDTH - 1;
    while (old_line[last] == new_line[last]) --last;
    left = std::min(left, x + first);
    right = std::max(right, x + last);
  });
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

void changed_pixels(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                    std::uint8_t unchanged, std::span<std::uint8_t> out) {
  // `before` and `out` must be at least as long as `after`, whose size alone bounds the loop. With
  // `unchanged` 20, before 5 5 7 and after 5 6 7 give 20 6 20.
  for (std::size_t i = 0; i < after.size(); ++i) {
    out[i] = before[i] == after[i] ? unchanged : after[i];
  }
}

std::uint64_t sample_moment_ns(std::uint64_t k, int fps) {
  const auto rate = static_cast<std::uint64_t>(fps);
  // Adding half the divisor rounds to the nearest: at 30 frames a second moment 2 is 2,000,000,015
  // / 30 = 66,666,667, where plain division gives 66,666,666. `fps` must be above zero.
  return (k * NS_PER_SECOND + rate / 2) / rate;
}

int frame_delay_hundredths(std::uint64_t k, int fps) {
  const auto rate = static_cast<std::uint64_t>(fps);
  // The differences telescope: the first n delays add up to n * 100 / rate. At 60 frames a second
  // they run 1, 2, 2, which is 5 hundredths for 3 frames.
  return static_cast<int>((k + 1) * 100 / rate - k * 100 / rate);
}

GifRecorder::GifRecorder(std::unique_ptr<OutputFile> file, int fps, const Font& font)
    : output_(std::move(file)),
      file_(output_->stream()),
      fps_(fps),
      palette_(recording_palette()),
      composer_(font),
      previous_(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT),
      current_(previous_.size()),
      line_(FRAME_WIDTH) {}

// Closing the GIF still writes to file_, so it has to happen here, before the members are
// destroyed and output_ takes the stream along. After finish() gif_ is null and nothing is closed
// twice.
GifRecorder::~GifRecorder() {
  // An unfinished recording is no file: the output, never put in place, goes with it.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

Fallible<std::unique_ptr<GifRecorder>> GifRecorder::open(std::unique_ptr<OutputFile> file, int fps,
                                                         const Font& font) {
  std::unique_ptr<GifRecorder> recorder(new GifRecorder(std::move(file), fps, font));
  if (!recorder->write_header()) return Failure{recorder->failure_message()};
  return recorder;
}

bool GifRecorder::write_header() {
  gif_ = EGifOpen(file_, write_to_file, &gif_error_);
  if (gif_ == nullptr) {
    failed_ = true;
    return false;
  }
  EGifSetGifVersion(gif_, true);                         // the delays and the disposal need GIF89a
  const int slots = palette_slots(palette_.size() + 1);  // and one slot for "unchanged"
  std::vector<GifColorType> colours(static_cast<std::size_t>(slots));
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(palette_[i] >> 16),
                  static_cast<GifByteType>(palette_[i] >> 8),
                  static_cast<GifByteType>(palette_[i])};
  }
  // GifMakeMapObject takes only a power of two. The screen descriptor gets its own copy of the
  // map, which is why this one can be freed at once.
  ColorMapObject* map = GifMakeMapObject(slots, colours.data());
  bool ok = map != nullptr &&
            EGifPutScreenDesc(gif_, FRAME_WIDTH, FRAME_HEIGHT, COLOUR_RESOLUTION, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Played in a loop, as the display itself runs on until a key ends it.
  static constexpr char LOOP_APPLICATION[] = "NETSCAPE2.0";
  // A sub-block id of 1, then the repeat count as two bytes, low byte first; a count of 0 means no
  // end.
  static constexpr GifByteType LOOP_FOREVER[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif_, sizeof LOOP_APPLICATION - 1, LOOP_APPLICATION) == GIF_OK &&
       EGifPutExtensionBlock(gif_, sizeof LOOP_FOREVER, LOOP_FOREVER) == GIF_OK &&
       EGifPutExtensionTrailer(gif_) == GIF_OK;
  if (!ok) {
    gif_error_ = gif_->Error;
    file_errno_ = std::ferror(file_) ? errno : 0;
    failed_ = true;
  }
  return ok;
}

std::uint64_t GifRecorder::next_moment_ns() const {
  return sample_moment_ns(next_frame_, fps_);
}

void GifRecorder::sample(const Screen& screen, std::uint64_t now_ns) {
  if (!failed_) {
    // The blink phase is that of the boundary the sample is taken at, as a screenshot's would be.
    composer_.compose(screen, now_ns);
    convert_changed_blocks();
    if (!write_frame()) {
      gif_error_ = gif_->Error;
      file_errno_ = std::ferror(file_) ? errno : 0;
      failed_ = true;
    }
    // The frame written becomes the one the next is compared with, where it changed.
    for_each_block_line(composer_.changed(), [&](std::size_t at) {
      std::copy_n(current_.begin() + static_cast<std::ptrdiff_t>(at), CHANGE_BLOCK_WIDTH,
                  previous_.begin() + static_cast<std::ptrdiff_t>(at));
    });
  }
  // Advanced after a failure too, so next_moment_ns() does not stay at a moment already sampled.
  ++next_frame_;
}

void GifRecorder::convert_changed_blocks() {
  const std::vector<std::uint32_t>& pixels = composer_.frame().pixels;
  // A run of one colour reuses the last lookup instead of searching again. The seed has to be a
  // true pair: palette_[0] is index 0.
  std::uint32_t last_rgb = palette_[0];
  std::uint8_t last_index = 0;
  for_each_block_line(composer_.changed(), [&](std::size_t at) {
    for (std::size_t i = at; i < at + CHANGE_BLOCK_WIDTH; ++i) {
      const std::uint32_t rgb = pixels[i];
      if (rgb != last_rgb) {
        // Every colour a frame is composed of is in the palette: a miss cannot happen.
        const auto found = std::find(palette_.begin(), palette_.end(), rgb);
        last_index =
            static_cast<std::uint8_t>(found == palette_.end() ? 0 : found - palette_.begin());
        last_rgb = rgb;
      }
      current_[i] = last_index;
    }
  });
}

bool GifRecorder::write_frame() {
  const bool first = next_frame_ == 0;
  PixelRect rect{0, 0, FRAME_WIDTH, FRAME_HEIGHT};
  if (!first) {
    rect = changed_rect(previous_, current_, composer_.changed());
    // A frame must hold at least one pixel: an unchanged one stands for "nothing changed".
    if (rect.empty()) rect = {0, 0, 1, 1};
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame_delay_hundredths(next_frame_, fps_);
  control.TransparentColor = first ? NO_TRANSPARENT_COLOR : unchanged_index();
  std::array<GifByteType, 4> extension{};
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension.data()));
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension.data()) != GIF_OK ||
      EGifPutImageDesc(gif_, rect.x, rect.y, rect.width, rect.height, false, nullptr) != GIF_OK) {
    return false;
  }
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    // giflib masks the line in place, so it gets a copy either way.
    const std::size_t at = static_cast<std::size_t>(y) * FRAME_WIDTH + rect.x;
    const auto width = static_cast<std::size_t>(rect.width);
    const std::span<std::uint8_t> line(line_.data(), width);
    if (first) {
      std::copy_n(current_.begin() + static_cast<std::ptrdiff_t>(at), width, line.begin());
    } else {
      changed_pixels(std::span(previous_).subspan(at, width),
                     std::span(current_).subspan(at, width), unchanged_index(), line);
    }
    if (EGifPutLine(gif_, line_.data(), rect.width) != GIF_OK) return false;
  }
  return true;
}

// Needs output_ for its path, so a caller has to build the message before it lets go of the file.
// GifErrorString returns null for a code it does not know.
std::string GifRecorder::failure_message() const {
  const char* reason = file_errno_ != 0 ? std::strerror(file_errno_) : GifErrorString(gif_error_);
  return output_failure("the recording", output_->path(),
                        reason != nullptr ? reason : "unknown error");
}

Fallible<void> GifRecorder::finish() {
  bool ok = !failed_;
  int close_error = 0;
  if (EGifCloseFile(gif_, &close_error) != GIF_OK && ok) {
    gif_error_ = close_error;
    file_errno_ = std::ferror(file_) ? errno : 0;
    ok = false;
  }
  // The close has freed the handle whatever its result; left set, it would be closed again by the
  // destructor.
  gif_ = nullptr;
  // The last bytes written by the close may fail with only the stream's flag to show it. An
  // earlier cause is kept, being the first.
  if (std::ferror(file_) && ok) {
    file_errno_ = errno;
    ok = false;
  }
  if (!ok) {
    Failure failure{failure_message()};
    output_.reset();
    return failure;
  }
  // A full disk may show only when the buffered rest reaches the file.
  if (Fallible<void> committed = output_->commit(); !committed) {
    return Failure{output_failure("the recording", output_->path(), committed.failure().message)};
  }
  return {};
}

}  // namespace velumo
