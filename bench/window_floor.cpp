// The floor for a paced window: the least a program can do to show what velumo's window shows in
// its message phase, as the reference its paced cost is measured against (bench/window-side-by-
// side). Plain Xlib and MIT-SHM, no toolkit: 396 figures of 13 points (the display program's
// figure) in 15 colours on a 640x400 plane of colour indices, two palette entries changed a frame
// (one chosen at random, and entry 10), 60 frames a second on an absolute clock, and only the
// 16x16 blocks that hold a changed colour drawn (enlarged `scale` times) and sent.
//
//   velumo_window_floor [--scale=N] [--duration=SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int PLANE_WIDTH = 640;
constexpr int PLANE_HEIGHT = 400;
constexpr int BLOCK = 16;
constexpr int BLOCKS_ACROSS = PLANE_WIDTH / BLOCK;
constexpr int BLOCKS_DOWN = PLANE_HEIGHT / BLOCK;
constexpr int FIGURES = 396;
constexpr long FRAME_NS = 1'000'000'000L / 60;

// The display program's figure: 13 points in a box 4 wide and 5 high.
constexpr std::array<std::array<int, 2>, 13> FIGURE{{{0, 3},
                                                     {1, 0},
                                                     {1, 1},
                                                     {1, 2},
                                                     {1, 3},
                                                     {1, 4},
                                                     {2, 1},
                                                     {2, 2},
                                                     {2, 3},
                                                     {3, 0},
                                                     {3, 1},
                                                     {3, 3},
                                                     {3, 4}}};

// A small generator of its own, so that every run draws the same figures and colours.
struct Random {
  std::uint32_t state = 12345;
  int up_to(int n) {  // 1..n
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n)) + 1;
  }
};

// Sixteen colours, one for each colour value: three primaries, halved when the fourth bit is set.
std::uint32_t level_rgb(int value) {
  const std::uint32_t red = (value & 4) ? 0xFF : 0;
  const std::uint32_t green = (value & 2) ? 0xFF : 0;
  const std::uint32_t blue = (value & 1) ? 0xFF : 0;
  const std::uint32_t dim = (value & 8) ? 1 : 2;
  return (red / dim) << 16 | (green / dim) << 8 | (blue / dim);
}

struct Options {
  int scale = 1;
  double seconds = 20;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--scale=", 0) == 0) {
      options.scale = std::atoi(argument.c_str() + 8);
    } else if (argument.rfind("--duration=", 0) == 0) {
      options.seconds = std::atof(argument.c_str() + 11);
    } else {
      return false;
    }
  }
  return options.scale >= 1 && options.scale <= 8 && options.seconds > 0;
}

void add_ns(timespec& at, long ns) {
  at.tv_nsec += ns;
  while (at.tv_nsec >= 1'000'000'000L) {
    at.tv_nsec -= 1'000'000'000L;
    ++at.tv_sec;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--scale=N] [--duration=SECONDS]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "%s: no X display\n", argv[0]);
    return 2;
  }
  const int screen = DefaultScreen(display);
  if (!XShmQueryExtension(display) || DefaultDepth(display, screen) < 24) {
    std::fprintf(stderr, "%s: needs MIT-SHM and a 24-bit visual\n", argv[0]);
    return 2;
  }
  const int width = PLANE_WIDTH * options.scale;
  const int height = PLANE_HEIGHT * options.scale;
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width,
                                            height, 0, 0, BlackPixel(display, screen));
  XStoreName(display, window, "floor");
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);

  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, nullptr, &segment, width, height);
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                         IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);  // gone with the last detach

  // The plane of colour indices, and for each block the colours it holds.
  std::vector<std::uint8_t> plane(PLANE_WIDTH * PLANE_HEIGHT, 0);
  std::vector<std::uint16_t> block_colours(BLOCKS_ACROSS * BLOCKS_DOWN, 1);  // 0 everywhere
  Random random;
  for (int figure = 0; figure < FIGURES; ++figure) {
    const int x = random.up_to(PLANE_WIDTH - 4) - 1;
    const int y = random.up_to(PLANE_HEIGHT - 5) - 1;
    const int colour = random.up_to(15);
    for (const auto& point : FIGURE) {
      const int px = x + point[0];
      const int py = y + point[1];
      plane[py * PLANE_WIDTH + px] = static_cast<std::uint8_t>(colour);
      block_colours[(py / BLOCK) * BLOCKS_ACROSS + px / BLOCK] |= 1u << colour;
    }
  }
  std::array<std::uint32_t, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = level_rgb(i);

  const auto draw_block = [&](int across, int down) {
    const int scale = options.scale;
    for (int y = down * BLOCK; y < (down + 1) * BLOCK; ++y) {
      const std::uint8_t* source = &plane[y * PLANE_WIDTH + across * BLOCK];
      auto* row = reinterpret_cast<std::uint32_t*>(
                      image->data + static_cast<std::size_t>(y) * scale * image->bytes_per_line) +
                  across * BLOCK * scale;
      for (int x = 0; x < BLOCK; ++x) {
        const std::uint32_t rgb = palette[source[x]];
        for (int i = 0; i < scale; ++i) row[x * scale + i] = rgb;
      }
      for (int i = 1; i < scale; ++i) {
        std::memcpy(
            reinterpret_cast<char*>(row) + static_cast<std::size_t>(i) * image->bytes_per_line, row,
            sizeof(std::uint32_t) * BLOCK * scale);
      }
    }
  };
  const auto send_whole = [&] {
    for (int down = 0; down < BLOCKS_DOWN; ++down) {
      for (int across = 0; across < BLOCKS_ACROSS; ++across) draw_block(across, down);
    }
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, width, height, False);
  };

  bool mapped = false;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  const long frames = static_cast<long>(options.seconds * 60);
  for (long frame = 0; frame < frames; ++frame) {
    bool exposed = false;
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == Expose) exposed = true;
      if (event.type == MapNotify) mapped = true;
    }
    if (mapped) {
      std::uint16_t changed = 0;
      const int first = random.up_to(15);
      const std::uint32_t first_rgb = level_rgb(random.up_to(15));
      if (palette[first] != first_rgb) changed |= 1u << first;
      palette[first] = first_rgb;
      const std::uint32_t second_rgb = level_rgb(random.up_to(15));
      if (palette[10] != second_rgb) changed |= 1u << 10;
      palette[10] = second_rgb;
      if (exposed) {
        send_whole();
      } else if (changed) {
        for (int down = 0; down < BLOCKS_DOWN; ++down) {
          for (int across = 0; across < BLOCKS_ACROSS; ++across) {
            if (!(block_colours[down * BLOCKS_ACROSS + across] & changed)) continue;
            draw_block(across, down);
            const int size = BLOCK * options.scale;
            XShmPutImage(display, window, gc, image, across * size, down * size, across * size,
                         down * size, size, size, False);
          }
        }
      }
      // The shared pixels are not drawn again before the server has read them.
      XSync(display, False);
    }
    add_ns(next, FRAME_NS);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  XShmDetach(display, &segment);
  image->data = nullptr;  // the shared memory's, not the image's to free
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
