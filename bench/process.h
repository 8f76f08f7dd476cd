#pragma once
#include <string>
#include <vector>

#include "measure.h"

namespace bench {

// A program the benchmark starts, and what the table calls it.
struct Program {
  std::string path;
  std::vector<std::string> args;
  std::string name;
};

// Whole processes of the bare program and of the game, each started and
// waited for to end by itself, taken in turn startups times each. A start
// that fails or does not end names itself on stderr and returns false.
bool measure_startup(const Program& bare, const Program& game, Table& table, int startups);

// The bare program's 60 Hz loop and the game (10 s of play, 10 on the main
// menu) side by side, at two settings of samples per pixel: processor time
// per thread and resident memory. A program that does not come up names
// itself on stderr and returns false.
bool measure_running(const Program (&bare)[2], const Program (&game)[2], const int (&samples)[2], Table& table);

}  // namespace bench
