#pragma once
// Pixel colours in tests: comparing and printing them, the colours the game
// paints with, and the colour its translucent drawing leaves on an opaque
// picture.
#include <allegro5/allegro.h>

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "support/allegro_env.h"

namespace testsupport {

inline bool operator==(const Rgba& a, const Rgba& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline bool operator!=(const Rgba& a, const Rgba& b) { return !(a == b); }

// Lets colours appear in EXPECT_EQ and print readably when they differ.
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The colour Allegro stores for an opaque (or translucent) colour value.
inline Rgba rgba_of(ALLEGRO_COLOR c) {
  unsigned char r, g, b, a;
  al_unmap_rgba(c, &r, &g, &b, &a);
  return Rgba{r, g, b, a};
}

// The colours the game paints with.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// The play field's background, and the editor's.
constexpr Rgba kCyan{0, 255, 255, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
// The translucent white band across the play field's background.
constexpr Rgba kBand{255, 255, 255, 63};

inline bool is_black(const Rgba& c) { return c.r == 0 && c.g == 0 && c.b == 0; }
// The player's green, with room for the smoothing of its edges.
inline bool is_green(const Rgba& c) { return c.g >= 200 && c.r <= 60 && c.b <= 60; }

// Allegro's non-premultiplied blend of a colour with alpha a over an opaque
// picture: c * a / 255 + below * (255 - a) / 255.
inline Rgba over(const Rgba& drawn, const Rgba& below) {
  auto mix = [&](int c, int b) {
    return static_cast<int>(std::lround((c * drawn.a + b * (255.0 - drawn.a)) / 255.0));
  };
  return Rgba{mix(drawn.r, below.r), mix(drawn.g, below.g), mix(drawn.b, below.b), 255};
}

// The colours as seen on screen: alpha is not part of what a player sees.
inline bool same_rgb(const Rgba& a, const Rgba& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& print_rgb(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace testsupport
