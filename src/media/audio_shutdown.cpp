#include "media/audio_shutdown.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <dlfcn.h>

namespace {

// Set on the thread that is taking the audio down, for as long as it does.
thread_local bool uninstalling_audio = false;

using WaitCond = void (*)(ALLEGRO_COND*, ALLEGRO_MUTEX*);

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
// Everywhere else Allegro's own wait runs unchanged.
extern "C" void al_wait_cond(ALLEGRO_COND* cond, ALLEGRO_MUTEX* mutex) {
  if (uninstalling_audio) {
    ALLEGRO_TIMEOUT timeout;
    al_init_timeout(&timeout, 0.010);
    al_wait_cond_until(cond, mutex, &timeout);
    return;
  }
  static const WaitCond allegros_wait = reinterpret_cast<WaitCond>(dlsym(RTLD_NEXT, "al_wait_cond"));
  allegros_wait(cond, mutex);
}

void uninstall_audio() {
  uninstalling_audio = true;
  al_uninstall_audio();
  uninstalling_audio = false;
}
