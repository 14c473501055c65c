// Signals: SIGTERM and SIGHUP ask for an orderly end; SIGINT and a broken pipe change nothing.
#pragma once

namespace velumo {

void install_signal_handlers();
// True once SIGTERM or SIGHUP arrived; the run then ends at the next step, in order.
bool stop_requested();

}  // namespace velumo
