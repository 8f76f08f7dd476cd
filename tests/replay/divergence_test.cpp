// The line a replay that went another way ends with: where it still
// matched, where it was found out, and what differs, in good English for
// every part of the game's digest.
#include <gtest/gtest.h>

#include "replay/feed.h"

using replay::diverged_line;
using replay::parts_differ;

TEST(Divergence, EveryDigestPartReadsWithItsVerb) {
  struct Case {
    std::vector<std::string> parts;
    const char* reads;
  } cases[] = {
      {{"app"}, "app differs"},
      {{"input"}, "input differs"},
      {{"bindings"}, "bindings differ"},
      {{"menu"}, "menu differs"},
      {{"focus"}, "focus differs"},
      {{"particles"}, "particles differ"},
      {{"game"}, "game differs"},
      {{"player"}, "player differs"},
      {{"obstacles"}, "obstacles differ"},
      {{"rand"}, "rand differs"},
      {{"player", "obstacles"}, "player, obstacles differ"},
      {{"app", "input", "rand"}, "app, input, rand differ"},
  };
  for (const Case& c : cases) EXPECT_EQ(parts_differ(c.parts), c.reads);
}

TEST(Divergence, TheLineNamesTheLastTickThatMatched) {
  struct Case {
    int matched, tick;
    bool between;
    const char* reason;
    const char* line;
  } cases[] = {
      {240, 300, true, "input differs", "replay: matched to tick 240, diverged by tick 300 (input differs)"},
      {-1, 60, true, "particles differ", "replay: diverged by tick 60 (particles differ)"},
      {0, 60, true, "rand differs", "replay: matched to tick 0, diverged by tick 60 (rand differs)"},
      {540, 590, false, "the game ended; the recorded one went on",
       "replay: matched to tick 540, diverged at tick 590 (the game ended; the recorded one went on)"},
      // The state matched at the very tick the recorded game ended.
      {590, 590, false, "the recorded game ended here; this one goes on",
       "replay: diverged at tick 590 (the recorded game ended here; this one goes on)"},
  };
  for (const Case& c : cases) EXPECT_EQ(diverged_line(c.matched, c.tick, c.between, c.reason), c.line);
}
