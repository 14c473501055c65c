/*
 * Runs the program headless into a scratch folder and reads its screenshot back as a picture.
 */
#include "support/screen_without_a_display.hpp"

#include "support/program_runner.hpp"

namespace velumo::testing {

Picture screen_without_a_display(const std::vector<std::string>& arguments) {
  // Destroyed only after the return value is made, so the PNG is read before its folder is
  // removed.
  ScratchFolder folder;
  std::vector<std::string> headless{"--display=none", "--duration=60",
                                    "--screenshot=" + folder.path("screen.png")};
  headless.insert(headless.end(), arguments.begin(), arguments.end());
  RunOptions console;
  console.input_handle = Handle::null_device;
  console.output_handle = Handle::null_device;
  if (run_velumo(headless, console).exit_code != 0) return {};
  return read_png(folder.path("screen.png"));
}

}  // namespace velumo::testing
