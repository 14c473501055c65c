// The files a run writes, on the real binary: each is the whole new file or what the path held
// before, never an empty or cut one; nothing is created before every option is checked; two
// outputs on one file and an output over the font are refused; every failed output is reported
// on a line of its own. And the font file: read at most 16 MB, devices refused, the read given up
// on SIGTERM and SIGHUP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/full_disk.hpp"
#include "support/program_runner.hpp"

namespace velumo::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> HEADLESS{"--display=none", "--speed=max", "--clock=12:00:00.50",
                                        "--duration=2"};
// A font with one glyph, an A: enough for a font to be taken.
const std::string ONE_GLYPH_FONT = "0041:0000000018242442427E424242420000\n";

// Every entry of a folder with its content, hidden ones included, links as what they name. A file
// shows as its size, a digest of its bytes and how it begins, so that a failure stays readable.
using FolderContent = std::map<std::string, std::string>;

std::string summary(const std::string& bytes) {
  std::string start;
  for (const char c : bytes.substr(0, 24)) start += (c >= 0x20 && c < 0x7F) ? c : '.';
  return std::to_string(bytes.size()) + " bytes, digest " +
         std::to_string(std::hash<std::string>{}(bytes)) + ", \"" + start + "\"";
}

FolderContent content_of(const std::string& folder) {
  FolderContent content;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    content[name] = entry.is_symlink()     ? "link to " + fs::read_symlink(entry.path()).string()
                    : entry.is_directory() ? "folder"
                                           : summary(read_file(entry.path().string()));
  }
  return content;
}

std::string with_folder(std::string argument, std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  for (std::size_t at; (at = argument.find('@')) != std::string::npos;) {
    argument.replace(at, 1, folder);
  }
  return argument;
}

std::vector<std::string> headless_with(const std::vector<std::string>& extra,
                                       const std::string& folder) {
  std::vector<std::string> arguments = HEADLESS;
  for (const std::string& argument : extra) arguments.push_back(with_folder(argument, folder));
  arguments.push_back("hi");
  return arguments;
}

// A folder of files the outputs of a refused run could touch: an old dump, an old picture, a
// font, links to the dump and the font, a sub-folder, a link to a file not there yet.
void fill_folder(const ScratchFolder& scratch) {
  std::ofstream(scratch.path("keep.txt")) << "the dump of an earlier run\n";
  std::ofstream(scratch.path("keep.png")) << "an earlier picture";
  std::ofstream(scratch.path("font.hex")) << ONE_GLYPH_FONT;
  std::ofstream(scratch.path("garbage.hex")) << "not a font\n";
  fs::create_symlink("keep.txt", scratch.path("link.txt"));
  fs::create_symlink("font.hex", scratch.path("font-link.hex"));
  fs::create_directory(scratch.path("sub"));
  fs::create_symlink("sub/clip.gif", scratch.path("dangling.gif"));  // names nothing yet
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;  // "@" stands for the scratch folder
  std::string mentions;                // part of the one error line
  bool without_display = false;
};

// Each names outputs over existing files and new ones, then fails on something checked later.
const RefusedCase REFUSED[] = {
    {"font_missing",
     {"--dump-state=@keep.txt", "--screenshot=@new.png", "--font=@missing.hex"},
     "cannot open font file"},
    {"font_not_a_font",
     {"--screenshot=@keep.png", "--record=@new.gif", "--font=@garbage.hex"},
     "font file"},
    {"no_window_to_show",
     {"--display=window", "--dump-state=@keep.txt", "--record=@new.gif"},
     "cannot open a window",
     true},
    {"output_is_the_font", {"--font=@font.hex", "--screenshot=@font.hex"}, "name one file"},
    {"output_is_the_font_through_a_link",
     {"--dump-state=@font-link.hex", "--font=@font.hex"},
     "name one file"},
    {"dump_and_recording_on_one_file",
     {"--record=@keep.txt", "--dump-state=@keep.txt"},
     "--record"},
    {"screenshot_and_dump_on_one_file_through_a_link",
     {"--screenshot=@keep.txt", "--dump-state=@link.txt"},
     "name one file"},
    {"a_dangling_link_and_the_file_it_names",
     {"--record=@dangling.gif", "--screenshot=@sub/clip.gif"},
     "name one file"},
    {"two_new_outputs_on_one_path",
     {"--screenshot=@new.txt", "--dump-state=@sub/../new.txt"},
     "name one file"},
    {"an_unwritable_output_after_good_ones",
     {"--dump-state=@keep.txt", "--record=@new.gif", "--screenshot=@missing/new.png"},
     "cannot write the screenshot"},
};

// `command` is how the binary is started: itself, or under a wrapper that changes its world.
void expect_refused_runs_leave_the_folder_as_it_was(const std::vector<std::string>& command) {
  for (const RefusedCase& c : REFUSED) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    fill_folder(scratch);
    const FolderContent before = content_of(scratch.path(""));
    std::vector<std::string> arguments = command;
    for (const std::string& argument : headless_with(c.arguments, scratch.path(""))) {
      arguments.push_back(argument);
    }
    RunOptions options;
    options.time_limit_seconds = 30;
    if (c.without_display) options.environment = {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}};
    const ProgramRun run = run_command(arguments, options);

    ASSERT_EQ(run.signal, 0) << "crashed or did not end in time";
    EXPECT_EQ(run.exit_code, 2) << run.standard_error;
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.mentions), std::string::npos) << run.standard_error;
    EXPECT_EQ(content_of(scratch.path("")), before) << "a file changed, or one was left behind";
  }
}

// A run that succeeds puts every output in place, the replaced dump keeping its mode, a name as
// long as a file system allows as well, and leaves no hidden file. Through a link, to a file or to
// none yet, the file the link names is written and the link stays.
void expect_a_run_puts_every_output_in_place(const std::vector<std::string>& command) {
  ScratchFolder scratch;
  fill_folder(scratch);
  chmod(scratch.path("keep.txt").c_str(), 0640);
  const std::string long_name = std::string(250, 'n') + ".png";
  std::vector<std::string> arguments = command;
  for (const std::string& argument : headless_with(
           {"--dump-state=@link.txt", "--screenshot=@" + long_name, "--record=@dangling.gif"},
           scratch.path(""))) {
    arguments.push_back(argument);
  }
  const ProgramRun run = run_command(arguments);
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_NO_THROW(parse_state_dump(read_file(scratch.path("keep.txt"))));
  struct stat info {};
  ASSERT_EQ(stat(scratch.path("keep.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(read_file(scratch.path(long_name)).starts_with("\x89PNG"));
  EXPECT_TRUE(read_file(scratch.path("sub/clip.gif")).ends_with(";")) << "the GIF has no trailer";
  for (const char* link : {"link.txt", "dangling.gif"}) {
    EXPECT_TRUE(fs::is_symlink(scratch.path(link))) << link << " was replaced";
  }
  for (const auto& [name, ignored] : content_of(scratch.path(""))) {
    EXPECT_FALSE(name.starts_with(".")) << name << " was left behind";
  }
}

// Where the kernel has unnamed temporaries and /proc names them, they are what holds an output
// until it is complete.
TEST(OutputsWrittenWhole, ARefusedRunChangesNoFileAndASuccessfulOnePutsEachInPlace) {
  expect_refused_runs_leave_the_folder_as_it_was({VELUMO_BINARY});
  expect_a_run_puts_every_output_in_place({VELUMO_BINARY});
}

// A process killed outright runs no code of its own at the end: its unnamed temporaries vanish
// with it, the recording it was writing among them, and the old files stay as they were.
TEST(OutputsWrittenWhole, AKilledRunLeavesTheOldFilesAndNothingElse) {
  ScratchFolder scratch;
  if (const int probe = open(scratch.path("").c_str(), O_TMPFILE | O_WRONLY, 0600); probe >= 0) {
    close(probe);
  } else {
    GTEST_SKIP() << "no unnamed temporaries in " << scratch.path("")
                 << ": a killed run leaves its hidden one there";
  }
  fill_folder(scratch);
  std::ofstream(scratch.path("clip.gif")) << "an earlier recording";
  const FolderContent before = content_of(scratch.path(""));
  std::vector<std::string> arguments =
      headless_with({"--speed=1", "--duration=60", "--dump-state=@keep.txt",
                     "--screenshot=@keep.png", "--record=@clip.gif"},
                    scratch.path(""));
  RunOptions options;
  options.hold_input_open = true;  // its end would end the run
  options.signals = {{700, SIGKILL}};
  const ProgramRun run = run_velumo(arguments, options);
  ASSERT_EQ(run.signal, SIGKILL);
  EXPECT_EQ(content_of(scratch.path("")), before) << "a file changed, or one was left behind";
}

// Runs the binary with its own descriptors hidden from /proc, so that an unnamed temporary could
// never be given a name and its outputs must go through named ones.
std::vector<std::string> without_own_descriptors() {
  const std::string script = "mount -t tmpfs none /proc/$$/fd && exec \"$0\" \"$@\"";
  return {"unshare", "--mount", "sh", "-c", script, VELUMO_BINARY};
}

bool can_hide_own_descriptors() {
  return on_path("unshare") &&
         run_command({"unshare", "--mount", "sh", "-c",
                      "mount -t tmpfs none /proc/$$/fd && exec test ! -e /proc/self/fd/0"})
                 .exit_code == 0;
}

TEST(OutputsWrittenWhole, WithNamedTemporariesTooNothingIsLeftBehind) {
  if (!can_hide_own_descriptors()) {
    GTEST_SKIP() << "cannot hide /proc/self/fd here (needs root and unshare)";
  }
  expect_refused_runs_leave_the_folder_as_it_was(without_own_descriptors());

  expect_a_run_puts_every_output_in_place(without_own_descriptors());
}

std::string no_space(const char* what, const std::string& path) {
  return std::string("velumo: cannot write ") + what + " '" + path + "': No space left on device\n";
}

// Standard error then holds one line for each output, each saying once what failed, and nothing
// else: no figures of --stats on exit 2.
void expect_every_output_failed(const ProgramRun& run, const std::string& screenshot,
                                const std::string& dump, const std::string& recording) {
  ASSERT_EQ(run.signal, 0) << "crashed or did not end in time";
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.standard_error, no_space("the screenshot", screenshot) +
                                    no_space("the state dump", dump) +
                                    no_space("the recording", recording));
}

TEST(OutputsWrittenWhole, AFullDiskLeavesEveryTargetAsItWasAndEachFailureIsReported) {
  // A device that is always full: it cannot be renamed onto, so it is written directly.
  const ProgramRun device = run_velumo(headless_with(
      {"--stats", "--screenshot=/dev/full", "--dump-state=/dev/full", "--record=/dev/full"}, ""));
  expect_every_output_failed(device, "/dev/full", "/dev/full", "/dev/full");

  ScratchFolder scratch;
  const FullDisk disk(scratch.path("disk"));
  if (!disk.mounted()) {
    // Said, not hidden: only the device shows the failures here.
    std::printf("[   NOTE   ] no tmpfs could be mounted (%s): only /dev/full was tried\n",
                disk.reason().c_str());
    return;
  }
  const std::string folder = scratch.path("disk");
  std::ofstream(folder + "/state.txt") << "the dump of an earlier run\n";
  std::ofstream(folder + "/shot.png") << "an earlier picture";
  disk.fill();
  const FolderContent before = content_of(folder);
  const ProgramRun run = run_velumo(headless_with(
      {"--stats", "--screenshot=@shot.png", "--dump-state=@state.txt", "--record=@clip.gif"},
      folder));
  expect_every_output_failed(run, folder + "/shot.png", folder + "/state.txt",
                             folder + "/clip.gif");
  EXPECT_EQ(content_of(folder), before) << "a file changed, or a cut one was left";

  // With room again, the same run replaces them whole.
  fs::remove(folder + "/filler");
  const ProgramRun again = run_velumo(headless_with(
      {"--screenshot=@shot.png", "--dump-state=@state.txt", "--record=@clip.gif"}, folder));
  ASSERT_EQ(again.exit_code, 0) << again.standard_error;
  EXPECT_NO_THROW(parse_state_dump(read_file(folder + "/state.txt")));
  EXPECT_TRUE(read_file(folder + "/shot.png").starts_with("\x89PNG"));
  EXPECT_TRUE(read_file(folder + "/clip.gif").ends_with(";"));
}

TEST(OutputsWrittenWhole, DevicesAndStandardOutputAreWrittenDirectly) {
  // /dev/null keeps nothing a second output could spoil: two outputs may share it.
  const ProgramRun discarded =
      run_velumo(headless_with({"--dump-state=/dev/null", "--screenshot=/dev/null"}, ""));
  EXPECT_EQ(discarded.exit_code, 0) << discarded.standard_error;

  // Standard output, a pipe here, takes the dump as it is written.
  const ProgramRun piped = run_velumo(headless_with({"--dump-state=/dev/stdout"}, ""));
  ASSERT_EQ(piped.exit_code, 0) << piped.standard_error;
  EXPECT_NO_THROW(parse_state_dump(piped.standard_output));
  // But one pipe cannot carry two files.
  const ProgramRun twice =
      run_velumo(headless_with({"--dump-state=/dev/stdout", "--record=/dev/stdout"}, ""));
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_NE(twice.standard_error.find("name one file"), std::string::npos) << twice.standard_error;
}

struct FontCase {
  const char* name;
  std::vector<std::string> command;  // the whole command line, the binary or a shell first
  std::string mentions;
  int stop_signal = 0;  // sent 1 s after the start, when the read is long under way
  bool hold_input_open = false;
};

TEST(FontFileRead, DevicesHugeFilesAndEndlessSourcesAreRefusedOrStopped) {
  ScratchFolder scratch;
  const std::string folder = scratch.path("");
  // Sparse: 17 MB that take no room.
  { std::ofstream(scratch.path("huge.hex")) << ONE_GLYPH_FONT; }
  fs::resize_file(scratch.path("huge.hex"), std::uintmax_t{17} << 20);
  ASSERT_EQ(mkfifo(scratch.path("pipe").c_str(), 0600), 0);

  const std::string velumo = VELUMO_BINARY;
  const auto headless = [&](const std::string& font) {
    std::vector<std::string> command{velumo};
    for (const std::string& argument :
         headless_with({"--font=" + font, "--dump-state=@state.txt"}, folder)) {
      command.push_back(argument);
    }
    return command;
  };
  const FontCase cases[] = {
      {"zeros", headless("/dev/zero"), "is a device"},
      {"random_bytes", headless("/dev/urandom"), "is a device"},
      {"a_17_MB_file", headless("@huge.hex"), "larger than 16 MB"},
      // An endless stream is cut at the most, without waiting for its end.
      {"an_endless_pipe",
       {"sh", "-c", "yes 0041:0000000018242442427E424242420000 | \"$0\" \"$@\"", velumo,
        "--display=none", "--font=/dev/stdin", "hi"},
       "larger than 16 MB"},
      // A pipe that sends nothing, and a named pipe nobody writes to, hold the read until a stop.
      {"a_silent_pipe_then_sigterm", headless("/dev/stdin"), "stopped", SIGTERM, true},
      {"a_named_pipe_without_writer_then_sighup", headless("@pipe"), "stopped", SIGHUP},
      // A pipe that this process itself writes would never end: refused at once.
      {"its_own_standard_error", headless("/dev/stderr"), "own standard error"},
      {"its_own_standard_output", headless("/dev/stdout"), "own standard output"},
      {"a_named_pipe_it_holds_open_for_writing",
       {"sh", "-c", "exec 3<>\"$0\"; exec \"$@\"", scratch.path("pipe"), velumo, "--display=none",
        "--font=" + scratch.path("pipe"), "hi"},
       "holds open for writing"},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.time_limit_seconds = 20;
    options.hold_input_open = c.hold_input_open;
    if (c.stop_signal != 0) options.signals = {{1000, c.stop_signal}};
    const ProgramRun run = run_command(c.command, options);
    ASSERT_EQ(run.signal, 0) << "crashed or did not end by itself";
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.mentions), std::string::npos) << run.standard_error;
    EXPECT_FALSE(fs::exists(scratch.path("state.txt"))) << "an output of a run that never was";
  }
}

}  // namespace
}  // namespace velumo::testing
