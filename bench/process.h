#pragma once
#include <string>
#include <vector>

#include "measure.h"

namespace bench {

// A program the benchmark starts, what the table calls it, and, for one that
// ends by itself, all it prints on standard output when it did what the row
// names.
struct Program {
  std::string path;
  std::vector<std::string> args;
  std::string name;
  std::string says = "";
};

// Whole processes of the bare program and of the game, each started and
// waited for to end by itself, taken in turn startups times each. A start
// that fails, does not end or prints other than its says names its row on
// stderr and returns false.
bool measure_startup(const Program& bare, const Program& game, Table& table, int startups);

// The bare program's 60 Hz loop and the game (10 s of play, 10 on the main
// menu) side by side, at two settings of samples per pixel: processor time
// per thread and resident memory. Each is measured once its window shows the
// screen the row names (looks.h) and checked again after measuring: a program
// that ended meanwhile, or whose window shows something else, names the row on
// stderr and returns false.
bool measure_running(const Program (&bare)[2], const Program (&game)[2], const int (&samples)[2], Table& table);

}  // namespace bench
