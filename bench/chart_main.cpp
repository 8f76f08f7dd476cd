// Draws the chart of the screen rows from a benchmark run's saved output, or
// from any Markdown file that holds its table (doc/performance.md):
//   wipgame_chart OUTPUT CHART.svg      (OUTPUT - for standard input)
// wipgame_bench draws the same chart itself after every run.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "chart.h"
#include "util/exit_code.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wipgame_chart OUTPUT CHART.svg (OUTPUT - for standard input)\n");
    return EXIT_CODE_BAD_COMMAND_LINE;
  }
  const std::string from = argv[1];
  std::ifstream file;
  if (from != "-") {
    file.open(from);
    if (!file) {
      std::fprintf(stderr, "wipgame_chart: cannot read %s\n", from.c_str());
      return EXIT_CODE_BAD_COMMAND_LINE;
    }
  }
  std::istream& in = from == "-" ? std::cin : file;
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  if (!bench::write_screen_chart(output, argv[2], why)) {
    std::fprintf(stderr, "wipgame_chart: %s: %s\n", from.c_str(), why.c_str());
    return EXIT_CODE_BAD_COMMAND_LINE;
  }
  return EXIT_CODE_OK;
}
