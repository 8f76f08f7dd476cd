#pragma once
// Taking Allegro's threads down at the end of the program: the audio, and the
// joystick driver's hot-plug thread.

// al_uninstall_audio (the default mixer, its voice, the driver), made sure to
// return even when the library's sound output loses the wake-up it waits for.
void uninstall_audio();

// al_uninstall_joystick, made sure to return even when the driver's hot-plug
// thread loses the wake-up of its end. Registered with atexit right after
// al_init, so that it runs before the library's own exit handler.
void uninstall_joystick();
