#pragma once
#include "driver.h"
#include "measure.h"

namespace bench {

// Tick and frame cost of every screen, each reached through the Application
// with real key events, measured in blocks taken in turn until every screen
// has at least reps samples, so that changing machine load hits all alike.
void measure_screens(AppDriver& driver, Table& table, int reps);

// Resident memory after start-up and after 1,000 menu changes.
void measure_memory(AppDriver& driver, Table& table);

}  // namespace bench
