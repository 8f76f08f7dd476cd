#pragma once
// What each screen the benchmark measures shows and the others do not: a few
// pixels of the 640x360 picture as the player sees it, read from the game's
// window (the programs the benchmark starts) or from a frame drawn as the
// player sees it (the game inside the benchmark). A row that measures a
// screen checks them after measuring, so that a game that crashed, quit or
// went elsewhere is reported instead of measured.
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A pixel of the picture and its colour.
struct Spot {
  int x, y;
  Rgb colour;
};

struct Look {
  std::string screen;       // "play", "the main menu", for messages
  std::vector<Spot> shows;  // each of these must show
  std::vector<Spot> lacks;  // none of these: another screen's own pixels
};

// Reads the colour at (x, y) into out; false when there is nothing to read.
using PixelReader = std::function<bool(int x, int y, Rgb& out)>;

// "" when the picture read looks as look says; otherwise what was wrong, in
// words that fit after a row's name: "(386, 246) shows (0, 0, 0), not the
// main menu's (94, 0, 26)".
std::string unlike(const Look& look, const PixelReader& read);

// Play: the sky above the level's band, and no quit dialog over it.
extern const Look kPlayLook;
// The quit dialog over play: its body, and the sky beside it.
extern const Look kQuitDialogLook;
// The main menu: the faces of its Quit and Fullscreen buttons, which the
// focused Continue button's glow does not reach and no dialog covers.
extern const Look kMainMenuLook;
// The keyboard menu: its binding slots' name boxes, scrolled as they are
// when Action 1's field captures.
extern const Look kKeyboardMenuLook;
// The bare program's window: its one-colour picture.
extern const Look kBareLook;

}  // namespace bench
