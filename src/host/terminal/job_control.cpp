#include "host/terminal/job_control.hpp"

#include <pthread.h>
#include <unistd.h>

namespace velumo {

namespace {

// One terminal owner a process, so one set of notes.
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t continued = 0;

void note(int signal_number) {
  if (signal_number == SIGCONT) {
    continued = 1;
  } else {
    stop_signal = signal_number;
  }
}

// The notes are cleared before the handler is in place: what came before is not this owner's.
ScopedSignalAction watch_job_signals() {
  stop_signal = 0;
  continued = 0;
  return ScopedSignalAction({SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}, note, SA_RESTART);
}

}  // namespace

JobControl::JobControl() : watch_(watch_job_signals()) {}

int JobControl::take_stop() {
  const int taken = stop_signal;
  stop_signal = 0;
  return taken;
}

bool JobControl::take_continue() {
  const bool taken = continued != 0;
  continued = 0;
  return taken;
}

void JobControl::stop_as(int signal_number) {
  const ScopedSignalAction stop({signal_number}, SIG_DFL, 0);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigset_t before{};
  pthread_sigmask(SIG_UNBLOCK, &only, &before);
  raise(signal_number);  // the process stops here until SIGCONT
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool JobControl::in_foreground(int terminal_fd) {
  // A terminal that is not the process's controlling one knows no foreground: it is the owner's.
  const pid_t group = tcgetpgrp(terminal_fd);
  return group < 0 || group == getpgrp();
}

}  // namespace velumo
