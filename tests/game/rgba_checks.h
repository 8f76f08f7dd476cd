#pragma once
// Lets pixel colours appear in EXPECT_EQ and print readably when they differ.
#include <ostream>

#include "support/allegro_env.h"

namespace testsupport {

inline bool operator==(const Rgba& a, const Rgba& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline bool operator!=(const Rgba& a, const Rgba& b) { return !(a == b); }

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The colour Allegro stores for an opaque (or translucent) colour value.
inline Rgba rgba_of(ALLEGRO_COLOR c) {
  unsigned char r, g, b, a;
  al_unmap_rgba(c, &r, &g, &b, &a);
  return Rgba{r, g, b, a};
}

}  // namespace testsupport
