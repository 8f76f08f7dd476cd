#pragma once
// Where the game goes around Allegro 5.2.8 at the end of the program, all in
// one place. Which exit takes which path:
//
// - The game ends (its window closed, quit from a menu, a replay over, a stop
//   signal): deinit closes the window, stops the sound through
//   uninstall_audio and releases the files, then end_process ends the
//   process without the library's own take-down at exit, whose threads would
//   only end at their next look (see end_process).
// - A start that fails (no display, no sound) returns from main: the C
//   library's exit handlers run, the library's own take-down among them, and
//   uninstall_joystick, registered right after al_init, runs before it.
// - Every thread, at any time: the library's condition wait is this unit's
//   al_wait_cond, which returns in steps while the audio or the joystick
//   driver is being taken down, so that a lost wake-up there cannot hang the
//   exit.

// al_uninstall_audio (the default mixer, its voice, the driver), made sure to
// return even when the library's sound output loses the wake-up it waits for.
void uninstall_audio();

// al_uninstall_joystick, made sure to return even when the driver's hot-plug
// thread loses the wake-up of its end. Registered with atexit right after
// al_init, so that it runs before the library's own exit handler.
void uninstall_joystick();

// Ends the process with code once the window, the sound and the files are
// released: output flushed, without the library's own take-down at exit.
// A build with the leak checker checks for leaks first, as the exit would.
[[noreturn]] void end_process(int code);
