/*
 * Starts COM on the calling thread, makes the imaging factory and releases both when the owning
 * object dies. open() fills a local object step by step, so an early return ends COM too if this
 * object started it. A move hands that duty over, leaving one object to end COM. Failures get
 * their text from imaging_failure.
 */
#include "windows/pictures/imaging_component.hpp"

#include <cstdio>
#include <utility>

namespace velumo {

std::string imaging_failure(const char* what, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string(what) + " failed (" + code + ")";
}

Fallible<ImagingComponent> ImagingComponent::open() {
  ImagingComponent component;
  const HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // RPC_E_CHANGED_MODE: COM is there already, in the other threading model; it serves as well.
  if (FAILED(started) && started != RPC_E_CHANGED_MODE) {
    return Failure{imaging_failure("starting COM", started)};
  }
  // S_FALSE (COM already started in this mode) also counts as success and needs its own
  // CoUninitialize; RPC_E_CHANGED_MODE added no count, so the flag stays false.
  component.com_started_ = SUCCEEDED(started);
  const HRESULT made = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_PPV_ARGS(component.factory_.GetAddressOf()));
  if (FAILED(made)) return Failure{imaging_failure("the Windows Imaging Component", made)};
  return component;
}

ImagingComponent::ImagingComponent(ImagingComponent&& other) noexcept
    : com_started_(std::exchange(other.com_started_, false)), factory_(std::move(other.factory_)) {}

ImagingComponent::~ImagingComponent() {
  factory_.Reset();  // before COM ends
  if (com_started_) CoUninitialize();
}

Fallible<std::string> stream_bytes(IStream* stream) {
  STATSTG status{};
  HRESULT result = stream->Stat(&status, STATFLAG_NONAME);
  if (FAILED(result)) return Failure{imaging_failure("reading the encoded image", result)};
  std::string bytes(static_cast<std::size_t>(status.cbSize.QuadPart), '\0');
  const LARGE_INTEGER start{};
  // Whoever filled the stream may have left its position at the end, where a read gives nothing.
  result = stream->Seek(start, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  if (SUCCEEDED(result))
    result = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  // A short read can carry a success code, so E_FAIL stands in for it in the message.
  if (FAILED(result) || read != bytes.size()) {
    return Failure{imaging_failure("reading the encoded image", FAILED(result) ? result : E_FAIL)};
  }
  return bytes;
}

}  // namespace velumo
