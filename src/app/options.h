#pragma once
// The command line: GNU-style options read with getopt_long into one plain
// value. Reading never prints, exits or opens a display, so it can be checked
// on its own.
#include <string>
#include <vector>

#include "replay/feed.h"
#include "util/exit_code.h"

// Samples per pixel the display is asked for unless --samples says otherwise,
// and the most --samples accepts.
constexpr int kDefaultSamples = 4;
constexpr int kMostSamples = 16;
// The most ticks --every takes, and the last tick --from and --to name.
constexpr int kMostEvery = 1000000;
constexpr int kMostTick = 2147483647;

// How the game runs: live, recorded or replayed, and the window's first
// mode. The command line fills it; the tests and the benchmark make their own.
// What a replay does besides replaying (--fast, --frames, --every, --from,
// --to) is the replay's own options, declared there.
struct RunOptions : replay::ReplayOptions {
  // The version is written into recordings and compared on replay; not on
  // the command line.
  RunOptions() { game_version = "unknown"; }
  // -f/--fullscreen (true) or -w/--window (false): how the window starts (a
  // replay starts it as the recorded run did instead).
  bool fullscreen = false;
  // --record FILE: write every input and the state digests into FILE as the
  // game runs.
  std::string record;
  // --replay FILE: play FILE's input instead of live input; without --fast
  // and --frames, in the viewer (app/viewer.h).
  std::string replay;
  // --start-at TICK: the viewer opens paused at TICK (0: plays from the start).
  int start_at = 0;
};

// What the command line asks for. Fields keep their defaults when the option
// is not given; a repeated option's last value counts.
struct Options : RunOptions {
  // --datadir: the folder holding data and lvl, absolute; empty: look it up.
  std::string datadir;
  // --print-datadir: print the data folder the game would use and end.
  bool print_datadir = false;
  // --samples: samples per pixel asked of the display; 0 asks for no
  // multisampling.
  int samples = kDefaultSamples;
};

// The outcome of reading a command line.
struct CommandLine {
  Options options;
  // True when nothing is left to do but write out and err and exit with status:
  // after --help, --version or a bad command line.
  bool finished = false;
  int status = EXIT_CODE_OK;
  std::string out;  // for standard output: the help or the version
  std::string err;  // for standard error: one line naming what is wrong
};

// Reads argv[1..argc-1]; argv itself is left as it was. May be called again.
CommandLine parse_command_line(int argc, char* const argv[]);

// The --help text: usage and one line for every option.
std::string usage_text();

// "wipgame X.Y.Z" and a line end.
std::string version_text();
// "X.Y.Z".
std::string version_number();

// The long names of every option ("help", "datadir", ...), in --help order.
std::vector<std::string> long_option_names();
