#include "looks.h"

namespace bench {

namespace {

const Rgb kSky{0, 255, 255};
const Rgb kDialogBody{194, 217, 155};
const Rgb kButtonFace{94, 0, 26};
const Rgb kNameBox{39, 62, 100};

std::string text(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string at(const Spot& s) { return "(" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")"; }

}  // namespace

// Every spot lies inside a plain area of its colour, at least 2 pixels from
// any edge, web line or letter (read from the game's own pictures), so that
// the display's samples, which smooth edges, leave it alone.
const Look kPlayLook{"play", {{5, 5, kSky}, {634, 5, kSky}}, {{370, 55, kDialogBody}}};
const Look kQuitDialogLook{"the quit dialog over play", {{250, 45, kDialogBody}, {370, 55, kDialogBody}, {634, 5, kSky}}, {}};
const Look kMainMenuLook{"the main menu", {{386, 246, kButtonFace}, {600, 104, kButtonFace}}, {}};
const Look kKeyboardMenuLook{"the keyboard menu", {{365, 30, kNameBox}, {345, 180, kNameBox}}, {}};
const Look kBareLook{"the bare program's picture", {{5, 5, kSky}, {634, 354, kSky}}, {}};

std::string unlike(const Look& look, const PixelReader& read) {
  for (const Spot& s : look.shows) {
    Rgb got{};
    if (!read(s.x, s.y, got)) return "nothing to read at " + at(s) + " where " + look.screen + " shows " + text(s.colour);
    if (!(got == s.colour))
      return at(s) + " shows " + text(got) + ", not " + look.screen + "'s " + text(s.colour);
  }
  for (const Spot& s : look.lacks) {
    Rgb got{};
    if (read(s.x, s.y, got) && got == s.colour)
      return at(s) + " shows " + text(got) + ", which " + look.screen + " does not";
  }
  return "";
}

}  // namespace bench
