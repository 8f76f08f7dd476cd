#include "media/allegro_workarounds.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Set on the thread that is taking the audio down, for as long as it does.
thread_local bool uninstalling_audio = false;

// When the joystick driver's take-down began (al_get_time), 0 while it is
// not going on; for every thread.
std::atomic<double> joystick_takedown_began{0};

// How long the take-down goes on before a wait stops at a step: the driver
// first ends its device watcher, which looks every quarter of a second, and
// only then tells the hot-plug thread to end.
constexpr double kJoystickGrace = 0.500;

}  // namespace

// Allegro 5.2.8's OpenAL output (what Allegro uses where no sound server
// runs) stops a voice by asking the voice's feeding thread to stop and then
// waiting on the voice's condition, the voice's lock held, until the thread
// has set its "stopped" flag. The thread sets that flag and wakes the
// condition without taking the lock. When it does so just after the waiter
// has looked at the flag but before it has begun to wait, the wake-up is
// lost: al_uninstall_audio waits in al_detach_voice forever, the feeding
// thread is already gone, and the game never quits.
//
// This definition takes the place of Allegro's own for the audio library (a
// function that a shared library calls and the executable defines is the
// executable's). While this thread uninstalls the audio, a wait returns after
// at most 10 ms, as any condition wait may return early; Allegro waits in a
// loop on its flag, so a lost wake-up costs 10 ms instead of the program.
//
// The joystick driver for Linux ends its hot-plug thread the same way: the
// thread looks at an "ended" flag and then waits, and the exit sets the flag
// and wakes the condition without the lock. A thread that has just looked
// and not yet begun to wait loses that wake-up, and the exit waits for the
// thread forever. A game that gives up at once (no display) ends while that
// thread is just starting, and under load it hung now and then. So every
// other wait goes in steps of 100 ms; it returns when woken, as before, and
// once the joystick driver's take-down has gone on for half a second also
// after a step, and the thread looks at its flag again. Not sooner: the
// thread takes a return without the flag for a hot plug and rests a second
// before it looks again, and the driver sets the flag only after ending its
// device watcher (up to a quarter of a second); a step ending in between
// cost a second at most exits.
extern "C" void al_wait_cond(ALLEGRO_COND* cond, ALLEGRO_MUTEX* mutex) {
  const double step = uninstalling_audio ? 0.010 : 0.100;
  for (;;) {
    ALLEGRO_TIMEOUT timeout;
    al_init_timeout(&timeout, step);
    if (al_wait_cond_until(cond, mutex, &timeout) == 0) return;
    if (uninstalling_audio) return;
    const double began = joystick_takedown_began.load();
    if (began > 0 && al_get_time() - began >= kJoystickGrace) return;
  }
}

void uninstall_audio() {
  uninstalling_audio = true;
  al_uninstall_audio();
  uninstalling_audio = false;
}

void uninstall_joystick() {
  joystick_takedown_began.store(al_get_time());
  al_uninstall_joystick();
  joystick_takedown_began.store(0);
}

// By now deinit has closed the window (full screen or not), stopped the sound
// and released the game's files; the recording was closed when the run
// ended. What the library's exit handler would still do is free memory and
// end its own threads, and two of those end only at their next look: the
// joystick driver's device watcher (every quarter of a second) and the X
// event reader (every tenth), so an exit waited up to 350 ms after the
// window had gone, for nothing the system does not do when the process
// ends.
void end_process(int code) {
#ifdef __SANITIZE_ADDRESS__
  __lsan_do_leak_check();
#endif
  std::fflush(nullptr);
  _exit(code);
}
