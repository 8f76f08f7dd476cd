#pragma once
// SIGINT and SIGTERM end the game as closing its window would, without the
// quit question: the loop stops at the next event, so a recording gets its
// end line and replays in full. The exit code is then the shell's own for
// the signal (exit_code_for_stop).

// Catches SIGINT and SIGTERM from now on; the process's entry calls it.
void catch_stop_signals();
// The signal that asked the game to stop, or 0.
int stop_signal();
// 130 for SIGINT, 143 for SIGTERM (128 and the signal's number, as a shell
// reports a process it ended); code itself when no signal came.
int exit_code_for_stop(int code);
// Forgets a signal caught (tests that send one to themselves).
void forget_stop_signal();
