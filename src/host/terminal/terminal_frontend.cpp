#include "host/terminal/terminal_frontend.hpp"

#include <sys/ioctl.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "host/frame/frame_composer.hpp"
#include "host/key_source.hpp"
#include "host/process/standard_handles.hpp"
#include "host/terminal/cursor_addressing.hpp"
#include "host/terminal/escape_sequences.hpp"
#include "host/terminal/final_text.hpp"
#include "host/terminal/frame_pacer.hpp"
#include "host/terminal/job_control.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/raw_terminal.hpp"
#include "host/terminal/terminal_description.hpp"
#include "host/terminal/terminal_identity.hpp"
#include "host/terminal/terminal_key_source.hpp"
#include "host/terminal/terminal_picture.hpp"
#include "host/terminal/terminal_queries.hpp"
#include "host/terminal/terminal_signals.hpp"
#include "host/terminal/terminal_writer.hpp"

extern char** environ;

namespace velumo {

namespace {

using Clock = std::chrono::steady_clock;

// The alternate screen keeps the frames out of the terminal's own screen and its scrollback;
// the cursor is hidden over the picture, and a line that came out too long for a terminal that
// counts a symbol's width differently is cut rather than wrapped onto the next (which would
// scroll the whole picture).
constexpr std::string_view ENTER = joined<ALTERNATE_SCREEN_ON, HIDE_CURSOR, AUTO_WRAP_OFF,
                                          RESET_ATTRIBUTES, ERASE_SCREEN, CURSOR_HOME>;
// The terminal shows nothing of a frame until all of it has come (SYNC_BEGIN, SYNC_END), where it
// says it can; one that can complains of an end without a beginning.
// Given back in this order: the picture erased (a terminal that has no alternate screen, as GNU
// screen by default, or that ignores it would keep it under the final text), attributes and
// wrapping the usual ones, the terminal's own screen back with the cursor where it was, and the
// cursor shown. Without the alternate screen the final text then starts at the top.
constexpr std::string_view LEAVE =
    joined<RESET_ATTRIBUTES, CURSOR_HOME, ERASE_SCREEN, AUTO_WRAP_ON, ALTERNATE_SCREEN_OFF>;

// A bell rung again within this time adds nothing: a message full of bells would otherwise keep
// the terminal ringing without a pause.
constexpr auto BELL_INTERVAL = std::chrono::milliseconds(100);

TerminalSize size_of(int fd) {
  TerminalSize size;
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
    size.columns = window.ws_col;
    size.rows = window.ws_row;
    size.pixel_width = window.ws_xpixel;
    size.pixel_height = window.ws_ypixel;
  }
  return size;
}

// The Linux console and a dumb terminal answer nothing worth the wait, and may show a query
// they do not know as text.
bool worth_asking(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (entry == "TERM=linux" || entry == "TERM=dumb") return false;
  }
  return true;
}

class TerminalFrontend final : public InteractiveFrontend {
 public:
  TerminalFrontend(const TerminalFrontendSettings& settings, const Font& font)
      : font_(font),
        output_fd_(settings.output_fd),
        writer_(settings.output_fd),
        raw_(settings.input_fd),
        terminal_(settings.environment),
        frame_interval_(settings.frame_interval),
        pacer_(settings.frame_interval, settings.rest_per_busy) {}

  // Takes the terminal: the alternate screen, the questions and their answers, the picture that
  // fits. A terminal that takes nothing written to it fails here, before the run starts.
  Fallible<void> start(const TerminalFrontendSettings& settings) {
    // On the alternate screen first: whatever a terminal makes of a query it does not know goes
    // with the first frame's clearing.
    if (!writer_.write(ENTER)) {
      return Failure{"cannot show the screen in a terminal: it takes nothing written to it"};
    }
    // raw_ has taken the terminal's modes as the user had them; the key source's own guard,
    // made after it, finds them raw already. The modes are given back through raw_.
    TerminalAnswers answers;
    if (settings.input_fd >= 0) {
      std::unique_ptr<TerminalKeys> keys = make_terminal_key_source(settings.input_fd, false);
      if (keys && worth_asking(settings.environment)) ask(*keys, answers, settings.environment);
      keys_ = std::move(keys);
    }
    abilities_ = with_answers(terminal_.abilities(), answers, settings.environment);
    choice_ = choose_picture(settings.mode, abilities_);
    fit(size_of(output_fd_));
    reset_ = std::string(picture_->removal());
    reset_ += LEAVE;
    reset_ += SHOW_CURSOR;
    // Only a crash can cut a frame short, in the middle of its synchronized update.
    if (abilities_.synchronized_output) crash_reset_ = SYNC_END;
    crash_reset_ += reset_;
    crash_.emplace(raw_, writer_.descriptor(), crash_reset_);
    return {};
  }

  ~TerminalFrontend() override {
    if (!finished_ && !given_back_) writer_.write(reset_);
    crash_.reset();
    keys_.reset();
    raw_.restore_now();
  }

  bool shows_frames() const override { return true; }
  void show(const Screen& screen, std::uint64_t timeline_ns) override;
  std::uint64_t frames_shown() const override { return frames_shown_; }
  double frame_seconds() const override {
    return std::chrono::duration<double>(frame_interval_).count();
  }
  void gather_keys(KeyBuffer& buffer) override {
    follow_job_control();
    if (keys_) keys_->gather_keys(buffer);
  }
  bool can_deliver_keys() const override { return keys_ != nullptr; }
  void wait(int timeout_ms) override {
    if (keys_) keys_->wait(timeout_ms);
  }
  void ring_bell() override;
  void finish(const Screen& screen) override;
  bool leaves_text_visible() const override { return true; }

 private:
  void fit(const TerminalSize& size);
  void follow_job_control();
  void ask(TerminalKeys& keys, TerminalAnswers& answers,
           const std::vector<std::string>& environment);

  const Font& font_;
  const int output_fd_;
  TerminalWriter writer_;
  RawTerminal raw_;
  std::unique_ptr<KeySource> keys_;
  TerminalDescription terminal_;
  TerminalAbilities abilities_;
  PictureChoice choice_;
  std::string reset_;        // what gives the terminal back at an orderly end or stop
  std::string crash_reset_;  // and at a crash
  std::optional<CrashRestoration> crash_;
  ResizeWatch resize_;
  JobControl job_control_;
  bool given_back_ = false;  // stopped as a job, the terminal is the shell's until taken again

  TerminalSize size_;
  PictureLayout layout_;
  std::unique_ptr<TerminalPicture> picture_;
  bool clear_ = true;  // the screen holds something other than the last frame's picture

  const Clock::duration frame_interval_;
  FramePacer pacer_;
  FrameComposer composer_{font_};
  std::uint64_t frames_shown_ = 0;

  Clock::time_point last_bell_{};
  bool rung_ = false;
  bool finished_ = false;
};

void TerminalFrontend::ask(TerminalKeys& keys, TerminalAnswers& answers,
                           const std::vector<std::string>& environment) {
  writer_.write(terminal_questions(environment));
  for (const std::string& answer :
       keys.read_answers(is_last_terminal_answer, TERMINAL_ANSWER_TIMEOUT_MS)) {
    read_terminal_answer(answer, answers);
  }
}

void TerminalFrontend::fit(const TerminalSize& size) {
  size_ = size;
  // The cell's pixels from the window's size, else from what the terminal answered.
  const PictureLayout layout = fit_picture(choice_.kind, size, abilities_);
  if (picture_ && layout == layout_) return;
  layout_ = layout;
  picture_ = make_terminal_picture(choice_, layout_);
  clear_ = true;
}

void TerminalFrontend::show(const Screen& screen, std::uint64_t timeline_ns) {
  follow_job_control();
  const Clock::time_point start = Clock::now();
  if (finished_ || given_back_ || !pacer_.due(start)) return;
  const Clock::duration work_before = thread_processor_time();
  const auto paced = [&] {
    pacer_.sent(start, Clock::now(), thread_processor_time() - work_before);
  };
  if (resize_.take()) {
    const TerminalSize size = size_of(output_fd_);
    if (size != size_) {
      fit(size);
      clear_ = true;  // the terminal may have moved or cut what it showed
    }
  }
  // A look at the screen that found nothing new is paced as a frame: composing and comparing
  // cost time too.
  const ChangedBlocks& changed = composer_.compose(screen, timeline_ns);
  if (!changed.any() && !clear_) {
    paced();
    return;
  }
  const bool synchronized = abilities_.synchronized_output;
  std::string out(synchronized ? SYNC_BEGIN : "");
  if (clear_) {
    out += RESET_ATTRIBUTES;
    out += ERASE_SCREEN;
  }
  const std::size_t picture_at = out.size();
  picture_->draw({composer_.frame(), changed, screen.text, timeline_ns, clear_}, out);
  if (out.size() == picture_at && !clear_) {
    paced();
    return;
  }
  out += RESET_ATTRIBUTES;
  if (synchronized) out += SYNC_END;
  writer_.write(out);
  ++frames_shown_;
  paced();
  clear_ = false;
}

// A stop gives the terminal back as the end does (its modes, its own screen, the cursor, line
// wrapping) and stops; continued in the foreground, the program takes the terminal again and
// draws the whole picture anew, as anything may have been written over it meanwhile. In the
// background the terminal is left alone until the job is brought to the foreground.
void TerminalFrontend::follow_job_control() {
  if (finished_) return;
  if (const int stop = job_control_.take_stop()) {
    if (!given_back_ && JobControl::in_foreground(output_fd_)) {
      writer_.write(reset_);
      raw_.restore_now();
      given_back_ = true;
    }
    job_control_.stop_as(stop);
  }
  const bool continued = job_control_.take_continue();
  if ((!given_back_ && !continued) || !JobControl::in_foreground(output_fd_)) return;
  raw_.resume();
  writer_.write(ENTER);
  given_back_ = false;
  clear_ = true;
  // The terminal may have been made another size while the job was stopped.
  fit(size_of(output_fd_));
}

void TerminalFrontend::ring_bell() {
  const Clock::time_point now = Clock::now();
  if (finished_ || given_back_ || (rung_ && now - last_bell_ < BELL_INTERVAL)) return;
  writer_.write("\a");
  last_bell_ = now;
  rung_ = true;
}

void TerminalFrontend::finish(const Screen& screen) {
  if (finished_) return;
  finished_ = true;
  // The final text goes onto the terminal's own screen, after the alternate one has gone: what
  // was written on the alternate screen would go with it.
  std::string out = reset_;
  out.erase(out.size() - SHOW_CURSOR.size());
  // On a light background the machine's bright colours can hardly be read; where the terminal
  // did not say, it is taken as dark, as most are.
  out += final_text(screen.text, size_of(output_fd_).columns,
                    abilities_.dark_background.value_or(true));
  out += SHOW_CURSOR;
  writer_.write(out);
  crash_.reset();
  keys_.reset();
  raw_.restore_now();
}

}  // namespace

Fallible<std::unique_ptr<InteractiveFrontend>> make_terminal_frontend(
    const TerminalFrontendSettings& settings, const Font& font) {
  if (!isatty(settings.output_fd)) {
    return Failure{"cannot show the screen in a terminal: standard output is not one"};
  }
  const char* term = nullptr;
  for (const std::string& entry : settings.environment) {
    if (entry.starts_with("TERM=")) term = entry.c_str() + 5;
  }
  if (Fallible<void> usable = terminal_places_the_cursor(term); !usable) return usable.failure();
  auto frontend = std::make_unique<TerminalFrontend>(settings, font);
  if (Fallible<void> started = frontend->start(settings); !started) return started.failure();
  return frontend;
}

Fallible<std::unique_ptr<InteractiveFrontend>> make_terminal_frontend(TerminalMode mode,
                                                                      const Font& font) {
  TerminalFrontendSettings settings;
  settings.mode = mode;
  settings.output_fd = STDOUT_FILENO;
  // Redirected, standard input is read byte by byte as the machine's keyboard (the platform
  // does that); the terminal's keyboard then has nothing to say.
  settings.input_fd = is_redirected(STDIN_FILENO) ? -1 : STDIN_FILENO;
  for (char** entry = environ; entry && *entry; ++entry) settings.environment.emplace_back(*entry);
  return make_terminal_frontend(settings, font);
}

}  // namespace velumo
