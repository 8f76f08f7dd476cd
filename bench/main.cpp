// The frame-budget benchmark: every screen's tick and frame cost, the batched
// drawing paths against one call at a time, and the real game binary's
// start-up, memory and processor use, printed as one Markdown table, and a
// chart of the screen rows drawn from that table as SVG.
// Run from the repository root (the game reads data/ and lvl/ from there),
// on a display: scripts/bench.sh does both.
#include <GL/gl.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/main.h"
#include "chart.h"
#include "driver.h"
#include "measure.h"
#include "paths.h"
#include "process.h"
#include "quitting.h"
#include "replay.h"
#include "screens.h"
#include "util/configure.h"

namespace {

// Takes the first "model name" line, and skips the colon and the space after it. Without such a
// line, or without the file, the answer is "unknown".
std::string cpu_model() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

// A file beside this program's own binary.
std::string next_to_this_program(const std::string& name) {
  char self[4096];
  // readlink does not end the text with a zero, so the path is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  std::string path(self, size_t(n));
  // Cuts after the last slash and keeps it: "/a/b/wipgame_bench" gives "/a/b/" plus name.
  return path.substr(0, path.rfind('/') + 1) + name;
}

// The defaults named here are written out by hand and have to follow the initial values in main.
void usage() {
  std::fprintf(stderr,
               "usage: wipgame_bench [--game PATH] [--bare PATH] [--reps N] [--startups N] [--no-process]\n"
               "                     [--chart FILE]\n"
               "  --game PATH     the game binary to start (default build-bench/wipgame)\n"
               "  --bare PATH     the bare Allegro program (default: wipgame_bare next to this program)\n"
               "  --reps N        samples per screen and per path, at least (default 300)\n"
               "  --startups N    start-ups of the game binary to time (default 20)\n"
               "  --no-process    skip the programs (start-up, memory, processor use)\n"
               "  --chart FILE    the chart of the screen rows, SVG (default out/bench-screens.svg)\n");
}

}  // namespace

// Runs in a fixed order: the separate programs, the game inside this process, the replay, the
// printed report, the chart. Progress and errors go to stderr and the report to stdout, so the
// report can be redirected to a file on its own and read back for a chart.
int main(int argc, char** argv) {
  std::string game = "build-bench/wipgame";
  std::string bare = next_to_this_program("wipgame_bare");
  int reps = 300, startups = 20;
  bool process = true;
  std::string chart = "out/bench-screens.svg";
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    // An option that needs a value but comes last fails its test and falls through to the usage
    // message.
    if (a == "--game" && i + 1 < argc) {
      game = argv[++i];
    } else if (a == "--bare" && i + 1 < argc) {
      bare = argv[++i];
    } else if (a == "--reps" && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
    } else if (a == "--startups" && i + 1 < argc) {
      startups = std::atoi(argv[++i]);
    } else if (a == "--no-process") {
      process = false;
    } else if (a == "--chart" && i + 1 < argc) {
      chart = argv[++i];
    } else {
      usage();
      return EXIT_CODE_BAD_COMMAND_LINE;
    }
  }
  // atoi gives 0 for text that is not a number, so "--reps abc" is turned away here too.
  if (reps < 1 || startups < 1) {
    usage();
    return EXIT_CODE_BAD_COMMAND_LINE;
  }

  // Taken before anything is started, so that it shows how busy the machine was without the
  // benchmark's own work.
  const std::string load_before = bench::load_average();
  bench::Table table;
  // The programs first, while this process has no window of its own that
  // could cover theirs.
  if (process) {
    std::fprintf(stderr, "wipgame_bench: %d start-ups each of %s and %s ...\n", startups, bare.c_str(),
                 game.c_str());
    // Lives to the end of this block, past the start-ups that use its arguments.
    bench::QuitRecording quitting;
    if (!quitting.ok()) return EXIT_CODE_STARTUP_FAILED;
    const bench::Program bare_start{bare, {}, "start-up: bare Allegro program, one frame and exit"};
    const bench::Program game_start{game, quitting.args(),
                                    "start-up: the game replaying a recording that ends after its first tick",
                                    quitting.says()};
    // A failure here ends the run before the report is printed, so stdout stays empty.
    if (!bench::measure_startup(bare_start, game_start, table, startups)) return EXIT_CODE_STARTUP_FAILED;
    std::fprintf(stderr, "wipgame_bench: 2 x 10 s of the bare loop, 2 x 20 s of the game ...\n");
    // The three arrays go by the same index: entry 0 is a program started without a --samples
    // option, entry 1 the same with 0 samples.
    const int samples[2] = {kDefaultSamples, 0};
    const bench::Program bares[2] = {{bare, {"--loop"}, "bare program, 60 Hz loop"},
                                     {bare, {"--loop", "--samples", "0"}, "bare program, 60 Hz loop, 0 samples"}};
    const bench::Program games[2] = {{game, {}, "the game"}, {game, {"--samples", "0"}, "the game with --samples 0"}};
    if (!bench::measure_running(bares, games, samples, table)) return EXIT_CODE_STARTUP_FAILED;
  }

  // Started exactly as the game starts, then driven by hand: the timer is
  // stopped, the benchmark hands the Application its ticks.
  Assets assets{nullptr, nullptr, nullptr, nullptr};
  // These three times bracket init and setup; their rows are added further down, once the section
  // for them is open.
  const bench::Clock::time_point t0 = bench::Clock::now();
  if (!init(assets)) return EXIT_CODE_STARTUP_FAILED;
  const bench::Clock::time_point t1 = bench::Clock::now();
  setup(assets);
  const bench::Clock::time_point t2 = bench::Clock::now();
  // Stopped before the queue is flushed; the other way round, a tick could still slip in between
  // the two calls.
  al_stop_timer(assets.timer);
  al_flush_event_queue(assets.queue);
  // Needs a current OpenGL context, so it has to come after init has made the display. The result
  // can be null, hence the fallback name.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer_name = renderer ? renderer : "unknown renderer";
  // Asks the display what it really has, which may differ from what was requested.
  const int samples = al_get_display_option(assets.display, ALLEGRO_SAMPLES);
  {
    const bench::Clock::time_point t3 = bench::Clock::now();
    // The driver owns its Application and a bitmap. The enclosing block destroys both before the
    // replay starts and before deinit takes the library down.
    bench::AppDriver driver(assets.display, assets.settings);
    const bench::Clock::time_point t4 = bench::Clock::now();
    // Must be the first use of the driver: what the Application does only once, on its first tick
    // and frame, would otherwise be hidden in a later figure.
    const bench::TickFrame first = driver.step();
    table.section("Start-up inside the benchmark process (ms, once)");
    // Measured a single time, so the p95 cell stays empty and n is 1.
    table.row("init: library, input, audio, display, add-ons", bench::fixed(bench::ms_between(t0, t1), 1), "", "1",
              "");
    table.row("setup: file system, event sources, black first frame", bench::fixed(bench::ms_between(t1, t2), 1), "",
              "1", "");
    table.row("Application constructed", bench::fixed(bench::ms_between(t3, t4), 1), "", "1", "");
    table.row("first tick and frame", bench::fixed(first.tick_ms + first.frame_ms, 1), "", "1",
              "the game waits up to one tick (16.7 ms) for it");
    std::fprintf(stderr, "wipgame_bench: 1,000 menu changes ...\n");
    // From here the same driver is handed on, so each measurement starts from the state the one
    // before it left the Application in.
    bench::measure_memory(driver, table);
    std::fprintf(stderr, "wipgame_bench: screens, %d samples each ...\n", reps);
    bench::measure_screens(driver, table, reps);
    std::fprintf(stderr, "wipgame_bench: drawing paths, %d samples each ...\n", reps);
    bench::measure_paths(table, reps);
  }
  std::fprintf(stderr, "wipgame_bench: 36,000 ticks recorded and replayed ...\n");
  // Gets the assets themselves, as the driver is gone by now.
  bench::measure_replay(assets, table);
  // Read before the report is put together, to be set beside the figure from the start.
  const std::string load_after = bench::load_average();

  char run[512];
  // Has to start with "wipgame_bench: ", by which the chart's reader finds the run's line.
  // snprintf cuts a text too long for the buffer. The settings are read here, so this comes before
  // deinit.
  std::snprintf(run, sizeof run, "wipgame_bench: %dx%d, %s, %d samples per pixel; %ld processors (nproc), %s",
                assets.settings->get_screen_w(), assets.settings->get_screen_h(), renderer_name.c_str(), samples,
                sysconf(_SC_NPROCESSORS_ONLN), cpu_model().c_str());
  std::printf("%s\n", run);
  // OpenAL Soft reads this variable to choose its output, so the report names it when it is set.
  const char* sink = std::getenv("ALSOFT_DRIVERS");
  std::printf("sound output of this process: %s\n", sink ? (std::string("ALSOFT_DRIVERS=") + sink).c_str()
                                                            : "the system default");
  std::printf("load average (1, 5, 15 min): %s before, %s after\n\n", load_before.c_str(), load_after.c_str());
  table.print();
  deinit(assets);
  // Drawn from the table as printed, so that the two show the same numbers.
  const size_t slash = chart.rfind('/');
  // Makes one level only: "out" for "out/bench-screens.svg". The result is not checked, because
  // the directory often exists already and a real failure shows when the chart is written. A file
  // directly under the root needs no directory.
  if (slash != std::string::npos && slash > 0) mkdir(chart.substr(0, slash).c_str(), 0777);
  std::string why;
  // The run's line is put in front because the table's text does not carry it. The report is
  // already printed, so a failed chart costs the exit status but none of the figures.
  if (!bench::write_screen_chart(std::string(run) + "\n\n" + table.markdown(), chart, why)) {
    std::fprintf(stderr, "wipgame_bench: no chart: %s\n", why.c_str());
    return EXIT_CODE_STARTUP_FAILED;
  }
  std::printf("\nchart of the screen rows: %s\n", chart.c_str());
  return EXIT_CODE_OK;
}
