#include "host/process/signals.hpp"

#include <csignal>

#include "host/process/signal_action.hpp"

namespace velumo {

namespace {

// The one flag a signal handler may touch; read between two steps of the program.
volatile std::sig_atomic_t stop_signal = 0;

void request_stop(int signal_number) {
  stop_signal = signal_number;
}

// Each of these ends a process by default, without a core dump or with one that tells nothing
// about a fault of the program: someone (a user, a screensaver, a shell, a resource limit)
// wants the run to end, and it ends as a key or the window's close button ends it. SIGXFSZ: the
// write that went beyond the file size limit fails and is reported as a failed output.
// SIGXCPU: the soft CPU limit leaves time for the end before the hard one. Not here: the crash
// signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP), after which nothing of the
// program can be trusted (the terminal display gives the terminal back and raises them again);
// SIGINT, which is a key; SIGPIPE, below; and the job-control signals, which stop rather than end.
constexpr int STOP_SIGNALS[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,   SIGALRM,
                                SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR};

// Ignored from the start when the process's starter said so, and then left ignored.
bool ignored_at_start(int signal_number) {
  struct sigaction now {};
  return sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

void install_signal_handlers() {
  // No SA_RESTART: a blocked wait or write returns to look at the flag.
  for (const int signal_number : STOP_SIGNALS) {
    if (!ignored_at_start(signal_number)) set_signal_action(signal_number, request_stop, 0);
  }
  // The real-time signals, too, end a process by default; those the C library keeps for its
  // threads lie below SIGRTMIN.
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    if (!ignored_at_start(signal_number)) set_signal_action(signal_number, request_stop, 0);
  }

  // Ctrl+C is a key for the program, and the interrupt signal is no break: it is ignored.
  set_signal_action(SIGINT, SIG_IGN, 0);
  // A reader that went away shows as a failed write, handled where it happens: an output file
  // is reported as not written, standard output (which only carries a run-time error's report)
  // loses the report and says so on standard error, and the run ends as it would have.
  set_signal_action(SIGPIPE, SIG_IGN, 0);
}

bool stop_requested() {
  return stop_signal != 0;
}

}  // namespace velumo
