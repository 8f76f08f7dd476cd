/*
 * Keeps the display settings in memory: a new object means a 640x360 window, and sizes are stored
 * unchecked.
 */
#include "util/configure.h"

Settings::Settings() : fullscreen(false), screen_w(640), screen_h(360) {}

bool Settings::get_fullscreen() { return fullscreen; }

void Settings::set_fullscreen(bool on) { fullscreen = on; }

void Settings::set_screensize(int w, int h) {
  screen_w = w;
  screen_h = h;
}

int Settings::get_screen_w() { return screen_w; }

int Settings::get_screen_h() { return screen_h; }
