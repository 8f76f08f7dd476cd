#pragma once
// What a window shows on the screen, read from the X server: the test's
// witness that a frame reached the window as drawn.
#include <allegro5/allegro.h>

#include <cstdint>
#include <vector>

namespace testsupport {

// Every pixel of the display's window as the X server has it, laid out as
// all_pixels lays out a bitmap (8-bit RGBA in one word, red lowest), alpha
// 255 throughout; empty if it cannot be read.
std::vector<uint32_t> window_pixels(ALLEGRO_DISPLAY* display);

// Whether the window on the screen has the size the display says it has.
// While the window manager resizes it (full screen and back), the two differ
// for a moment, and what a frame shows then depends on timing.
bool window_has_display_size(ALLEGRO_DISPLAY* display);

// Spoils what the display's window shows (paints it red) and tells the game
// as the window system tells a window that lost its contents: an expose
// event. (This virtual screen keeps the contents of covered windows, so
// covering one loses nothing.) True when the window showed the red.
bool damage_window(ALLEGRO_DISPLAY* display);

}  // namespace testsupport
