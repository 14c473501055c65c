/*
 * Turns packed 0x00RRGGBB pixels into 8-bit RGB PNGs through libpng, written to a stdio stream or
 * appended to a string. Both routes first unpack the pixels into one byte buffer with a pointer to
 * each row, then hand the pointers to an encoder that makes the libpng calls. A libpng error fills
 * the caller's PngFailure and jumps back into the encoder, which frees libpng's structs and
 * returns false. The buffers belong to the encoder's caller, so the jump never passes over their
 * destructors.
 */
#include "host/frame/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velumo {

namespace {

struct PngFailure {
  char message[200] = "";
  int cause = 0;  // the system's reason when a write failed: libpng's own says only "Write Error"
};

// errno is read first, before formatting the message can change it. libpng requires that an error
// handler not return, hence the jump, which makes the encoder's setjmp yield 1.
void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->cause = errno;
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Only plain data lives in this frame: libpng leaves it by longjmp, which would skip destructors.
bool encode(std::FILE* file, png_bytep* rows, PngFailure& failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  // An error in a later libpng call lands here. Both pointers are set before setjmp and unchanged
  // until a jump, so they still hold their values for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, FRAME_WIDTH, FRAME_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // libpng keeps only the pointers, so the rows and the pixels behind them must stay in place
  // until png_write_png returns.
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The reason the image could not be written, or nothing.
std::optional<std::string> write_image(std::FILE* file, const Frame& frame) {
  std::vector<png_byte> rgb(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT * 3);
  std::vector<png_bytep> rows(FRAME_HEIGHT);
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    png_bytep row = rgb.data() + static_cast<std::size_t>(y) * FRAME_WIDTH * 3;
    rows[y] = row;
    for (int x = 0; x < FRAME_WIDTH; ++x) {
      const std::uint32_t pixel = frame.pixel(x, y);
      // The casts keep the low byte: 0x00123456 gives 0x12, 0x34, 0x56.
      row[3 * x] = static_cast<png_byte>(pixel >> 16);
      row[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
      row[3 * x + 2] = static_cast<png_byte>(pixel);
    }
  }
  PngFailure failure;
  if (!encode(file, rows.data(), failure)) {
    // The system's reason is preferred only when the stream itself reports an error; otherwise
    // libpng's message says more.
    if (std::ferror(file) && failure.cause != 0) return std::string(std::strerror(failure.cause));
    return std::string(failure.message);
  }
  // A full disk may show only when the buffered rest reaches the file.
  if (std::fflush(file) != 0 || std::ferror(file)) return std::string(std::strerror(errno));
  return std::nullopt;
}

void append_to_string(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// A string has nothing to flush, but a null callback would make libpng use its default, which
// takes the io pointer for a FILE.
void flush_nothing(png_structp) {}

// As encode(): plain data only in this frame.
bool encode_fast(int width, int height, png_bytep* rows, std::string& out, PngFailure& failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_to_string, flush_nothing);
  // A picture of few colours and long runs: filters find little, the fastest zlib level enough.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool append_png(int width, int height, const std::uint32_t* pixels, std::string& out) {
  std::vector<png_byte> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t i = 0, count = static_cast<std::size_t>(width) * height; i < count; ++i) {
    rgb[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(pixels[i]);
  }
  for (int y = 0; y < height; ++y) {
    // With a width of 640, row 2 starts at byte 2 * 640 * 3 = 3840.
    rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * width * 3;
  }
  // The PNG arrives in pieces, so a failure midway can leave some in the string; cutting back to
  // this length removes them and keeps what the caller had.
  const std::size_t start = out.size();
  PngFailure failure;
  if (encode_fast(width, height, rows.data(), out, failure)) return true;
  out.resize(start);
  return false;
}

std::optional<std::string> write_png(std::FILE* file, const Frame& frame) {
  return write_image(file, frame);
}

std::optional<std::string> write_png(const std::string& path, const Frame& frame) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot open " + path + " for writing: " + std::strerror(errno);
  auto reason = write_image(file, frame);
  // fclose comes first in the test so that the file is closed even after a failed write; its own
  // error counts only when there is no earlier reason.
  if (std::fclose(file) != 0 && !reason) reason = std::strerror(errno);
  if (reason) return "cannot write " + path + ": " + *reason;
  return std::nullopt;
}

}  // namespace velumo
