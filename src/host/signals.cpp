#include "host/signals.hpp"

#include <csignal>

namespace velumo {

namespace {

// The one flag a signal handler may touch; read between two steps of the program.
volatile std::sig_atomic_t stop_signal = 0;

void request_stop(int signal_number) {
  stop_signal = signal_number;
}

}  // namespace

void install_signal_handlers() {
  struct sigaction stop {};
  stop.sa_handler = request_stop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = 0;  // no SA_RESTART: a blocked read of standard input returns to look at the flag
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGHUP, &stop, nullptr);

  // Ctrl+C is a key for the program, and the interrupt signal is no break: it is ignored.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, nullptr);
  // A reader that went away shows as a failed write, handled where it happens.
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool stop_requested() {
  return stop_signal != 0;
}

}  // namespace velumo
