// Entry point of every display test executable: Allegro is started only when
// tests actually run, so that listing the tests needs no display.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "support/allegro_env.h"
#include "support/memory_use.h"
#include "support/run_checks.h"
#include "support/traits.h"

namespace {

class AllegroEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testsupport::start_allegro();
    started = true;
  }
  bool started = false;
};

// Taking Allegro down (display, audio, then its exit handlers after main
// returns) takes well under a second, a few on a busy machine. A process
// still here after this long has hung the way a game that does not quit
// hangs: the limit is far above any honest shutdown, so that only a hang
// fails. WIPGAME_SHUTDOWN_SECONDS sets another limit.
constexpr long kShutdownSeconds = 60;

long shutdown_seconds() {
  const char* v = std::getenv("WIPGAME_SHUTDOWN_SECONDS");
  const long s = v && *v ? std::strtol(v, nullptr, 10) : 0;
  return s > 0 ? s : kShutdownSeconds;
}

// Sleeps until the shutdown's deadline; a process that ends in time ends
// while it sleeps. Otherwise prints every thread's stack (through gdb) and
// fails the test program, whatever the tests said.
void* watch_shutdown(void* seconds) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += *static_cast<long*>(seconds);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
  std::fprintf(stderr, "\nerror: the shutdown did not finish within %ld s; the stacks of every thread:\n",
               *static_cast<long*>(seconds));
  std::fflush(stderr);
  char pid[24];
  std::snprintf(pid, sizeof pid, "%d", static_cast<int>(getpid()));
  const pid_t gdb = fork();
  if (gdb == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execlp("gdb", "gdb", "-batch", "-nx", "-p", pid, "-ex", "thread apply all bt", static_cast<char*>(nullptr));
    std::fprintf(stderr, "error: could not run gdb to print the stacks\n");
    _exit(127);
  }
  int status = 0;
  if (gdb > 0) waitpid(gdb, &status, 0);
  _exit(1);
}

// Started once the tests are done and left running: it must also see the
// library's exit handlers, which run after main has returned.
void start_shutdown_watch() {
  static long seconds = shutdown_seconds();
  pthread_t watcher;
  if (pthread_create(&watcher, nullptr, watch_shutdown, &seconds) == 0) pthread_detach(watcher);
}

// For the check that a hung shutdown fails with the stacks: an exit handler
// that never returns, as a hung library shutdown would not.
void hang_in_exit_handler() {
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int status = 0;
  if (testsupport::ctest_tests_requested(argc, argv, &status)) return status;
  auto* allegro = new AllegroEnvironment;
  ::testing::AddGlobalTestEnvironment(allegro);
  const int result = testsupport::finish_run(RUN_ALL_TESTS(), argc, argv);
  // Checked while the library's threads are idle: at exit they are being
  // taken down, and the checker can crash on a thread halfway out.
  testsupport::final_leak_check();
  if (std::getenv("WIPGAME_HANG_AT_EXIT")) std::atexit(hang_in_exit_handler);
  start_shutdown_watch();
  if (allegro->started) testsupport::stop_allegro();
  return result;
}
