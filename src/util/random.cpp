/*
 * Pairs each call of rand with one step of a counter.
 */
#include "util/random.h"

#include <cstdlib>

namespace {
long long draws = 0;
}

int game_rand() {
  ++draws;
  return std::rand();
}

long long rand_draws() { return draws; }

void restart_rand() {
  std::srand(1);
  draws = 0;
}
