# The source files of each library, listed: one list for each, which the native build, the web
# page's (cmake/web.cmake) and the fuzzers' (fuzz/) all take, each leaving out by name what it
# does not build. Listed rather than gathered by a glob, so that what a library is made of is read
# here and changes only with an edit that says so. A new file goes into the list of the library
# whose folder holds it: Sources.EveryFileIsInOneList fails for a file under src/ in no list or in
# two.
get_filename_component(VELUMO_SRC "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)

# Appends the files of one folder under src/ to a list.
macro(velumo_sources list folder)
  foreach(velumo_file ${ARGN})
    list(APPEND ${list} "${VELUMO_SRC}/${folder}/${velumo_file}")
  endforeach()
endmacro()

# The bottom of the machine: the platform seam and the run-time errors.
set(VELUMO_PLATFORM_SOURCES)
velumo_sources(VELUMO_PLATFORM_SOURCES base/platform run_time_error.cpp)

# The machine: the services and the display program. Code page 932 comes either from the C
# library's iconv (cp932_iconv.cpp) or from tables made from it at build time (cp932_tables.cpp,
# for a C library without it): each build leaves out the other.
set(VELUMO_MACHINE_SOURCES)
velumo_sources(VELUMO_MACHINE_SOURCES machine/services/keyboard key_buffer.cpp key_catalogue.cpp
  poll_key.cpp)
velumo_sources(VELUMO_MACHINE_SOURCES machine/services/numbers clock.cpp random_source.cpp
  single.cpp)
velumo_sources(VELUMO_MACHINE_SOURCES machine/services/screen graphics_plane.cpp screen.cpp
  text_layer.cpp text_output.cpp)
velumo_sources(VELUMO_MACHINE_SOURCES machine/services/text cp932_iconv.cpp cp932_tables.cpp
  shift_jis.cpp text_operations.cpp utf8.cpp)
velumo_sources(VELUMO_MACHINE_SOURCES machine/services/runtime machine.cpp program_frame.cpp)
velumo_sources(VELUMO_MACHINE_SOURCES machine/display display_program.cpp message_phase.cpp
  scatter_phase.cpp start_up.cpp)

# The host's core: the command line, the timeline and the process.
set(VELUMO_HOST_CORE_SOURCES)
velumo_sources(VELUMO_HOST_CORE_SOURCES host/command_line answers.cpp decimal_number.cpp
  idle_options.cpp options.cpp preset_list.cpp raw_command_tail.cpp screensaver_arguments.cpp
  window_id.cpp)
velumo_sources(VELUMO_HOST_CORE_SOURCES host/timeline cost_model.cpp host_platform.cpp
  run_settings.cpp)
velumo_sources(VELUMO_HOST_CORE_SOURCES host/process descriptor_io.cpp error_text.cpp
  signal_action.cpp signals.cpp standard_handles.cpp text_conversions.cpp warnings.cpp)

# Frames and glyphs. The glyph tool that makes the built-in glyphs at build time shares the glyph
# core with the run-time font loader.
set(VELUMO_GLYPH_CORE_SOURCES)
velumo_sources(VELUMO_GLYPH_CORE_SOURCES host/glyphs code_points.cpp hex_glyphs.cpp own_cells.cpp)
set(VELUMO_FRAME_SOURCES ${VELUMO_GLYPH_CORE_SOURCES})
velumo_sources(VELUMO_FRAME_SOURCES host/glyphs font.cpp font_file.cpp)
velumo_sources(VELUMO_FRAME_SOURCES host/frame changed_blocks.cpp frame.cpp frame_composer.cpp
  png_file.cpp)

# The files written at the end of a run, and the GIF recording.
set(VELUMO_OUTPUTS_SOURCES)
velumo_sources(VELUMO_OUTPUTS_SOURCES host/outputs gif_recorder.cpp output_file.cpp
  output_files.cpp run_files.cpp run_statistics.cpp state_dump.cpp)

# The terminal frontend.
set(VELUMO_TERMINAL_SOURCES)
velumo_sources(VELUMO_TERMINAL_SOURCES host/terminal cursor_addressing.cpp escape_sequences.cpp
  final_text.cpp frame_pacer.cpp job_control.cpp kitty_picture.cpp merged_rectangles.cpp
  picture_image.cpp
  picture_layout.cpp raw_terminal.cpp sextant_cells.cpp sixel_encoder.cpp sixel_picture.cpp
  symbol_picture.cpp terminal_colours.cpp terminal_description.cpp terminal_frontend.cpp
  terminal_identity.cpp terminal_key_decoder.cpp terminal_key_source.cpp terminal_picture.cpp
  terminal_queries.cpp terminal_signals.cpp terminal_writer.cpp text_characters.cpp)

# The window frontend's objects, and the window module's one entry into them. Its layout
# arithmetic, picture map and screenshot saving know no SDL: the Win32 window shares them.
set(VELUMO_WINDOW_PORTABLE_SOURCES)
velumo_sources(VELUMO_WINDOW_PORTABLE_SOURCES host/window picture_map.cpp screenshot_saving.cpp
  window_layout.cpp)
set(VELUMO_WINDOW_SOURCES ${VELUMO_WINDOW_PORTABLE_SOURCES})
velumo_sources(VELUMO_WINDOW_SOURCES host/window display_watch.cpp gl_probe.cpp gpu_presenter.cpp
  handed_over_window.cpp processor_presenter.cpp screenshot_folder.cpp video_drivers.cpp
  video_start.cpp wayland_probe.cpp window_bell.cpp window_frontend.cpp window_keys.cpp
  window_manager.cpp)
set(VELUMO_WINDOW_PART_SOURCES)
velumo_sources(VELUMO_WINDOW_PART_SOURCES host/window window_part_entry.cpp)
# The program's side of the window module.
set(VELUMO_WINDOW_PART_LOADER_SOURCES)
velumo_sources(VELUMO_WINDOW_PART_LOADER_SOURCES host/window_part window_part_loader.cpp)

# The web page's program. Its address and keys are plain C++, built natively too, for their tests
# and the fuzzers.
set(VELUMO_WEB_PORTABLE_SOURCES)
velumo_sources(VELUMO_WEB_PORTABLE_SOURCES web page_query.cpp recorded_keys.cpp web_keys.cpp)
set(VELUMO_WEB_SOURCES ${VELUMO_WEB_PORTABLE_SOURCES})
velumo_sources(VELUMO_WEB_SOURCES web page_platform.cpp web_frontend.cpp web_main.cpp)

# The program's main.
set(VELUMO_PROGRAM_SOURCES "${VELUMO_SRC}/main.cpp")

# Windows (cmake/windows.cmake): each counterpart takes the place of the desktop's file of the
# same purpose (VELUMO_REPLACED_ON_WINDOWS there); the few POSIX interfaces the shared files use,
# given over Win32; the Win32 window and the screensaver; the program's Windows main.
set(VELUMO_WINDOWS_POSIX_SOURCES)
velumo_sources(VELUMO_WINDOWS_POSIX_SOURCES windows/posix iconv_windows.cpp poll_windows.cpp
  resource_windows.cpp)
set(VELUMO_WINDOWS_HOST_CORE_SOURCES)
velumo_sources(VELUMO_WINDOWS_HOST_CORE_SOURCES windows/process file_identity.cpp
  signals_windows.cpp standard_handles_windows.cpp wide_text.cpp)
set(VELUMO_WINDOWS_FRAME_SOURCES)
velumo_sources(VELUMO_WINDOWS_FRAME_SOURCES windows/pictures imaging_component.cpp
  png_file_windows.cpp)
velumo_sources(VELUMO_WINDOWS_FRAME_SOURCES windows/glyphs font_file_windows.cpp)
set(VELUMO_WINDOWS_OUTPUTS_SOURCES)
velumo_sources(VELUMO_WINDOWS_OUTPUTS_SOURCES windows/outputs output_file_windows.cpp)
velumo_sources(VELUMO_WINDOWS_OUTPUTS_SOURCES windows/giflib gif_encoder.cpp)
set(VELUMO_WIN32_WINDOW_SOURCES)
velumo_sources(VELUMO_WIN32_WINDOW_SOURCES host/win32 pictures_folder.cpp screensaver_dialog.cpp
  screensaver_settings_store.cpp screensaver_start.cpp win32_bell.cpp win32_frontend.cpp
  win32_keys.cpp win32_pacer.cpp win32_view.cpp)
set(VELUMO_WINDOWS_PROGRAM_SOURCES)
velumo_sources(VELUMO_WINDOWS_PROGRAM_SOURCES windows/program console_text.cpp
  windows_command_line.cpp windows_main.cpp)

# Every list above that makes a library or program, for the check that each file is in one.
set(VELUMO_SOURCE_LISTS VELUMO_PLATFORM_SOURCES VELUMO_MACHINE_SOURCES VELUMO_HOST_CORE_SOURCES
  VELUMO_FRAME_SOURCES VELUMO_OUTPUTS_SOURCES VELUMO_TERMINAL_SOURCES VELUMO_WINDOW_SOURCES
  VELUMO_WINDOW_PART_SOURCES VELUMO_WINDOW_PART_LOADER_SOURCES VELUMO_WEB_SOURCES
  VELUMO_PROGRAM_SOURCES VELUMO_WINDOWS_POSIX_SOURCES VELUMO_WINDOWS_HOST_CORE_SOURCES
  VELUMO_WINDOWS_FRAME_SOURCES VELUMO_WINDOWS_OUTPUTS_SOURCES VELUMO_WIN32_WINDOW_SOURCES
  VELUMO_WINDOWS_PROGRAM_SOURCES)
