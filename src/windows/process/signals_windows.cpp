// The end requests of a Windows console: Ctrl+C and Ctrl+Break typed in it, the console closed,
// the user logging off, the system shutting down. Each asks for an orderly end, as the end
// signals do on POSIX systems. (A window's own close is its frontend's.)
#include <windows.h>

#include <atomic>

#include "host/process/signals.hpp"

namespace velumo {

namespace {

// Set by the console's handler thread, read between two steps of the program.
std::atomic<bool> stop_asked{false};

// How long a console that is closing waits for the run to end: Windows ends the process after
// the handler returns, or after about five seconds (less at log-off and shutdown) in any case.
constexpr DWORD END_WAIT_MS = 10'000;

BOOL WINAPI on_console_event(DWORD event) {
  stop_asked = true;
  switch (event) {
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends when this returns: the program's end (its outputs written whole) ends it
      // first, from main's return, while this waits.
      Sleep(END_WAIT_MS);
      return TRUE;
    default:
      return TRUE;
  }
}

}  // namespace

void install_signal_handlers() {
  // Once is enough: a handler installed twice would be called twice.
  static const bool installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  (void)installed;
}

bool stop_requested() {
  return stop_asked.load(std::memory_order_relaxed);
}

}  // namespace velumo
