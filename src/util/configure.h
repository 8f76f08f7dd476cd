#pragma once

// The window's title, which the window manager and the player see.
constexpr const char* kWindowTitle = "Tarnwick's WIP Game Title";

// Display settings: the full-screen flag and the logical screen size.
// Nothing reads them from or writes them to a file.
class Settings {
 public:
  Settings();
  bool get_fullscreen();
  // Records the flag only; the caller also switches the window.
  void set_fullscreen(bool on);
  void set_screensize(int w, int h);
  int get_screen_w();
  int get_screen_h();

 private:
  bool fullscreen;
  int screen_w;
  int screen_h;
};
