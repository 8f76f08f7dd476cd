#pragma once
#include "measure.h"

namespace bench {

// Every batched drawing path against the same drawing one call at a time:
// the cost of a frame with each, and whether both give the same pixels.
// Needs the resource manager (the Application's) and the data folder.
void measure_paths(Table& table, int reps);

// The bare frame (clear, copy the picture, flip) on the game's display, which
// start-up asks to be multisampled, against a second display without
// multisampling, taken in turn. Not what the game draws on: a measure of
// what the multisampling costs.
void measure_multisampling(Table& table, int reps);

}  // namespace bench
