// Process entry: read the command line, find the data, start the library, run
// the game, take everything down.
#include <csignal>
#include <cstdio>
#include <string>

#include "app/datadir.h"
#include "app/main.h"
#include "app/options.h"
#include "media/allegro_workarounds.h"
#include "util/stop_signal.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write kills the process unless this signal is
  // ignored; ignored, the write fails and the game goes on: a recording
  // reports it, and the sound start-up, which sizes a shared-memory file,
  // falls back.
  std::signal(SIGXFSZ, SIG_IGN);
  catch_stop_signals();
  const CommandLine line = parse_command_line(argc, argv);
  if (line.finished) {
    std::fputs(line.out.c_str(), stdout);
    std::fputs(line.err.c_str(), stderr);
    return line.status;
  }

  std::string datadir = line.options.datadir;
  if (datadir.empty()) {
    const DataFolderChoice choice = choose_data_folder(this_process_places());
    if (choice.folder.empty()) {
      std::fputs(choice.error.c_str(), stderr);
      return EXIT_CODE_STARTUP_FAILED;
    }
    datadir = choice.folder;
  }
  if (line.options.print_datadir) {
    std::printf("%s\n", datadir.c_str());
    return EXIT_CODE_OK;
  }

  // The files named on the command line are opened before any window is:
  // one that cannot be used ends the start with one line.
  RunOptions run_options = line.options;
  run_options.game_version = version_number();
  RunPlan plan;
  const int refused = prepare_run(run_options, plan);
  if (refused != 0) return refused;

  Assets assets{nullptr, nullptr, nullptr, nullptr};
  if (!init(assets, starts_fullscreen(plan), line.options.samples)) return EXIT_CODE_STARTUP_FAILED;
  setup(assets, datadir);
  const int code = exit_code_for_stop(run(assets, plan));
  deinit(assets);
  end_process(code);
}
