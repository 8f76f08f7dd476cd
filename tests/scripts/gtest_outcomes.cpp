// A GoogleTest program with one test for each way a run of tests can end, so
// that the scripts that judge GoogleTest's output are tried on the real thing
// (tests/scripts/cross_replay_steps_test.sh picks one with --gtest_filter).
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Outcomes, Passes) { EXPECT_EQ(2 + 2, 4); }

TEST(Outcomes, Fails) { EXPECT_EQ(2 + 2, 5) << "on purpose"; }

TEST(Outcomes, IsSkipped) { GTEST_SKIP() << "on purpose"; }

// Dies halfway, as a crash under the emulator would: no summary follows.
TEST(Outcomes, Crashes) { std::abort(); }

// Passes, and the process fails after GoogleTest's summary, as a display
// test program does whose shutdown hangs past its watch.
TEST(Outcomes, PassesButTheProcessFailsAtExit) {
  std::atexit([] { std::_Exit(1); });
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
