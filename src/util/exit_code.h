#pragma once
// The process's exit codes, in one place for every layer that ends a run:
// the command line, start-up, the replay and the recorder. The benchmark's
// programs end with the same names (1 also when a figure cannot be taken).
// --help, the manual page and the README list them.
enum EXIT_CODE {
  EXIT_CODE_OK = 0,
  EXIT_CODE_STARTUP_FAILED = 1,
  EXIT_CODE_BAD_COMMAND_LINE = 2,  // also a file given on it that cannot be used
  EXIT_CODE_REPLAY_DIVERGED = 3,
  EXIT_CODE_RECORDING_INCOMPLETE = 4,  // the game ran, but its --record file could not be written in full
  // Ended by a signal, whose recording is whole all the same: the codes a
  // shell gives a process that SIGINT (Ctrl-C) or SIGTERM ended.
  EXIT_CODE_INTERRUPTED = 130,
  EXIT_CODE_TERMINATED = 143,
};
