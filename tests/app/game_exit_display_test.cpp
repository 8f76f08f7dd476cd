// The real game binary quits when its window is closed, every time: its
// shutdown (the event loop's end, the library's display, audio and threads)
// never hangs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/allegro_env.h"
#include "support/traits.h"

namespace {

using testsupport::shell_quoted;

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// A hang (a lost wake-up in the library's shutdown waits forever) is told from
// a slow exit by a deadline far above any honest exit, even on a busy machine
// where other display tests run beside these. How long exits take is printed
// for whoever reads the log; what a player should expect is the benchmark's
// figure, not a bound here.
constexpr long kHangMs = 60000;

TEST_WITH(testsupport::kLong, GameExit, FiveHundredClosesInARowEachEndTheGame) {
  const long runs = env_number("WIPGAME_CLOSE_RUNS", 500);
  // One display by default: each close costs about 1.4 s of processor, so
  // closes side by side (WIPGAME_CLOSE_WORKERS, each on a display of its
  // own) only starve the tests that run beside them.
  const long workers = env_number("WIPGAME_CLOSE_WORKERS", 1);
  // The optimised game, as players have it: the library's shutdown is the same
  // in every build, and a sanitizer build's exit is slower on its own.
  const std::string game = WIPGAME_OPTIMISED_BINARY;
  ASSERT_EQ(access(game.c_str(), X_OK), 0) << game << " is missing: build it with cmake --preset release && "
                                           << "cmake --build --preset release --target wipgame";
  testsupport::TempDir out;
  const std::string cmd = shell_quoted(std::string(WIPGAME_SOURCE_DIR) + "/tests/app/close_repeatedly.sh") + " " +
                          shell_quoted(game) + " " + shell_quoted(WIPGAME_SOURCE_DIR) + " " +
                          shell_quoted(out.path()) + " " + std::to_string(runs) + " " + std::to_string(kHangMs) +
                          " " + std::to_string(workers);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  std::ifstream exits(out.path() + "/exits");
  long run = 0;
  std::string rc;
  long ms = 0;
  std::vector<long> times;
  while (exits >> run >> rc >> ms) {
    ASSERT_EQ(rc, "0") << "run " << run << " (\"hung\": still running " << ms << " ms after the close request)\n"
                       << testsupport::read_file(out.path() + "/stacks")
                       << testsupport::read_file(out.path() + "/stderr_of_the_failed_run");
    times.push_back(ms);
  }
  ASSERT_EQ(static_cast<long>(times.size()), runs);
  std::sort(times.begin(), times.end());
  std::printf("%zu closes: the slowest exit took %ld ms, the median %ld ms\n", times.size(), times.back(),
              times[times.size() / 2]);
}

}  // namespace
