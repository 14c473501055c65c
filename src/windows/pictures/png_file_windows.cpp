// Screenshots on Windows: the frame encoded as a PNG of 8-bit RGB by the Windows Imaging
// Component, into memory, and then written to the file the caller opened.
#include <shlwapi.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/frame/png_file.hpp"
#include "windows/pictures/imaging_component.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {

namespace {

// The PNG of an image of 0x00RRGGBB pixels, rows from the top; a failure in a few words.
Fallible<std::string> encoded_png(int width, int height, const std::uint32_t* pixels) {
  Fallible<ImagingComponent> component = ImagingComponent::open();
  if (!component) return component.failure();
  IWICImagingFactory* factory = component->factory();
  // 24bppBGR is the component's own order of the bytes of an RGB image.
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  std::vector<BYTE> bgr(stride * static_cast<std::size_t>(height));
  for (std::size_t i = 0, count = static_cast<std::size_t>(width) * height; i < count; ++i) {
    bgr[3 * i] = static_cast<BYTE>(pixels[i]);
    bgr[3 * i + 1] = static_cast<BYTE>(pixels[i] >> 8);
    bgr[3 * i + 2] = static_cast<BYTE>(pixels[i] >> 16);
  }
  ComReference<IStream> memory;
  memory.Attach(SHCreateMemStream(nullptr, 0));
  if (!memory) return Failure{"out of memory"};
  ComReference<IWICBitmapEncoder> encoder;
  ComReference<IWICBitmapFrameEncode> frame;
  HRESULT result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
  if (SUCCEEDED(result)) result = encoder->Initialize(memory.Get(), WICBitmapEncoderNoCache);
  if (SUCCEEDED(result)) result = encoder->CreateNewFrame(&frame, nullptr);
  if (SUCCEEDED(result)) result = frame->Initialize(nullptr);
  if (SUCCEEDED(result)) result = frame->SetSize(width, height);
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (SUCCEEDED(result)) result = frame->SetPixelFormat(&format);
  // The encoder may offer only another layout; then these bytes would not be the image.
  if (SUCCEEDED(result) && format != GUID_WICPixelFormat24bppBGR)
    result = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  if (SUCCEEDED(result)) {
    result = frame->WritePixels(height, static_cast<UINT>(stride), static_cast<UINT>(bgr.size()),
                                bgr.data());
  }
  if (SUCCEEDED(result)) result = frame->Commit();
  if (SUCCEEDED(result)) result = encoder->Commit();
  if (FAILED(result)) return Failure{imaging_failure("encoding the PNG", result)};
  return stream_bytes(memory.Get());
}

std::optional<std::string> write_image(std::FILE* file, const Frame& frame) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    for (int x = 0; x < FRAME_WIDTH; ++x) {
      pixels[static_cast<std::size_t>(y) * FRAME_WIDTH + x] = frame.pixel(x, y);
    }
  }
  const Fallible<std::string> png = encoded_png(FRAME_WIDTH, FRAME_HEIGHT, pixels.data());
  if (!png) return png.failure().message;
  if (std::fwrite(png->data(), 1, png->size(), file) != png->size() || std::fflush(file) != 0 ||
      std::ferror(file)) {
    return std::string(std::strerror(errno != 0 ? errno : EIO));
  }
  return std::nullopt;
}

}  // namespace

bool append_png(int width, int height, const std::uint32_t* pixels, std::string& out) {
  const Fallible<std::string> png = encoded_png(width, height, pixels);
  if (!png) return false;
  out += *png;
  return true;
}

std::optional<std::string> write_png(std::FILE* file, const Frame& frame) {
  return write_image(file, frame);
}

std::optional<std::string> write_png(const std::string& path, const Frame& frame) {
  std::FILE* file = _wfopen(wide_of(path).c_str(), L"wb");
  if (file == nullptr) return "cannot open " + path + " for writing: " + std::strerror(errno);
  auto reason = write_image(file, frame);
  if (std::fclose(file) != 0 && !reason) reason = std::strerror(errno);
  if (reason) return "cannot write " + path + ": " + *reason;
  return std::nullopt;
}

}  // namespace velumo
