// One window's picture: the frame drawn by the processor at the window's size into a GDI DIB
// section (through the SDL window's own PictureMap, so both show the same pixels at every size
// and in the 4:3 look), and copied to the window only where it changed.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/frame/geometry.hpp"
#include "host/window/picture_map.hpp"
#include "host/window/window_layout.hpp"

namespace velumo {

class Win32View {
 public:
  Win32View(HWND window, Aspect aspect, PictureFit fit)
      : window_(window), aspect_(aspect), fit_(fit) {}
  ~Win32View();
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  HWND window() const { return window_; }
  // Draws what changed of `frame` (the whole picture after a new size or redraw()) and copies it
  // to the window; true when anything was sent.
  bool update(const Frame& frame, const std::vector<PixelRect>& changed);
  // The next update() draws the whole picture and its bars again.
  void redraw() { redraw_ = true; }
  // WM_PAINT: what the system lost of the window is copied again from the picture.
  void paint();

 private:
  bool fit_to_window();
  void release();

  const HWND window_;
  const Aspect aspect_;
  const PictureFit fit_;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ replaced_ = nullptr;  // what the memory DC held before the bitmap
  void* pixels_ = nullptr;      // 0x00RRGGBB, rows from the top
  std::optional<PictureMap> map_;
  std::vector<PixelRect> changes_;  // frame pixels not yet in the window
  bool redraw_ = true;
};

}  // namespace velumo
