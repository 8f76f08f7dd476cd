#pragma once
// Steps the real Application by hand, as the tests and the benchmark do,
// through the game's own loop (run_loop): single events, ticks, taps.
#include <allegro5/allegro.h>

#include <initializer_list>

class Application;
class Frames;

namespace testsupport {

// The events, handed over as the loop hands them (none once the game is
// done); no frame drawn.
void send(Application& app, std::initializer_list<ALLEGRO_EVENT> events);
// n timer events, each followed by the frame the loop shows through frames
// when no other event waits; with frames null, by none (as when more events
// wait in the queue).
void ticks(Application& app, int n, Frames* frames = nullptr);
// The key down on one tick and up on the next, a fresh press as a hand
// gives it; frames as ticks() shows them.
void tap(Application& app, int keycode, Frames* frames = nullptr);

}  // namespace testsupport
