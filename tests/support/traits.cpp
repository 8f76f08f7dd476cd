#include "support/traits.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

namespace {

struct Declared {
  std::string test;
  unsigned traits;
};

// A function's static, so that registering from other files' static
// initialisers never meets an unconstructed list.
std::vector<Declared>& declared() {
  static std::vector<Declared> list;
  return list;
}

}  // namespace

bool declare_traits(const char* suite, const char* name, unsigned traits) {
  declared().push_back({std::string(suite) + "." + name, traits});
  return true;
}

void print_traits(std::ostream& out) {
  for (const Declared& d : declared()) {
    out << d.test;
    if (d.traits & kWindowManager) out << " window_manager";
    if (d.traits & kLong) out << " long";
    out << "\n";
  }
}

bool traits_requested(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "--wipgame-traits") == 0) return true;
  return false;
}

}  // namespace testsupport
