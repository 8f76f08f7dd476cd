#pragma once
// Taking Allegro's audio down at the end of the program.

// al_uninstall_audio (the default mixer, its voice, the driver), made sure to
// return even when the library's sound output loses the wake-up it waits for.
void uninstall_audio();
