// Signals: every signal whose default would end the process asks for an orderly end instead,
// where one can be had; SIGINT and a broken pipe change nothing.
#pragma once

namespace velumo {

// The end signals (stop_signals below) ask for an orderly end; SIGINT and SIGPIPE are ignored. A
// signal that was ignored when the process started (nohup, a shell's background job) stays so.
void install_signal_handlers();
// True once an end signal arrived; the run then ends at the next step, in order, and every wait
// and write of the host gives up rather than hold that end up.
bool stop_requested();

}  // namespace velumo
