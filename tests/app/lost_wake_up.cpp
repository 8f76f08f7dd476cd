// Preloaded into the real game by the exit tests to make the audio stop's lost
// wake-up likely on purpose, and so to show that the repeated closes catch a
// game that hangs in its shutdown.
//
// The game takes its audio down waiting on the voice's condition a little at
// a time, so that a wake-up lost there costs it a few milliseconds. Here,
// while this thread uninstalls the audio, each of those waits first sleeps
// (the voice's lock held: the feeding thread stops and signals meanwhile,
// with nobody waiting yet) and then waits without a limit, as the library's
// own wait does: the signal is lost and the game waits forever.
//
// With WIPGAME_LATE_WAITS set, every other condition wait begins 50 ms late,
// as a thread preempted between looking at its flag and waiting would: the
// joystick driver's hot-plug thread, which a game that gives up at once ends
// while it is just starting, then misses the wake-up of its end.
#include <allegro5/allegro.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

thread_local bool uninstalling = false;

template <typename F>
F next_definition(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool late_waits() {
  static const bool late = std::getenv("WIPGAME_LATE_WAITS") != nullptr;
  return late;
}

}  // namespace

extern "C" void al_uninstall_audio() {
  static const auto real = next_definition<void (*)()>("al_uninstall_audio");
  uninstalling = true;
  real();
  uninstalling = false;
}

extern "C" void al_wait_cond(ALLEGRO_COND* cond, ALLEGRO_MUTEX* mutex) {
  static const auto real = next_definition<void (*)(ALLEGRO_COND*, ALLEGRO_MUTEX*)>("al_wait_cond");
  if (late_waits()) usleep(50000);
  real(cond, mutex);
}

extern "C" int al_wait_cond_until(ALLEGRO_COND* cond, ALLEGRO_MUTEX* mutex, const ALLEGRO_TIMEOUT* timeout) {
  if (uninstalling) {
    static const auto wait = next_definition<void (*)(ALLEGRO_COND*, ALLEGRO_MUTEX*)>("al_wait_cond");
    usleep(5000);
    wait(cond, mutex);
    return 0;
  }
  static const auto real =
      next_definition<int (*)(ALLEGRO_COND*, ALLEGRO_MUTEX*, const ALLEGRO_TIMEOUT*)>("al_wait_cond_until");
  if (late_waits()) usleep(50000);
  return real(cond, mutex, timeout);
}
