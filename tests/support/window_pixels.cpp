/*
 * Looks at the game's window from outside Allegro, over a separate X connection that the checks
 * share, so that pixels and window size come from the server and not from the display's own
 * record. Without that connection they return an empty vector or false.
 */
#include "support/window_pixels.h"

#include <allegro5/allegro_x.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace testsupport {

namespace {

// Where a channel mask's lowest bit is.
int shift_of(unsigned long mask) {
  // 0xFF0000 gives 16; a zero mask gives 0 instead of looping for ever.
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, s++;
  return s;
}

}  // namespace

// One connection of the test program's own, kept open: the game's frames
// reach the server over Mesa's, which waits for each to be taken.
Display* connection() {
  // Opened on the first call only: a failed open is remembered as null and not tried again.
  static Display* const x = XOpenDisplay(nullptr);
  return x;
}

std::vector<uint32_t> window_pixels(ALLEGRO_DISPLAY* display) {
  Display* const x = connection();
  if (!x) return {};
  const int w = al_get_display_width(display), h = al_get_display_height(display);
  XImage* image = XGetImage(x, al_get_x_window_id(display), 0, 0, w, h, AllPlanes, ZPixmap);
  if (!image) return {};
  const int rs = shift_of(image->red_mask), gs = shift_of(image->green_mask), bs = shift_of(image->blue_mask);
  std::vector<uint32_t> out;
  out.reserve(size_t(w) * h);
  for (int y = 0; y < h; y++)
    for (int i = 0; i < w; i++) {
      const unsigned long p = XGetPixel(image, i, y);
      const uint32_t r = (p & image->red_mask) >> rs, g = (p & image->green_mask) >> gs,
                     b = (p & image->blue_mask) >> bs;
      // Full red under the mask 0xFF0000 arrives as 0xFF0000 and leaves as 0xFF0000FF.
      out.push_back(0xFF000000u | b << 16 | g << 8 | r);
    }
  XDestroyImage(image);
  return out;
}

bool window_has_display_size(ALLEGRO_DISPLAY* display) {
  Display* const x = connection();
  if (!x) return false;
  Window root;
  int wx = 0, wy = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(x, al_get_x_window_id(display), &root, &wx, &wy, &w, &h, &border, &depth)) return false;
  return int(w) == al_get_display_width(display) && int(h) == al_get_display_height(display);
}

bool damage_window(ALLEGRO_DISPLAY* display) {
  Display* const x = connection();
  if (!x) return false;
  const Window game = al_get_x_window_id(display);
  const int w = al_get_display_width(display), h = al_get_display_height(display);
  GC gc = XCreateGC(x, game, 0, nullptr);
  XSetForeground(x, gc, 0xFF0000);  // red on the usual 24-bit screen
  XFillRectangle(x, game, gc, 0, 0, w, h);
  XFreeGC(x, gc);
  XSync(x, False);
  // Read before the expose event goes out, since a redraw in answer to it would cover the red.
  const std::vector<uint32_t> seen = window_pixels(display);
  XEvent e{};
  e.xexpose.type = Expose;
  e.xexpose.display = x;
  e.xexpose.window = game;
  e.xexpose.width = w;
  e.xexpose.height = h;
  XSendEvent(x, game, False, ExposureMask, &e);
  XSync(x, False);
  // An empty read would satisfy the count too, 0 being equal to 0, hence the separate test.
  return std::count(seen.begin(), seen.end(), 0xFF0000FFu) == static_cast<long>(seen.size()) && !seen.empty();
}

}  // namespace testsupport
