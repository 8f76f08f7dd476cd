#pragma once
#include "measure.h"

namespace bench {

// Every batched drawing path against the same drawing one call at a time:
// the cost of a frame with each, and whether both give the same pixels.
// Needs the resource manager (the Application's) and the data folder.
void measure_paths(Table& table, int reps);

}  // namespace bench
