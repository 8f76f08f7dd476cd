#pragma once
#include <allegro5/allegro.h>

// One bitmap file drawn as a whole. The path is registered with the resource
// manager for the object's lifetime; the text is not copied and must outlive
// the object. One live object per path: destroying it gives the registration
// back, which destroys the bitmap stored for the path.
//
// If neither the file nor the placeholder could be made, the sprite holds no
// bitmap, its sizes are 0 and it draws nothing.
class Sprite {
 public:
  explicit Sprite(const char* path);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // The whole bitmap with its top-left corner at (x, y).
  virtual void draw(int x, int y);
  int get_w();
  int get_h();
  ALLEGRO_BITMAP* get();

 protected:
  const char* path;
  ALLEGRO_BITMAP* bmp;
  // Size of one drawn piece: the whole bitmap, one frame or one tile.
  int w;
  int h;
};

// Frames side by side, stepped by a frame clock and drawn centred.
class Anim : public Sprite {
 public:
  // frames must be at least 1.
  Anim(const char* path, int frames);
  // One tick of the frame clock: every twelfth call shows the next frame.
  void animate();
  // The current frame centred on (x, y); alpha 255 is opaque.
  void draw(int x, int y, int alpha);
  // The whole bitmap tinted, scaled and rotated (radians) about the centre
  // of the first frame, which lands on (x, y).
  void draw_ext(float x, float y, float angle, float alpha, float xscale, float yscale);
  using Sprite::draw;

 private:
  int frames;
  int frame_x;
  int frame;
  int tick;
};

// A grid of tiles, optionally with an offset to the first tile and gaps.
class Tileset : public Sprite {
 public:
  // columns and rows must be at least 1.
  Tileset(const char* path, int columns, int rows);
  // Replaces the tile size, the offset of the first tile and the gaps.
  void settings(int w, int h, int offset_x, int offset_y, int gap_x, int gap_y);
  int get_index(int column, int row);
  // Tile index with its top-left corner at (x, y).
  void draw(int index, int x, int y);
  // Any rectangle of the bitmap, unscaled.
  void draw_ext(int sx, int sy, int sw, int sh, int dx, int dy);
  using Sprite::draw;

 private:
  int columns;
  // The sheet's layout as given; drawing needs only the columns.
  [[maybe_unused]] int rows;
  [[maybe_unused]] int count;
  int gap_x;
  int gap_y;
  int offset_x;
  int offset_y;
};

// Frames side by side, drawn one at a time with optional mirroring.
class Strip : public Sprite {
 public:
  // frames must be at least 1.
  Strip(const char* path, int frames);
  // frame is used as given, not wrapped to the number of frames.
  void draw(int frame, int x, int y, bool hflip, bool vflip);
  using Sprite::draw;

 private:
  // The number of frames as given; a frame is drawn as asked, not wrapped.
  [[maybe_unused]] int frames;
};
