#pragma once
#include <string>

#include "measure.h"

namespace bench {

// The real game binary on this display: start-up time to its first picture
// in the window, its resident memory, and the processor time it uses per
// second of wall time in play and on the main menu.
// Returns false when the window never showed.
bool measure_process(const std::string& game, Table& table, int startups);

}  // namespace bench
