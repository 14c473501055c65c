// decoded_pictures_equal A B: whether two PNG files, or two GIF files, show the same once decoded
// (exit 0), else one line on what differs (exit 1): the same pixels whatever the encoder's choices
// (compression, the order of a palette); for a GIF, the same frames in order, each at the same
// place with the same delay, disposal and transparent pixels, and the same loop.
#include <gif_lib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// An opaque pixel has a zero top byte, so this value equals no colour: black is 0x00000000 and
// stays distinct from a transparent pixel.
constexpr std::uint32_t TRANSPARENT = 0xFF00'0000;

struct Png {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Uses libpng's simplified reader in two steps: the first call reads the header and fills in the
// size, the second decodes. The format has to be set between them, because PNG_IMAGE_SIZE and the
// decoding both depend on it. With four bytes a pixel, a 2x3 picture takes 24 bytes, whether the
// file stores a palette, grey or full colour.
std::optional<Png> read_png(const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  Png png{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) return std::nullopt;
  return png;
}

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay = 0, disposal = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, or TRANSPARENT
  // Compares every field, so one added to the struct counts as a difference too.
  bool operator==(const Frame&) const = default;
};

// A GIF read a frame at a time: an hour's recording holds tens of thousands of them.
class GifReader {
 public:
  explicit GifReader(const char* path) { file_ = DGifOpenFileName(path, &error_); }
  ~GifReader() {
    if (file_ != nullptr) DGifCloseFile(file_, &error_);
  }
  // A copy would close the same file a second time in its destructor.
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  bool opened() const { return file_ != nullptr; }
  // The size is read through file_, so ask for it only once opened() has returned true.
  int width() const { return file_->SWidth; }
  int height() const { return file_->SHeight; }
  const std::vector<std::uint8_t>& loop() const { return loop_; }
  const char* failure() const {
    // A failed open leaves no file to hold the error, so its code is in error_; later errors are
    // kept in the file itself.
    const char* text = GifErrorString(file_ != nullptr ? file_->Error : error_);
    return text != nullptr ? text : "unknown error";
  }
  bool failed() const { return failed_; }

  // The next frame into `frame`, with the extensions before it; false at the end or on failure.
  bool next(Frame& frame) {
    // Reset on each call, since a graphics control extension applies to the one image after it. A
    // transparent index of -1 matches no pixel.
    int delay = 0, disposal = 0, transparent = -1;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    for (;;) {
      if (DGifGetRecordType(file_, &type) != GIF_OK) return fail();
      if (type == TERMINATE_RECORD_TYPE) return false;
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(file_, &code, &block) != GIF_OK) return fail();
        bool loop_next = false;
        while (block != nullptr) {
          // block[0] is the count of data bytes, which start at block[1].
          if (code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4) {
            // A packed byte of 0x09 gives disposal 2, and its lowest bit says that block[4] names
            // the transparent index.
            disposal = (block[1] >> 2) & 7;
            // Low byte first, in hundredths of a second: 0x2C then 0x01 is 300, or three seconds.
            delay = block[2] | block[3] << 8;
            transparent = (block[1] & 1) ? block[4] : -1;
          } else if (code == APPLICATION_EXT_FUNC_CODE) {
            // Tested before loop_next is set again, so that what is stored is the block following
            // the identifier, without its length byte, and not the identifier itself.
            if (loop_next) loop_.assign(block + 1, block + 1 + block[0]);
            loop_next = block[0] == 11 && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
          }
          if (DGifGetExtensionNext(file_, &block) != GIF_OK) return fail();
        }
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        if (DGifGetImageDesc(file_) != GIF_OK) return fail();
        const GifImageDesc& desc = file_->Image;
        // A frame's own palette takes precedence over the one shared by the file.
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : file_->SColorMap;
        frame = Frame{desc.Left, desc.Top, desc.Width, desc.Height, delay, disposal, {}};
        std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
        for (int y = 0; y < desc.Height; ++y) {
          if (DGifGetLine(file_, line.data(), desc.Width) != GIF_OK) return fail();
          for (const GifPixelType index : line) {
            // Checked before the palette lookup, so the colour stored under the transparent index
            // makes no difference.
            if (index == transparent) {
              frame.pixels.push_back(TRANSPARENT);
            } else {
              // The remainder keeps the lookup inside the palette: with 4 colours, index 6 reads
              // colour 2.
              const GifColorType c = map->Colors[index % map->ColorCount];
              frame.pixels.push_back(static_cast<std::uint32_t>(c.Red) << 16 | c.Green << 8 |
                                     c.Blue);
            }
          }
        }
        return true;
      }
    }
  }

 private:
  bool fail() {
    // next() returns false at the end of the file as well; this flag tells the two apart.
    failed_ = true;
    return false;
  }
  GifFileType* file_ = nullptr;
  int error_ = 0;
  bool failed_ = false;
  std::vector<std::uint8_t> loop_;
};

bool ends_with(const std::string& text, const char* end) {
  const std::size_t length = std::strlen(end);
  // The size is checked first, as the subtraction would wrap round for a text shorter than the
  // ending.
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

int differ(const std::string& what) {
  std::fprintf(stderr, "decoded_pictures_equal: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: decoded_pictures_equal A B (both PNG or both GIF)\n");
    return 2;
  }
  const std::string a = argv[1], b = argv[2];
  // The first name alone picks the format, and both files are then read as that.
  if (ends_with(a, ".png")) {
    const std::optional<Png> first = read_png(argv[1]), second = read_png(argv[2]);
    if (!first || !second) return differ("cannot read " + (first ? b : a) + " as a PNG");
    if (first->width != second->width || first->height != second->height) {
      return differ(a + " and " + b + " have different sizes");
    }
    if (first->rgba != second->rgba) return differ(a + " and " + b + " show different pixels");
    return 0;
  }
  GifReader first(argv[1]), second(argv[2]);
  if (!first.opened() || !second.opened()) {
    return differ("cannot read " + (first.opened() ? b : a) + " as a GIF");
  }
  if (first.width() != second.width() || first.height() != second.height()) {
    return differ(a + " and " + b + " have different sizes");
  }
  Frame one, other;
  for (std::size_t i = 0;; ++i) {
    // Both readers advance before anything is checked, so i numbers the same frame in each.
    // Failures are looked at before the counts, or a damaged file would pass for a shorter one. If
    // A has 3 frames and B has 2, the counts part at i = 2, the number reported for B.
    const bool more = first.next(one);
    const bool more_too = second.next(other);
    if (first.failed()) return differ("cannot read " + a + " as a GIF: " + first.failure());
    if (second.failed()) return differ("cannot read " + b + " as a GIF: " + second.failure());
    if (more != more_too) {
      return differ((more ? a : b) + " has more frames than " + (more ? b : a) + ": " +
                    std::to_string(i) + " in the other");
    }
    if (!more) break;
    if (one != other)
      return differ("frame " + std::to_string(i) + " of " + a + " and " + b + " differs");
  }
  // The loop's block comes before the first frame, so it is known by now.
  if (first.loop() != second.loop()) return differ(a + " and " + b + " loop differently");
  return 0;
}
