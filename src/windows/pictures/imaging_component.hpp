// The Windows Imaging Component (wincodec.h), the platform's own image codecs: a factory for the
// encoders, with COM set up for as long as it is used.
#pragma once

#include <wincodec.h>
#include <wrl/client.h>

#include <string>

#include "host/fallible.hpp"

namespace velumo {

template <typename Interface>
using ComReference = Microsoft::WRL::ComPtr<Interface>;

// "what failed (0x8000FFFF)": a failed call of the component, in a few words.
std::string imaging_failure(const char* what, HRESULT result);

class ImagingComponent {
 public:
  // COM on this thread (unless it is there already) and the imaging factory.
  static Fallible<ImagingComponent> open();
  ImagingComponent(ImagingComponent&& other) noexcept;
  ImagingComponent& operator=(ImagingComponent&&) = delete;
  ~ImagingComponent();

  IWICImagingFactory* factory() const { return factory_.Get(); }

 private:
  ImagingComponent() = default;
  bool com_started_ = false;  // this object started COM, and ends it
  ComReference<IWICImagingFactory> factory_;
};

// The whole of an in-memory stream's bytes.
Fallible<std::string> stream_bytes(IStream* stream);

}  // namespace velumo
