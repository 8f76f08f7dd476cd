// The real game binary quits when its window is closed, every time and at
// once: its shutdown (the event loop's end, the library's display, audio and
// threads) never hangs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/allegro_env.h"

namespace {

using testsupport::shell_quoted;

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

constexpr long kExitLimitMs = 2000;

TEST(GameExit, FiveHundredClosesInARowEachEndTheGameWithinTwoSeconds) {
  const long runs = env_number("WIPGAME_CLOSE_RUNS", 500);
  // The optimised game, as players have it: the library's shutdown is the same
  // in every build, and a sanitizer build's exit is slower on its own, by
  // seconds on a loaded machine.
  const std::string game = WIPGAME_OPTIMISED_BINARY;
  ASSERT_EQ(access(game.c_str(), X_OK), 0) << game << " is missing: build it with cmake --preset release && "
                                           << "cmake --build --preset release --target wipgame";
  testsupport::TempDir out;
  const std::string cmd = shell_quoted(std::string(WIPGAME_SOURCE_DIR) + "/tests/app/close_repeatedly.sh") + " " +
                          shell_quoted(game) + " " + shell_quoted(WIPGAME_SOURCE_DIR) + " " +
                          shell_quoted(out.path()) + " " + std::to_string(runs) + " " + std::to_string(kExitLimitMs);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  std::ifstream exits(out.path() + "/exits");
  long run = 0, slowest = 0, total = 0;
  std::string rc;
  long ms = 0;
  long count = 0;
  while (exits >> run >> rc >> ms) {
    count++;
    ASSERT_EQ(rc, "0") << "run " << run << " (\"hung\": still running " << ms << " ms after the close request)\n"
                       << testsupport::read_file(out.path() + "/stacks")
                       << testsupport::read_file(out.path() + "/stderr_of_the_failed_run");
    EXPECT_LE(ms, kExitLimitMs) << "run " << run;
    slowest = std::max(slowest, ms);
    total += ms;
  }
  EXPECT_EQ(count, runs);
  if (count > 0)
    std::printf("%ld closes: the slowest exit took %ld ms, the mean %ld ms\n", count, slowest, total / count);
}

}  // namespace
