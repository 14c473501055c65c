// Runs the real velumo binary with given arguments and standard handles, and reads its dumps.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velumo::testing {

// What a standard handle is connected to.
enum class Handle {
  pipe,
  null_device,
  closed,       // not open at all, as after `>&-`
  broken_pipe,  // output only: a pipe whose reader is gone before the program starts
};

struct ProgramRun {
  int exit_code = -1;  // -1: killed by a signal or by the time limit
  int signal = 0;      // the signal that ended it, if any
  std::string standard_output;
  std::string standard_error;
};

// Changes to a child's environment: a variable set to a value, or removed when there is none.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct RunOptions {
  std::string input;  // written to standard input when it is a pipe
  Handle input_handle = Handle::pipe;
  bool hold_input_open = false;  // keep the pipe open after the input, until the end
  Handle output_handle = Handle::pipe;
  Handle error_handle = Handle::pipe;
  int time_limit_seconds = 60;
  // Signals sent while it runs: (milliseconds after the start, signal number).
  std::vector<std::pair<int, int>> signals;
  EnvironmentChanges environment;  // to the environment it gets
  // Told the process id once it runs, for a signal at a moment the test picks by what it sees.
  std::function<void(pid_t)> on_start;
};

ProgramRun run_velumo(const std::vector<std::string>& arguments, const RunOptions& options = {});
// Any program, found on PATH when its name has no slash; 127 when it cannot be started.
ProgramRun run_command(const std::vector<std::string>& command, const RunOptions& options = {});

// Starts a program that runs beside a test (a compositor, a window manager) and is not waited
// for: found on PATH, its standard handles on /dev/null, its environment changed as given. Its
// process id, or -1 when it could not be started.
pid_t start_beside(const std::vector<std::string>& command,
                   const EnvironmentChanges& environment = {});

// True when an executable of that name is in one of PATH's folders.
bool on_path(const std::string& name);

// A word as the shell reads it back unchanged: in single quotes, its own single quotes closed,
// escaped and opened again.
std::string shell_quoted(const std::string& word);

// A folder of its own for one test's output files, removed with it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

std::string read_file(const std::string& path);

// A state dump, parsed; every line checked for its form on the way.
struct StateDump {
  int text_rows = 0;
  int colour_model = 0;
  int cursor_row = 0, cursor_column = 0;
  int text_colour = 0;
  long random_state = 0;
  std::vector<int> palette;
  std::vector<std::vector<std::string>> cells;  // [row - 1][column - 1], e.g. "s20:7"
  std::vector<std::string> plane;               // 400 lines of 640 hex digits
  // The cells of a row from `column` on, joined by blanks.
  std::string cells_from(int row, int column, int count) const;
  // How many pixels hold each colour index.
  std::map<int, int> pixel_counts() const;
  int pixel(int x, int y) const;
  // The first row with a cell that starts so (e.g. "s48:" for an H), or 0.
  int first_row_with(const std::string& cell_prefix) const;
};

StateDump parse_state_dump(const std::string& text);

// The cycles a --stats report counts, or -1 when it has none.
int cycles_in(const std::string& statistics);

// The cells that `bytes` written as single-byte characters in `colour` would fill.
std::string single_cells(const std::string& bytes, int colour);

}  // namespace velumo::testing
