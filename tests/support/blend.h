#pragma once
// The colour that the game's drawing leaves on an opaque picture, worked out
// from what was drawn: Allegro's non-premultiplied blend of a colour with
// alpha a over what lies below, c * a / 255 + below * (255 - a) / 255.
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "support/allegro_env.h"

namespace testsupport {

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
