/*
 * Keeps the latest stop signal in one flag, which the handler writes and the other functions read
 * or clear.
 */
#include "util/stop_signal.h"

#include <csignal>

#include "util/exit_code.h"

namespace {

// A type that a signal handler may write in one piece.
volatile std::sig_atomic_t caught = 0;

void note(int sig) { caught = sig; }

}  // namespace

void catch_stop_signals() {
  std::signal(SIGINT, note);
  std::signal(SIGTERM, note);
}

int stop_signal() { return caught; }

int exit_code_for_stop(int code) {
  switch (caught) {
    case SIGINT:
      return EXIT_CODE_INTERRUPTED;
    case SIGTERM:
      return EXIT_CODE_TERMINATED;
    default:
      return code;
  }
}

void forget_stop_signal() { caught = 0; }
