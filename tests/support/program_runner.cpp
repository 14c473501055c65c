/*
 * Starts programs with fork and execve, exchanges their standard streams through pipes, and parses
 * the state dumps they write. Arguments and environment are laid out before the fork, so that the
 * child only connects its handles and execs. The parent writes the input first; then one loop
 * collects both outputs, sends the timed signals, enforces the time limit and reaps the child. The
 * dump parser takes the lines in a fixed order and throws at the first one out of form.
 */
#include "support/program_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace velumo::testing {

namespace {

using Clock = std::chrono::steady_clock;

// O_CLOEXEC keeps these descriptors out of the started program; the copies dup2 makes on the
// standard handles do survive. Without it the program would inherit the write end of its own input
// pipe and never read an end of file.
void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// Connects one of the child's standard handles as asked, between fork and exec.
void connect_handle(Handle handle, int pipe_end, int null_fd, int target) {
  switch (handle) {
    case Handle::pipe:
    case Handle::broken_pipe:
      dup2(pipe_end, target);
      break;
    case Handle::null_device:
      dup2(null_fd, target);
      break;
    case Handle::closed:
      close(target);
      break;
  }
}

// The environment for a child, made before the fork: a child of a process with other threads
// may only call what is safe after fork until it execs.
std::vector<std::string> child_environment(const EnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  for (const auto& [name, value] : changes) {
    // Comparing up to the "=" spares longer names: a change to PATH leaves PATH_INFO=x alone. When
    // a name is listed twice in the changes, the later one wins.
    std::erase_if(entries, [&](const std::string& e) { return e.starts_with(name + "="); });
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

// An executable of that name in one of PATH's folders, as execvp would find it.
std::optional<std::string> found_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t end = folders.find(':');
    const std::string folder(folders.substr(0, end));
    // npos + 1 would wrap to 0 and remove nothing, so the last folder is taken off by the length
    // of the view, which ends the loop.
    folders.remove_prefix(end == std::string_view::npos ? folders.size() : end + 1);
    // An empty entry stands for the current folder: ":/bin" tries ./name, then /bin/name.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// The program's path as execve needs it: a name without a slash is looked up on PATH.
std::string program_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  // A name that is not found is passed on as it is; when execve then fails, the child ends with
  // 127.
  return found_on_path(name).value_or(name);
}

// A command and its environment as execve takes them, made before the fork.
class ExecCall {
 public:
  ExecCall(const std::vector<std::string>& command, const EnvironmentChanges& changes)
      : arguments_(command), environment_(child_environment(changes)) {
    // Needs at least one word in `command`. The strings must be final before their addresses are
    // taken below, as a later change could move their characters.
    arguments_[0] = program_path(command[0]);
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (std::string& entry : environment_) envp_.push_back(entry.data());
    envp_.push_back(nullptr);
  }
  // A copy's argv_ and envp_ would still point into the strings of the object it was copied from.
  ExecCall(const ExecCall&) = delete;
  ExecCall& operator=(const ExecCall&) = delete;

  // In the child; 127 as a shell gives when the program cannot be started.
  [[noreturn]] void exec() const {
    execve(argv_[0], argv_.data(), envp_.data());
    // Reached only when execve fails. _exit skips the exit handlers and stdio buffers that the
    // fork copied from the test process, so nothing of the tests runs or is written twice.
    _exit(127);
  }

 private:
  std::vector<std::string> arguments_, environment_;
  std::vector<char*> argv_, envp_;
};

}  // namespace

ProgramRun run_velumo(const std::vector<std::string>& arguments, const RunOptions& options) {
  std::vector<std::string> command{VELUMO_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_command(command, options);
}

ProgramRun run_command(const std::vector<std::string>& command, const RunOptions& options) {
  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  // A reader gone before the fork is gone for the child too: its first write fails.
  if (options.output_handle == Handle::broken_pipe) close(out[0]);
  if (options.error_handle == Handle::broken_pipe) close(err[0]);
  // A child that ended before taking its input must fail the write, not end the tests.
  signal(SIGPIPE, SIG_IGN);
  const ExecCall call(command, options.environment);

  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);  // as a shell would start it; an ignored signal stays so in exec
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    connect_handle(options.input_handle, in[0], null_fd, STDIN_FILENO);
    connect_handle(options.output_handle, out[1], null_fd, STDOUT_FILENO);
    connect_handle(options.error_handle, err[1], null_fd, STDERR_FILENO);
    call.exec();
  }
  // The parent must drop its copies of the child's ends: a read reports the end of a stream only
  // when no write end is left open, here or in the child.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (options.on_start) options.on_start(child);
  // The input goes in whole (tests keep it small), then its end.
  if (options.input_handle == Handle::pipe) {
    std::string_view rest = options.input;
    while (!rest.empty()) {
      const ssize_t n = write(in[1], rest.data(), rest.size());
      // With SIGPIPE ignored, a child that has gone gives -1 here, and the rest of the input is
      // dropped.
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // This close is what gives the child its end of input; when held open, the pipe is closed after
  // the child has been reaped.
  if (!options.hold_input_open) close(in[1]);

  ProgramRun run;
  // Signal times and the time limit count from here, after on_start and the writing of the input.
  const auto start = Clock::now();
  auto pending_signals = options.signals;
  // poll passes over a negative descriptor, so a broken pipe and a stream that has ended are both
  // marked by -1.
  pollfd fds[2] = {{options.output_handle == Handle::broken_pipe ? -1 : out[0], POLLIN, 0},
                   {options.error_handle == Handle::broken_pipe ? -1 : err[0], POLLIN, 0}};
  int open_streams = (fds[0].fd >= 0) + (fds[1].fd >= 0);
  bool killed = false;
  bool reaped = false;
  int status = 0;
  // Until both streams have ended and the child is gone; a child that closed its handles but
  // does not end is still bounded by the time limit.
  while (!reaped) {
    const auto elapsed_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // The signals may be listed in any order; each is sent once, in the first round at or after
    // its time.
    for (auto it = pending_signals.begin(); it != pending_signals.end();) {
      if (it->first <= elapsed_ms) {
        kill(child, it->second);
        it = pending_signals.erase(it);
      } else {
        ++it;
      }
    }
    if (!killed && elapsed_ms > options.time_limit_seconds * 1000L) {
      kill(child, SIGKILL);
      // Keeps SIGKILL from being sent again each round, and marks the run as ended by the limit
      // for the exit code below.
      killed = true;
    }
    if (open_streams == 0) {
      reaped = waitpid(child, &status, WNOHANG) == child;
      // Polling no descriptors is a plain sleep of 10 ms, so that waiting for the child does not
      // spin.
      if (!reaped) poll(nullptr, 0, 10);
      continue;
    }
    // The 20 ms bound brings the loop back to the signals and the time limit even when the child
    // writes nothing.
    if (poll(fds, 2, 20) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP can come without POLLIN once the writer has closed; the read then gives 0, which
      // is what ends the stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      } else {
        (i == 0 ? run.standard_output : run.standard_error).append(buffer, n);
      }
    }
  }
  if (options.hold_input_open) close(in[1]);
  // A run over its limit keeps -1 even if the child managed to exit just before the SIGKILL.
  if (WIFEXITED(status) && !killed) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velumo-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so `pattern` holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal; an exception leaving a
  // destructor would end the test process.
  std::filesystem::remove_all(folder_, ignored);
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

namespace {

// Empty text gives no lines, and an empty line is kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) throw std::runtime_error("dump does not end with a line feed");
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The blank after the key is part of the match: "text-rows 25" gives 25 for "text-rows", while
// "text-rows2 5" throws.
int keyed_number(const std::string& line, const std::string& key) {
  if (line.rfind(key + " ", 0) != 0) throw std::runtime_error("expected '" + key + "': " + line);
  return std::stoi(line.substr(key.size() + 1));
}

}  // namespace

StateDump parse_state_dump(const std::string& text) {
  const std::vector<std::string> lines = split_lines(text);
  StateDump dump;
  std::size_t i = 0;
  // Each call uses up one line, so the order of the calls below is the order the dump must have.
  auto next = [&]() -> const std::string& {
    if (i >= lines.size()) throw std::runtime_error("dump ends early");
    return lines[i++];
  };
  if (next() != "VELUMO-STATE 1") throw std::runtime_error("bad first line");
  dump.text_rows = keyed_number(next(), "text-rows");
  dump.colour_model = keyed_number(next(), "colour-model");
  const auto cursor = words(next());
  if (cursor.size() != 3 || cursor[0] != "cursor") throw std::runtime_error("bad cursor line");
  dump.cursor_row = std::stoi(cursor[1]);
  dump.cursor_column = std::stoi(cursor[2]);
  dump.text_colour = keyed_number(next(), "text-colour");
  const std::string random_line = next();
  if (random_line.rfind("random-state ", 0) != 0) throw std::runtime_error("bad random line");
  // 13 is the length of "random-state " with its blank.
  dump.random_state = std::stol(random_line.substr(13));
  const auto palette = words(next());
  if (palette.empty() || palette[0] != "palette") throw std::runtime_error("bad palette line");
  for (std::size_t p = 1; p < palette.size(); ++p) dump.palette.push_back(std::stoi(palette[p]));
  if (next() != "text") throw std::runtime_error("expected 'text'");
  // The count comes from the dump's own text-rows line; if it disagrees with the rows that follow,
  // a check here or the one for "plane" throws.
  for (int row = 0; row < dump.text_rows; ++row) {
    const std::string& line = next();
    dump.cells.push_back(words(line));
    if (dump.cells.back().size() != 80) throw std::runtime_error("a text row without 80 cells");
  }
  if (next() != "plane") throw std::runtime_error("expected 'plane'");
  for (int y = 0; y < 400; ++y) {
    dump.plane.push_back(next());
    if (dump.plane.back().size() != 640) throw std::runtime_error("a plane row without 640");
  }
  // next() runs first and moves `i` on, so the second test refuses lines after "end".
  if (next() != "end" || i != lines.size()) throw std::runtime_error("expected 'end' last");
  return dump;
}

std::string StateDump::cells_from(int row, int column, int count) const {
  std::string out;
  for (int c = column; c < column + count; ++c) {
    if (!out.empty()) out += ' ';
    // Rows and columns count from 1, and at() throws past the edge: column 79 with a count of 3
    // fails at column 81.
    out += cells.at(row - 1).at(c - 1);
  }
  return out;
}

std::map<int, int> StateDump::pixel_counts() const {
  std::map<int, int> counts;
  for (const std::string& line : plane) {
    // Digits are hexadecimal, so "f" counts under 15; a colour that no pixel has gets no entry.
    for (const char digit : line) ++counts[std::stoi(std::string(1, digit), nullptr, 16)];
  }
  return counts;
}

// Unlike the text cells, x and y count from 0.
int StateDump::pixel(int x, int y) const {
  return std::stoi(std::string(1, plane.at(y).at(x)), nullptr, 16);
}

int StateDump::first_row_with(const std::string& cell_prefix) const {
  for (int row = 1; row <= text_rows; ++row) {
    for (const std::string& cell : cells[row - 1]) {
      if (cell.starts_with(cell_prefix)) return row;
    }
  }
  return 0;
}

std::string single_cells(const std::string& bytes, int colour) {
  std::string out;
  char cell[16];
  for (const char byte : bytes) {
    if (!out.empty()) out += ' ';
    // The cast stops a byte of 0x80 or more from being sign-extended where char is signed: 0xB1
    // gives "sb1", not "sffffffb1". "H" in colour 7 gives "s48:7".
    std::snprintf(cell, sizeof cell, "s%02x:%d", static_cast<unsigned char>(byte), colour);
    out += cell;
  }
  return out;
}

pid_t start_beside(const std::vector<std::string>& command, const EnvironmentChanges& environment) {
  const ExecCall call(command, environment);
  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    call.exec();
  }
  // -1 tells of a failed fork only; a program that cannot be executed still gives a process id
  // here, and its child ends with 127.
  return child;
}

std::string shell_quoted(const std::string& word) {
  std::string out = "'";
  // The word it's becomes 'it'\''s'.
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool on_path(const std::string& name) {
  return found_on_path(name).has_value();
}

int cycles_in(const std::string& statistics) {
  const std::size_t at = statistics.find("cycles ");
  // Skips the 7 characters of "cycles "; atoi then stops at the first character that is not a
  // digit.
  return at == std::string::npos ? -1 : std::atoi(statistics.c_str() + at + 7);
}

}  // namespace velumo::testing
