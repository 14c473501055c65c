// A stand-in for the system's screensaver settings dialog in the Windows tests: a window with a
// box for the preview, whose handle it writes (decimal) into the file named, as the dialog hands it
// to the screensaver with /p. After the seconds given it prints the windows in the box ("child
// CLASS WIDTHxHEIGHT", one line each) and takes the box away, and lingers a little so that the
// preview is seen to end by the box's going, not by its process's. (Wine shows nothing that a
// process draws in another's window, so what the preview draws cannot be read back here.)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int LINGER_MS = 3000;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

//   preview-parent SECONDS HANDLE_FILE
int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = L"velumo-preview-parent";
  RegisterClassW(&window_class);
  // The settings dialog's preview box is about this size.
  HWND top = CreateWindowExW(0, window_class.lpszClassName, L"velumo-preview-parent",
                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                             window_class.hInstance, nullptr);
  HWND box = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 20, 20, 152, 112, top,
                             nullptr, window_class.hInstance, nullptr);
  if (!top || !box) return 1;
  if (argc > 2) {
    // Written whole under another name, then named: the test reads it only once it is all there.
    const std::string path = argv[2];
    if (FILE* file = std::fopen((path + ".part").c_str(), "wb")) {
      std::fprintf(file, "%llu\n",
                   static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(box)));
      std::fclose(file);
      MoveFileA((path + ".part").c_str(), path.c_str());
    }
  }
  SetTimer(top, 1, static_cast<UINT>(seconds) * 1000, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) {
      EnumChildWindows(
          box,
          [](HWND child, LPARAM) -> BOOL {
            wchar_t name[64] = L"";
            GetClassNameW(child, name, 64);
            RECT inside{};
            GetClientRect(child, &inside);
            std::printf("child %ls %ldx%ld\n", name, inside.right, inside.bottom);
            return TRUE;
          },
          0);
      std::fflush(stdout);
      DestroyWindow(top);
      continue;
    }
    DispatchMessageW(&message);
  }
  Sleep(LINGER_MS);
  return 0;
}
