// Entry point of every display test executable: Allegro is started only when
// tests actually run, so that listing the tests needs no display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "support/allegro_env.h"
#include "support/memory_use.h"

namespace {

class AllegroEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testsupport::start_allegro();
    started = true;
  }
  bool started = false;
};

volatile sig_atomic_t tests_result = 0;

// Allegro's own shutdown (display, audio voice threads, then its exit
// handlers) has been seen, once in a long while, never to return once every
// test had passed and the leak check was done. The tests have nothing more to
// say by then: report it and end with the tests' result rather than hang
// until the test runner's timeout.
void on_shutdown_hang(int) {
  const char msg[] = "\nwarning: Allegro's shutdown did not finish within 60 s; leaving without it\n";
  ssize_t ignored = write(STDERR_FILENO, msg, sizeof msg - 1);
  (void)ignored;
  _exit(tests_result);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  auto* allegro = new AllegroEnvironment;
  ::testing::AddGlobalTestEnvironment(allegro);
  const int result = RUN_ALL_TESTS();
  // Checked while the library's threads are idle: at exit they are being
  // taken down, and the checker can crash on a thread halfway out.
  testsupport::final_leak_check();
  tests_result = result;
  std::signal(SIGALRM, on_shutdown_hang);
  alarm(60);
  if (allegro->started) testsupport::stop_allegro();
  return result;
}
