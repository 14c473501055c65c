/*
 * Writes an animated GIF through the caller's output function, compressing pixels as they arrive.
 * The calls must come in order: open, screen description, then for each frame its extensions, its
 * image description and its lines, and finally close. The screen description fixes the code size
 * each frame uses, the image description sets how many pixels are owed, and the line that delivers
 * the last of them ends the frame by itself. All progress lives in GifEncoderState, and an error
 * recorded in the file object stops every later write.
 */
#include <gif_lib.h>

#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace {

constexpr int LARGEST_CODE = 4095;  // LZW codes have at most 12 bits
constexpr std::size_t SUB_BLOCK = 255;

// The strings seen so far, a code and the pixel after it each: open addressing in a table twice
// as large as the codes it holds, cleared for every frame, so cheap to clear and to look up in
// (a recording of an hour looks up a pixel of every frame).
class StringTable {
 public:
  // Needed before the first lookup as well: zeroed keys would leave no slot EMPTY, and 0 is a real
  // key (code 0 followed by pixel 0).
  void clear() { keys_.fill(EMPTY); }
  // The code of the string `key`, -1 when it has none yet.
  int find(std::uint32_t key) const {
    // The probe ends because codes stop at 4094, so at least half of the slots stay EMPTY.
    for (std::size_t at = slot(key);; at = (at + 1) % SIZE) {
      if (keys_[at] == key) return codes_[at];
      if (keys_[at] == EMPTY) return -1;
    }
  }
  void insert(std::uint32_t key, int code) {
    std::size_t at = slot(key);
    while (keys_[at] != EMPTY) at = (at + 1) % SIZE;
    keys_[at] = key;
    codes_[at] = static_cast<std::uint16_t>(code);
  }

 private:
  static constexpr std::size_t SIZE = 8192;
  // No real key can equal this: a 12-bit code shifted by 8 plus a pixel needs only 20 bits.
  static constexpr std::uint32_t EMPTY = 0xFFFF'FFFF;
  // Folds the upper bits of the code onto the lower ones; the remainder alone would see just the
  // pixel and five bits of the code.
  static std::size_t slot(std::uint32_t key) { return ((key >> 12) ^ key) % SIZE; }
  std::array<std::uint32_t, SIZE> keys_{};
  std::array<std::uint16_t, SIZE> codes_{};
};

}  // namespace

// LZW as GIF has it: codes of growing width, least significant bit first, in sub-blocks of at
// most 255 bytes, with a clear code at the start and whenever the table is full.
struct GifEncoderState {
  OutputFunc write = nullptr;
  int screen_bits = 2;  // of the global colour table; the LZW's minimum code size
  // The frame being written.
  long pixels_left = 0;
  int clear_code = 0;
  int end_code = 0;
  // The code the next new string will get.
  int running_code = 0;
  int running_bits = 0;
  // Kept at 1 << running_bits, the first code too wide for the present width.
  int max_code = 0;
  int current_code = -1;  // -1: no pixel of the frame yet
  StringTable table;
  // Codes enter above the bits already held and bytes leave from the bottom. Fewer than 8 bits
  // remain between codes, so a 12-bit code always fits.
  std::uint32_t bit_buffer = 0;
  int bits_held = 0;
  std::vector<GifByteType> block;
};

namespace {

bool put(GifFileType* gif, const void* bytes, std::size_t length) {
  // After a failure nothing more is written, so callers may chain writes and look at the result
  // once.
  if (gif->Error != 0) return false;
  const int written =
      gif->Private->write(gif, static_cast<const GifByteType*>(bytes), static_cast<int>(length));
  if (written != static_cast<int>(length)) {
    gif->Error = E_GIF_ERR_WRITE_FAILED;
    return false;
  }
  return true;
}

bool put_byte(GifFileType* gif, int byte) {
  const auto value = static_cast<GifByteType>(byte);
  return put(gif, &value, 1);
}

bool put_word(GifFileType* gif, int word) {
  // Low byte first: 640 (0x0280) goes out as 0x80, 0x02.
  const GifByteType bytes[] = {static_cast<GifByteType>(word & 0xFF),
                               static_cast<GifByteType>((word >> 8) & 0xFF)};
  return put(gif, bytes, 2);
}

bool flush_block(GifFileType* gif) {
  std::vector<GifByteType>& block = gif->Private->block;
  // A length byte of 0 would end the image data, so an empty block is not written.
  if (block.empty()) return true;
  const bool ok =
      put_byte(gif, static_cast<int>(block.size())) && put(gif, block.data(), block.size());
  block.clear();
  return ok;
}

bool put_code(GifFileType* gif, int code) {
  GifEncoderState& state = *gif->Private;
  state.bit_buffer |= static_cast<std::uint32_t>(code) << state.bits_held;
  state.bits_held += state.running_bits;
  while (state.bits_held >= 8) {
    state.block.push_back(static_cast<GifByteType>(state.bit_buffer & 0xFF));
    state.bit_buffer >>= 8;
    state.bits_held -= 8;
    // Flushed at exactly 255, the largest count the length byte can hold.
    if (state.block.size() == SUB_BLOCK && !flush_block(gif)) return false;
  }
  // The decoder widens its codes when its table reaches the width's end; so does this.
  if (state.running_code >= state.max_code && code <= LARGEST_CODE) {
    // With screen_bits 2, codes start at 3 bits and new strings at 6. Once 6 and 7 are given out,
    // running_code is 8: the next code still goes out in 3 bits, and those after it in 4.
    state.max_code = 1 << ++state.running_bits;
  }
  return gif->Error == 0;
}

// Run at the start of a frame and after a clear code is written, never before it: the clear code
// must go out in the old width.
void start_table(GifEncoderState& state) {
  state.running_code = state.end_code + 1;
  state.running_bits = state.screen_bits + 1;
  state.max_code = 1 << state.running_bits;
  state.table.clear();
}

// The last code, the end code, the bits still held, and the zero-length block that ends the data.
bool end_frame(GifFileType* gif) {
  GifEncoderState& state = *gif->Private;
  if (!put_code(gif, state.current_code) || !put_code(gif, state.end_code)) return false;
  // Pads the last partial byte with zero bits, so that the next frame starts on a byte boundary.
  if (state.bits_held > 0) {
    state.block.push_back(static_cast<GifByteType>(state.bit_buffer & 0xFF));
    state.bit_buffer = 0;
    state.bits_held = 0;
  }
  return flush_block(gif) && put_byte(gif, 0);
}

}  // namespace

GifFileType* EGifOpen(void* user_data, OutputFunc write, int* error) {
  auto* gif = new (std::nothrow) GifFileType{0, user_data, nullptr};
  if (gif != nullptr) gif->Private = new (std::nothrow) GifEncoderState{};
  if (gif != nullptr && gif->Private != nullptr) gif->Private->write = write;
  if (gif == nullptr || gif->Private == nullptr) {
    delete gif;
    if (error != nullptr) *error = E_GIF_ERR_NOT_ENOUGH_MEM;
    return nullptr;
  }
  return gif;
}

void EGifSetGifVersion(GifFileType*, bool) {}

ColorMapObject* GifMakeMapObject(int count, const GifColorType* colours) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  // 16 gives 4 bits; 3 stops at 2 bits, where 4 != 3, and is refused. The screen description can
  // only express powers of two.
  if (count < 2 || count > 256 || (1 << bits) != count) return nullptr;
  auto* map = new ColorMapObject{count, bits, new GifColorType[static_cast<std::size_t>(count)]};
  for (int i = 0; i < count; ++i) map->Colors[i] = colours[i];
  return map;
}

void GifFreeMapObject(ColorMapObject* map) {
  if (map == nullptr) return;
  delete[] map->Colors;
  delete map;
}

int EGifPutScreenDesc(GifFileType* gif, int width, int height, int colour_resolution,
                      int background, const ColorMapObject* map) {
  // GIF's LZW needs a code size of at least 2, even for a table of two colours.
  gif->Private->screen_bits = map->BitsPerPixel < 2 ? 2 : map->BitsPerPixel;
  // The top bit announces the global table, and the low three bits hold its size as bits less one:
  // resolution 8 with 16 colours gives 0x80 | 0x70 | 3 = 0xF3.
  const int packed = 0x80 | ((colour_resolution - 1) & 7) << 4 | (map->BitsPerPixel - 1);
  bool ok = put(gif, "GIF89a", 6) && put_word(gif, width) && put_word(gif, height) &&
            put_byte(gif, packed) && put_byte(gif, background) && put_byte(gif, 0);
  for (int i = 0; ok && i < map->ColorCount; ++i) {
    const GifByteType rgb[] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
    ok = put(gif, rgb, 3);
  }
  return ok ? GIF_OK : GIF_ERROR;
}

int EGifPutExtensionLeader(GifFileType* gif, int code) {
  return put_byte(gif, 0x21) && put_byte(gif, code) ? GIF_OK : GIF_ERROR;
}

// `length` must fit the single length byte, so at most 255.
int EGifPutExtensionBlock(GifFileType* gif, int length, const void* bytes) {
  return put_byte(gif, length) && put(gif, bytes, static_cast<std::size_t>(length)) ? GIF_OK
                                                                                    : GIF_ERROR;
}

int EGifPutExtensionTrailer(GifFileType* gif) {
  return put_byte(gif, 0) ? GIF_OK : GIF_ERROR;
}

int EGifPutExtension(GifFileType* gif, int code, int length, const void* bytes) {
  return EGifPutExtensionLeader(gif, code) == GIF_OK &&
                 EGifPutExtensionBlock(gif, length, bytes) == GIF_OK &&
                 EGifPutExtensionTrailer(gif) == GIF_OK
             ? GIF_OK
             : GIF_ERROR;
}

std::size_t EGifGCBToExtension(const GraphicsControlBlock* control, GifByteType* extension) {
  // Disposal sits in bits 2 to 4, user input in bit 1, transparency in bit 0: DISPOSE_DO_NOT with
  // a transparent colour gives 5. Without one the index byte becomes 255, which the clear bit 0
  // makes meaningless.
  extension[0] =
      static_cast<GifByteType>((control->DisposalMode & 7) << 2 | (control->UserInputFlag ? 2 : 0) |
                               (control->TransparentColor != NO_TRANSPARENT_COLOR));
  extension[1] = static_cast<GifByteType>(control->DelayTime & 0xFF);
  extension[2] = static_cast<GifByteType>((control->DelayTime >> 8) & 0xFF);
  extension[3] = static_cast<GifByteType>(control->TransparentColor & 0xFF);
  return 4;
}

int EGifPutImageDesc(GifFileType* gif, int left, int top, int width, int height, bool interlace,
                     const ColorMapObject* map) {
  GifEncoderState& state = *gif->Private;
  // Local colour tables and interlacing are not supported, and a new frame may not begin while the
  // previous one still owes pixels.
  if (map != nullptr || interlace || state.pixels_left > 0) {
    gif->Error = E_GIF_ERR_DATA_TOO_BIG;
    return GIF_ERROR;
  }
  state.pixels_left = static_cast<long>(width) * height;
  state.clear_code = 1 << state.screen_bits;
  state.end_code = state.clear_code + 1;
  state.current_code = -1;
  // Must precede the clear code below, which is written in the width set here.
  start_table(state);
  const bool ok = put_byte(gif, 0x2C) && put_word(gif, left) && put_word(gif, top) &&
                  put_word(gif, width) && put_word(gif, height) && put_byte(gif, 0) &&
                  put_byte(gif, state.screen_bits) && put_code(gif, state.clear_code);
  return ok ? GIF_OK : GIF_ERROR;
}

// Extends the current string while the table knows it, otherwise writes its code and starts again
// from the pixel. Four pixels of 1 with screen_bits 2 give the codes 4 (clear), 1, 6, 1, 5 (end),
// where 6 stands for "1 1". The string carries on from one call to the next, so line boundaries
// leave no trace in the data.
int EGifPutLine(GifFileType* gif, GifByteType* line, int length) {
  GifEncoderState& state = *gif->Private;
  if (length > state.pixels_left) {
    gif->Error = E_GIF_ERR_DATA_TOO_BIG;
    return GIF_ERROR;
  }
  const int mask = (1 << state.screen_bits) - 1;
  int i = 0;
  if (state.current_code < 0 && length > 0) state.current_code = line[i++] & mask;
  for (; i < length; ++i) {
    const int pixel = line[i] & mask;
    const std::uint32_t key = static_cast<std::uint32_t>(state.current_code) << 8 | pixel;
    if (const int found = state.table.find(key); found >= 0) {
      state.current_code = found;
      continue;
    }
    if (!put_code(gif, state.current_code)) return GIF_ERROR;
    state.current_code = pixel;
    // Code 4095 is never given out; the table starts afresh instead, and the string just met is
    // not stored.
    if (state.running_code >= LARGEST_CODE) {
      if (!put_code(gif, state.clear_code)) return GIF_ERROR;
      start_table(state);
    } else {
      state.table.insert(key, state.running_code++);
    }
  }
  state.pixels_left -= length;
  if (state.pixels_left == 0 && !end_frame(gif)) return GIF_ERROR;
  return GIF_OK;
}

int EGifCloseFile(GifFileType* gif, int* error) {
  bool ok = gif->Error == 0 && gif->Private->pixels_left == 0 && put_byte(gif, 0x3B);
  if (ok && gif->Private->pixels_left != 0) ok = false;
  // Read before `gif` is freed. A frame cut short has set no error of its own and is reported as
  // E_GIF_ERR_DATA_TOO_BIG.
  if (!ok && error != nullptr) *error = gif->Error != 0 ? gif->Error : E_GIF_ERR_DATA_TOO_BIG;
  delete gif->Private;
  delete gif;
  return ok ? GIF_OK : GIF_ERROR;
}

const char* GifErrorString(int error) {
  switch (error) {
    case E_GIF_ERR_WRITE_FAILED:
      return "Failed to write to given file";
    case E_GIF_ERR_NOT_ENOUGH_MEM:
      return "Failed to allocate required memory";
    case E_GIF_ERR_DATA_TOO_BIG:
      return "Write image is larger than specified dimensions";
    default:
      // Any other code, 0 included, has no text, so callers must expect a null pointer.
      return nullptr;
  }
}
