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

namespace velumo::testing {

namespace {

using Clock = std::chrono::steady_clock;

void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

ProgramRun run_velumo(const std::vector<std::string>& arguments, const RunOptions& options) {
  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  std::vector<std::string> argv_strings{VELUMO_BINARY};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(options.input_handle == Handle::pipe ? in[0] : null_fd, STDIN_FILENO);
    dup2(options.output_handle == Handle::pipe ? out[1] : null_fd, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The input goes in whole (tests keep it small), then its end.
  if (options.input_handle == Handle::pipe) {
    std::string_view rest = options.input;
    while (!rest.empty()) {
      const ssize_t n = write(in[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  if (!options.hold_input_open) close(in[1]);

  ProgramRun run;
  const auto start = Clock::now();
  auto pending_signals = options.signals;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_streams = 2;
  bool killed = false;
  while (open_streams > 0) {
    const auto elapsed_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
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
      killed = true;
    }
    if (poll(fds, 2, 20) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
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
  int status = 0;
  waitpid(child, &status, 0);
  if (options.hold_input_open) close(in[1]);
  if (WIFEXITED(status) && !killed) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velumo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

namespace {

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

int keyed_number(const std::string& line, const std::string& key) {
  if (line.rfind(key + " ", 0) != 0) throw std::runtime_error("expected '" + key + "': " + line);
  return std::stoi(line.substr(key.size() + 1));
}

}  // namespace

StateDump parse_state_dump(const std::string& text) {
  const std::vector<std::string> lines = split_lines(text);
  StateDump dump;
  std::size_t i = 0;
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
  dump.random_state = std::stol(random_line.substr(13));
  const auto palette = words(next());
  if (palette.empty() || palette[0] != "palette") throw std::runtime_error("bad palette line");
  for (std::size_t p = 1; p < palette.size(); ++p) dump.palette.push_back(std::stoi(palette[p]));
  if (next() != "text") throw std::runtime_error("expected 'text'");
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
  if (next() != "end" || i != lines.size()) throw std::runtime_error("expected 'end' last");
  return dump;
}

std::string StateDump::cells_from(int row, int column, int count) const {
  std::string out;
  for (int c = column; c < column + count; ++c) {
    if (!out.empty()) out += ' ';
    out += cells.at(row - 1).at(c - 1);
  }
  return out;
}

std::map<int, int> StateDump::pixel_counts() const {
  std::map<int, int> counts;
  for (const std::string& line : plane) {
    for (const char digit : line) ++counts[std::stoi(std::string(1, digit), nullptr, 16)];
  }
  return counts;
}

int StateDump::pixel(int x, int y) const {
  return std::stoi(std::string(1, plane.at(y).at(x)), nullptr, 16);
}

std::string single_cells(const std::string& bytes, int colour) {
  std::string out;
  char cell[16];
  for (const char byte : bytes) {
    if (!out.empty()) out += ' ';
    std::snprintf(cell, sizeof cell, "s%02x:%d", static_cast<unsigned char>(byte), colour);
    out += cell;
  }
  return out;
}

}  // namespace velumo::testing
