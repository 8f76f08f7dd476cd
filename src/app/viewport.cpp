/*
 * Computes the whole-number scale and centring margins, which fit() stores and both point mappings
 * then share; before the first fit() the scale is 1 with no origin.
 */
#include "app/viewport.h"

PictureFit fit_picture(int display_w, int display_h, int screen_w, int screen_h) {
  int scale = 1;
  if (screen_w > 0 && screen_h > 0) {
    while (display_w >= (scale + 1) * screen_w && display_h >= (scale + 1) * screen_h) scale++;
  }
  // Dividing by 2 * scale gives logical pixels: 640x480 on 1920x1080 has scale 2 and margins (1920
  // - 1280) / 4 = 160 and (1080 - 960) / 4 = 30.
  return PictureFit{scale, (display_w - scale * screen_w) / (2 * scale),
                    (display_h - scale * screen_h) / (2 * scale)};
}

Viewport::Viewport(int picture_w, int picture_h)
    : picture_w(picture_w), picture_h(picture_h), fitted{1, 0, 0}, full(false) {}

void Viewport::set_picture_size(int w, int h) {
  picture_w = w;
  picture_h = h;
}

void Viewport::fit(int display_w, int display_h, bool full_screen) {
  fitted = fit_picture(display_w, display_h, picture_w, picture_h);
  full = full_screen;
}

Viewport::Point Viewport::to_picture(int x, int y) const {
  return {x / fitted.scale - origin_x(), y / fitted.scale - origin_y()};
}

Viewport::Point Viewport::to_screen(int x, int y) const {
  const int s = fitted.scale;
  // (s - 1) / 2 stays below s, so to_picture() leads back to the same picture pixel.
  return {s * (x + origin_x()) + (s - 1) / 2, s * (y + origin_y()) + (s - 1) / 2};
}

bool Viewport::on_picture(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < picture_w && p.y < picture_h; }

ALLEGRO_TRANSFORM Viewport::transform() const {
  ALLEGRO_TRANSFORM t;
  al_identity_transform(&t);
  // Scales only; the origin must be added separately, in logical pixels.
  al_scale_transform(&t, fitted.scale, fitted.scale);
  return t;
}
