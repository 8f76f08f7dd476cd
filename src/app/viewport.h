#pragma once
#include <allegro5/allegro.h>


// Where a logical screen of w x h pixels sits on a display: the largest
// whole scale that fits both ways (at least 1) and the centring margins in
// logical pixels (negative on a display smaller than the screen).
struct PictureFit {
  int scale;
  int offset_x;
  int offset_y;
};
PictureFit fit_picture(int display_w, int display_h, int screen_w, int screen_h);

// The one place that knows where the game's picture lies on the display.
// The picture is drawn scaled by a whole number: centred in full screen, at
// the top left corner in a window (whose size is the picture's). Drawing,
// the mouse, saved frames and the tests' clicks all map through here, so a
// pixel clicked is the pixel shown.
class Viewport {
 public:
  struct Point {
    int x, y;
  };

  Viewport(int picture_w, int picture_h);

  // The logical screen's size (a resize of the picture); the fit is kept
  // until the next call of fit.
  void set_picture_size(int w, int h);
  // Fits the picture to a display of w x h, full screen or not.
  void fit(int display_w, int display_h, bool full);

  int scale() const { return fitted.scale; }
  // The centring margins, in logical pixels, that full screen puts around
  // the picture.
  int margin_x() const { return fitted.offset_x; }
  int margin_y() const { return fitted.offset_y; }
  // The picture's top left corner on the display, in logical pixels: the
  // margins in full screen, none in a window.
  int origin_x() const { return full ? fitted.offset_x : 0; }
  int origin_y() const { return full ? fitted.offset_y : 0; }

  // The logical pixel that shows at display pixel (x, y); outside the
  // picture in the margins (division truncates toward zero).
  Point to_picture(int x, int y) const;
  // The display pixel at the middle of the block that shows logical pixel
  // (x, y).
  Point to_screen(int x, int y) const;
  bool on_picture(Point p) const;
  // Drawing in logical pixels onto the display: scaled by the scale.
  ALLEGRO_TRANSFORM transform() const;

 private:
  int picture_w;
  int picture_h;
  PictureFit fitted;
  bool full;
};
