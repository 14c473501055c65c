// The shell's job control for a program that has the terminal in raw mode.
//
// A stop (SIGTSTP from `kill` or a shell, SIGTTIN or SIGTTOU for a job that touches the terminal
// from the background) must not leave the shell a terminal in raw mode on the alternate screen,
// and a job continued (SIGCONT after `fg`) must take the terminal again: the program's modes may
// be gone and its picture overwritten. The handlers only note what came; the owner of the
// terminal looks at the notes between two steps, gives the terminal back, stops, and takes it
// again when continued.
#pragma once

#include "host/process/signal_action.hpp"

namespace velumo {

class JobControl {
 public:
  JobControl();
  JobControl(const JobControl&) = delete;
  JobControl& operator=(const JobControl&) = delete;

  // The stop signal that came since the last call, or 0.
  int take_stop();
  // Whether the process was continued since the last call (after a stop of its own or a
  // SIGSTOP that no program can see coming).
  bool take_continue();
  // Stops the process as `signal_number` would have stopped it without the handler; returns
  // once it is continued, or at once where the signal stops nothing (an orphaned process group).
  void stop_as(int signal_number);

  // Whether the process's group is the terminal's foreground group: only then is the terminal
  // the program's to change.
  static bool in_foreground(int terminal_fd);

 private:
  ScopedSignalAction watch_;
};

}  // namespace velumo
