/*
 * Keeps a window-sized picture in memory, paints frame changes into it and copies the touched
 * rectangles to the window. Each update first makes the bitmap, its memory DC and the scaling map
 * fit the current client size; the three are replaced together, and a replacement forces a full
 * repaint. Repainting what the system lost needs no frame, since it copies from the kept picture,
 * or fills with black while there is none.
 */
#include "host/win32/win32_view.hpp"

#include <cstring>

namespace velumo {

Win32View::~Win32View() {
  release();
}

void Win32View::release() {
  if (memory_) {
    // GDI does not delete a bitmap that is still selected into a DC, so the earlier object goes
    // back in first.
    SelectObject(memory_, replaced_);
    DeleteDC(memory_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  memory_ = nullptr;
  bitmap_ = nullptr;
  // The pixel memory belongs to the DIB section and went with it.
  pixels_ = nullptr;
  map_.reset();
}

// The picture's pixels for the window's client size now; a new size gets new pixels, drawn whole.
bool Win32View::fit_to_window() {
  RECT client{};
  if (!GetClientRect(window_, &client)) return false;
  const PixelSize size{client.right - client.left, client.bottom - client.top};
  if (size.width <= 0 || size.height <= 0) return false;  // minimised
  if (map_ && map_->output() == size) return true;
  release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.width;
  info.bmiHeader.biHeight = -size.height;  // rows from the top, as the picture has them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels_, nullptr, 0);
  if (!bitmap_) return false;
  memory_ = CreateCompatibleDC(nullptr);
  if (!memory_) {
    release();
    return false;
  }
  replaced_ = SelectObject(memory_, bitmap_);
  map_.emplace(aspect_, size, fit_);
  redraw_ = true;
  return true;
}

bool Win32View::update(const Frame& frame, const std::vector<PixelRect>& changed) {
  // Queued before the size check, so changes that come while the window is minimised wait for an
  // update that can draw them.
  changes_.insert(changes_.end(), changed.begin(), changed.end());
  if (!fit_to_window()) return false;
  if (!redraw_ && changes_.empty()) return false;
  const PixelSize size = map_->output();
  // Rows of 32-bit pixels need no padding: a width of 801 gives 3204 bytes.
  const int pitch = size.width * 4;
  GdiFlush();  // GDI is done with the pixels before the processor writes them
  std::vector<PixelRect> sent;
  if (redraw_) {
    std::memset(pixels_, 0, static_cast<std::size_t>(pitch) * size.height);
    paint_picture(frame, *map_, {0, 0, FRAME_WIDTH, FRAME_HEIGHT}, pixels_, pitch);
    sent.push_back({0, 0, size.width, size.height});
  } else {
    for (const PixelRect& change : changes_) {
      const PixelRect drawn = paint_picture(frame, *map_, change, pixels_, pitch);
      if (!drawn.empty()) sent.push_back(drawn);
    }
  }
  changes_.clear();
  redraw_ = false;
  if (sent.empty()) return false;
  HDC target = GetDC(window_);
  if (!target) {
    // The changes are already painted and the queue is emptied, so only a full redraw can still
    // bring them to the window.
    redraw_ = true;
    return false;
  }
  for (const PixelRect& rect : sent) {
    BitBlt(target, rect.x, rect.y, rect.width, rect.height, memory_, rect.x, rect.y, SRCCOPY);
  }
  ReleaseDC(window_, target);
  return true;
}

void Win32View::paint() {
  PAINTSTRUCT paint{};
  // BeginPaint also marks the lost area as valid; without it Windows would go on sending WM_PAINT.
  HDC target = BeginPaint(window_, &paint);
  if (!target) return;
  const RECT& lost = paint.rcPaint;
  if (memory_) {
    BitBlt(target, lost.left, lost.top, lost.right - lost.left, lost.bottom - lost.top, memory_,
           lost.left, lost.top, SRCCOPY);
  } else {
    FillRect(target, &lost, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(window_, &paint);
}

}  // namespace velumo
