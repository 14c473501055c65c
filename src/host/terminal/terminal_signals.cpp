#include "host/terminal/terminal_signals.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace velumo {

namespace {

volatile std::sig_atomic_t resized = 0;

void note_resize(int) {
  resized = 1;
}

// What the handler needs, set up before it is installed; a handler may read nothing else.
const RawTerminal* crash_terminal = nullptr;
int crash_fd = -1;
char crash_bytes[CrashRestoration::RESET_BYTES_MAX];
std::size_t crash_length = 0;

// A stack overflow is a crash too, and its handler cannot run on the stack that overflowed.
alignas(16) char crash_stack[64 * 1024];

void on_crash(int signal_number) {
  if (crash_terminal) crash_terminal->restore_now();
  std::size_t done = 0;
  while (done < crash_length) {
    const ssize_t n = write(crash_fd, crash_bytes + done, crash_length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // SA_RESETHAND has put the default action back, and SA_NODEFER lets it act at once.
  raise(signal_number);
}

// The note is cleared before the handler is in place: a resize before it is not this watch's.
ScopedSignalAction watch_resize() {
  resized = 0;
  // A write of a frame cut short by a resize would leave half a frame on the screen.
  return ScopedSignalAction({SIGWINCH}, note_resize, SA_RESTART);
}

}  // namespace

ResizeWatch::ResizeWatch() : watch_(watch_resize()) {}

bool ResizeWatch::take() {
  if (!resized) return false;
  resized = 0;
  return true;
}

CrashRestoration::CrashRestoration(const RawTerminal& raw, int output_fd, std::string_view reset) {
  crash_terminal = &raw;
  crash_fd = output_fd;
  crash_length = std::min(reset.size(), sizeof crash_bytes);
  std::memcpy(crash_bytes, reset.data(), crash_length);

  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t stack{};
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    own_stack_ = sigaltstack(&stack, &previous_stack_) == 0;
  }

  crash_.emplace(std::initializer_list<int>{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS},
                 on_crash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
}

CrashRestoration::~CrashRestoration() {
  crash_.reset();
  if (own_stack_) sigaltstack(&previous_stack_, nullptr);
  crash_terminal = nullptr;
  crash_length = 0;
}

}  // namespace velumo
