#pragma once
#include "app/main.h"
#include "measure.h"

namespace bench {

// Ten minutes of play (36,000 ticks of scripted running, jumping, editing and
// menus) recorded through the game's recorder, then replayed the way
// `wipgame --replay FILE --fast` does; the replay's wall time. The
// Application must not exist yet: each run builds its own.
void measure_replay(Assets& assets, Table& table);

}  // namespace bench
