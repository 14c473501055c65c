// The part of giflib's encoding interface that the recorder (host/outputs/gif_recorder.cpp) uses,
// for Windows, where Debian has no giflib for MinGW and the Windows Imaging Component cannot give
// the recording's frames: Wine's GIF encoder has no metadata writer (no delays, no transparent
// index, no frame position, no loop). The file it writes is GIF89a with a global colour table,
// frames compressed by LZW as giflib compresses them; the names and their meanings are giflib's.
#pragma once

#include <cstdint>

using GifByteType = unsigned char;

struct GifColorType {
  GifByteType Red, Green, Blue;
};

struct ColorMapObject {
  int ColorCount;
  int BitsPerPixel;
  GifColorType* Colors;
};

struct GifFileType;
// Writes `length` bytes; returns how many it wrote.
using OutputFunc = int (*)(GifFileType*, const GifByteType*, int);

struct GifEncoderState;
struct GifFileType {
  int Error;       // the first failure's code (E_GIF_ERR_...), 0: none
  void* UserData;  // the caller's, for its OutputFunc
  GifEncoderState* Private;
};

struct GraphicsControlBlock {
  int DisposalMode;
  bool UserInputFlag;
  int DelayTime;         // hundredths of a second
  int TransparentColor;  // NO_TRANSPARENT_COLOR: none
};

constexpr int GIF_OK = 1;
constexpr int GIF_ERROR = 0;
constexpr int DISPOSE_DO_NOT = 1;
constexpr int NO_TRANSPARENT_COLOR = -1;
constexpr int GRAPHICS_EXT_FUNC_CODE = 0xF9;
constexpr int APPLICATION_EXT_FUNC_CODE = 0xFF;
constexpr int E_GIF_ERR_WRITE_FAILED = 2;
constexpr int E_GIF_ERR_NOT_ENOUGH_MEM = 7;
constexpr int E_GIF_ERR_DATA_TOO_BIG = 5;

GifFileType* EGifOpen(void* user_data, OutputFunc write, int* error);
// Always GIF89a: the delays and the disposal need it.
void EGifSetGifVersion(GifFileType* gif, bool gif89);
// A map of `count` colours, a power of two from 2 to 256; nothing for any other count.
ColorMapObject* GifMakeMapObject(int count, const GifColorType* colours);
void GifFreeMapObject(ColorMapObject* map);
int EGifPutScreenDesc(GifFileType* gif, int width, int height, int colour_resolution,
                      int background, const ColorMapObject* map);
int EGifPutExtensionLeader(GifFileType* gif, int code);
int EGifPutExtensionBlock(GifFileType* gif, int length, const void* bytes);
int EGifPutExtensionTrailer(GifFileType* gif);
int EGifPutExtension(GifFileType* gif, int code, int length, const void* bytes);
// The four bytes of a graphic control extension; returns their count.
std::size_t EGifGCBToExtension(const GraphicsControlBlock* control, GifByteType* extension);
// A frame of the screen's colour table (`map` must be nothing), its lines to follow.
int EGifPutImageDesc(GifFileType* gif, int left, int top, int width, int height, bool interlace,
                     const ColorMapObject* map);
int EGifPutLine(GifFileType* gif, GifByteType* line, int length);
// Ends the file (a frame cut short is a failure) and frees `gif`, whatever happens.
int EGifCloseFile(GifFileType* gif, int* error);
const char* GifErrorString(int error);
