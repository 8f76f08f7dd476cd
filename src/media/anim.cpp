/*
 * Draws bitmaps whole or cut into frames and tiles. The Sprite constructor registers the file and
 * reads the full bitmap size; the derived constructors then divide that down to one piece, from
 * which their draw methods work out the source rectangle. Without a bitmap, drawing does nothing.
 */
#include "media/anim.h"

#include "media/resources.h"

Sprite::Sprite(const char* path) : path(path), bmp(nullptr), w(0), h(0) {
  ResourceManager::resMan->add_resource(path, FILE_BMP, true, 0);
  bmp = ResourceManager::resMan->get_bmp(path);
  if (bmp) {
    w = al_get_bitmap_width(bmp);
    h = al_get_bitmap_height(bmp);
  }
}

Sprite::~Sprite() { ResourceManager::resMan->remove_resource(path, FILE_BMP); }

void Sprite::draw(int x, int y) {
  if (!bmp) return;
  al_draw_bitmap(bmp, x, y, 0);
}

int Sprite::get_w() { return w; }

int Sprite::get_h() { return h; }

ALLEGRO_BITMAP* Sprite::get() { return bmp; }

Anim::Anim(const char* path, int frames)
    : Sprite(path), frames(frames), frame_x(0), frame(0), tick(0) {
  // Whole-number division: a bitmap 100 pixels wide with 3 frames gives 33, and the last pixel
  // column is never part of a frame.
  w = w / frames;
}

void Anim::animate() {
  // tick starts at 0, so calls 1 to 11 keep the frame and the 12th wraps tick to 0 and steps it;
  // the last frame is followed by frame 0.
  tick = (tick + 1) % 12;
  frame = tick == 0 ? (frame + 1) % frames : frame % frames;
}

void Anim::draw(int x, int y, int alpha) {
  frame_x = w * (frame % frames);
  if (!bmp) return;
  al_draw_tinted_bitmap_region(bmp, al_map_rgba(255, 255, 255, static_cast<unsigned char>(alpha)),
                               frame_x, 0, w, h, x - 0.5f * w, y - 0.5f * h, 0);
}

void Anim::draw_ext(float x, float y, float angle, float alpha, float xscale, float yscale) {
  if (!bmp) return;
  al_draw_tinted_scaled_rotated_bitmap(bmp, al_map_rgba_f(1, 1, 1, alpha), 0.5f * w, 0.5f * h, x,
                                       y, xscale, yscale, angle, 0);
}

Tileset::Tileset(const char* path, int columns, int rows)
    : Sprite(path),
      columns(columns),
      rows(rows),
      count(columns * rows),
      gap_x(0),
      gap_y(0),
      offset_x(0),
      offset_y(0) {
  w = w / columns;
  h = h / rows;
}

void Tileset::settings(int w, int h, int offset_x, int offset_y, int gap_x, int gap_y) {
  // The parameters hide the members of the same name, hence this->.
  this->w = w;
  this->h = h;
  this->offset_x = offset_x;
  this->offset_y = offset_y;
  this->gap_x = gap_x;
  this->gap_y = gap_y;
}

int Tileset::get_index(int column, int row) { return column + row * columns; }

void Tileset::draw(int index, int x, int y) {
  if (!bmp) return;
  // With 4 columns, 16-pixel tiles, gaps of 1 and no offset, index 6 is column 2, row 1, so sx = 2
  // * 17 = 34 and sy = 17.
  int sx = offset_x + (index % columns) * (w + gap_x);
  int sy = offset_y + (index / columns) * (h + gap_y);
  al_draw_bitmap_region(bmp, sx, sy, w, h, x, y, 0);
}

void Tileset::draw_ext(int sx, int sy, int sw, int sh, int dx, int dy) {
  if (!bmp) return;
  al_draw_bitmap_region(bmp, sx, sy, sw, sh, dx, dy, 0);
}

Strip::Strip(const char* path, int frames) : Sprite(path), frames(frames) { w = w / frames; }

void Strip::draw(int frame, int x, int y, bool hflip, bool vflip) {
  if (!bmp) return;
  int flags = (hflip ? ALLEGRO_FLIP_HORIZONTAL : 0) | (vflip ? ALLEGRO_FLIP_VERTICAL : 0);
  al_draw_bitmap_region(bmp, frame * w, 0, w, h, x, y, flags);
}
