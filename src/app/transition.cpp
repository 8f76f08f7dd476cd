#include "app/transition.h"

#include <allegro5/allegro_primitives.h>

#include "media/resources.h"

void draw_wipe_rows(ALLEGRO_BITMAP* src, int alpha, int width, int height) {
  for (int y = 0; y < height; y++) {
    // The opacity only falls down the screen: from the first row at 0 on,
    // the rows keep what is there.
    int f = alpha - 255 * y / height;
    if (f <= 0) break;
    if (f >= 255)
      al_draw_bitmap_region(src, 0, y, width, 1, 0, y, 0);
    else
      al_draw_tinted_bitmap_region(src, al_map_rgba(255, 255, 255, f), 0, y, width, 1, 0, y, 0);
  }
}

int wipe_rows_reached(int alpha, int height) {
  int y = 0;
  while (y < height && alpha - 255 * y / height > 0) y++;
  return y;
}

void set_wipe_blender() {
  al_set_separate_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA, ALLEGRO_ADD, ALLEGRO_ONE,
                          ALLEGRO_INVERSE_ALPHA);
}

namespace {

// Writes 255 - f, row y's opacity, as the alpha of the ramp's first rows.
bool fill_ramp(ALLEGRO_BITMAP* ramp, int alpha, int rows, int height) {
  ALLEGRO_LOCKED_REGION* locked =
      al_lock_bitmap_region(ramp, 0, 0, 1, rows, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
  if (!locked) return false;
  for (int y = 0; y < rows; y++) {
    const int f = alpha - 255 * y / height;
    unsigned char* rgba = static_cast<unsigned char*>(locked->data) + y * locked->pitch;
    rgba[0] = rgba[1] = rgba[2] = 0;
    rgba[3] = static_cast<unsigned char>(f >= 255 ? 0 : 255 - f);
  }
  al_unlock_bitmap(ramp);
  return true;
}

}  // namespace

Transition::Transition(int w, int h)
    : width(w), height(h), type(TRANS_WIPE), step(0), duration(0), alpha(0), active(false),
      full_compose(false), composed(false), pending_step(false), old(nullptr), out(nullptr), ramp(nullptr),
      old_faded(false), pending(nullptr) {}

Transition::~Transition() { cleanup(); }

void Transition::setup(ALLEGRO_BITMAP* src, int duration, TRANS_TYPE type) {
  // A restart (starting a new game from the menu restarts the wipe on the
  // next tick) keeps the running wipe's two pictures, emptied: they are then
  // what new ones are, without being made again.
  const bool restart = active && duration > 0 && src;
  if (active && !restart) cleanup();
  if (duration <= 0) return;
  step = 0;
  this->duration = duration;
  this->type = type;
  pending = nullptr;
  pending_step = false;
  if (!restart) {
    old = al_create_bitmap(width, height);
    out = al_create_bitmap(width, height);
    // One pixel wide, sampled at the nearest texel: drawn stretched, each
    // row's texel fills the row. Without it the reached rows are drawn one
    // by one.
    ramp = create_nearest_bitmap(1, height);
  }
  // Without both pictures (or without a picture to start from) there is
  // nothing to wipe: stay idle and let the caller show its own picture.
  if (!src || !old || !out) {
    cleanup();
    return;
  }
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  const ALLEGRO_COLOR empty = al_map_rgba(0, 0, 0, 0);
  if (restart) {
    al_set_target_bitmap(out);
    al_clear_to_color(empty);
  }
  al_set_target_bitmap(old);
  if (restart) al_clear_to_color(empty);
  al_draw_bitmap(src, 0, 0, 0);
  old_faded = false;
  al_set_target_bitmap(target);
  composed = false;
  active = true;
}

void Transition::transfer(ALLEGRO_BITMAP* src) {
  if (!active) return;
  step += 1;
  if (step >= duration) {
    cleanup();
    return;
  }
  alpha = step * 255 / duration;
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  // Composed when the picture is wanted: ticks that no frame shows (a fast
  // replay, a frame dropped) draw nothing. Until then src must keep what it
  // holds now; a later composition of the same src and this opacity gives
  // the pixels composing now would have given.
  pending = src;
  pending_step = true;
}

void Transition::compose() {
  if (!active || !pending_step) return;
  pending_step = false;
  ALLEGRO_BITMAP* src = pending;
  pending = nullptr;
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  int op, src_factor, dst_factor, alpha_op, alpha_src, alpha_dst;
  al_get_separate_blender(&op, &src_factor, &dst_factor, &alpha_op, &alpha_src, &alpha_dst);
  set_wipe_blender();
  al_set_target_bitmap(out);
  // The opacity only grows from step to step, so the rows the wipe has not
  // reached were old's in the last composed step too: only the first
  // composition (or a full one) lays all of old down. Steps skipped between
  // two compositions change nothing in this.
  const int reached = wipe_rows_reached(alpha, height);
  if (full_compose) make_old_opaque();
  if (full_compose || !composed) al_draw_bitmap(old, 0, 0, 0);
  if (full_compose) {
    // Hundreds of one-row draws: held, they go to the GPU as one batch
    // instead of one flush each, with the same pixels.
    al_hold_bitmap_drawing(true);
    if (src) draw_wipe_rows(src, alpha, width, height);
    al_hold_bitmap_drawing(false);
  } else if (reached > 0 && !(src && blend_reached_rows(src, reached))) {
    make_old_opaque();
    al_draw_bitmap_region(old, 0, 0, width, reached, 0, 0, 0);
    if (src) draw_wipe_rows(src, alpha, width, height);
  }
  composed = true;
  al_set_separate_blender(op, src_factor, dst_factor, alpha_op, alpha_src, alpha_dst);
  al_set_target_bitmap(target);
}

// Leaves out the target and the wipe's blender current.
void Transition::make_old_opaque() {
  if (old_faded) {
    // Old's colours stay, its alpha becomes opaque again.
    al_set_target_bitmap(old);
    al_set_separate_blender(ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_ONE, ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    al_draw_filled_rectangle(0, 0, width, height, al_map_rgba(0, 0, 0, 255));
    old_faded = false;
  }
  al_set_target_bitmap(out);
  set_wipe_blender();
}

bool Transition::blend_reached_rows(ALLEGRO_BITMAP* src, int reached) {
  if (!ramp || !fill_ramp(ramp, alpha, reached, height)) return false;
  // Old's colours stay; each reached row's alpha becomes 255 - f. This way
  // never copies old whole again once it is composed (a full composition
  // makes it opaque first), so its alpha is free for this.
  al_set_target_bitmap(old);
  al_set_separate_blender(ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_ONE, ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  al_draw_scaled_bitmap(ramp, 0, 0, 1, reached, 0, 0, width, reached, 0);
  old_faded = true;
  // A row blended with opacity f is src * f + old * (255 - f), each product
  // rounded to eight bits; old over src now gives old * (255 - f) + src * f.
  // The alpha stays src's: opaque, as the wipe's own blender leaves it.
  al_set_target_bitmap(out);
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  al_draw_bitmap_region(src, 0, 0, width, reached, 0, 0, 0);
  al_set_separate_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA, ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_ONE);
  al_draw_bitmap_region(old, 0, 0, width, reached, 0, 0, 0);
  return true;
}

bool Transition::isTransfering() const { return active; }

ALLEGRO_BITMAP* Transition::get() {
  compose();
  return out;
}

void Transition::cleanup() {
  if (old) al_destroy_bitmap(old);
  if (out) al_destroy_bitmap(out);
  if (ramp) al_destroy_bitmap(ramp);
  old = nullptr;
  out = nullptr;
  ramp = nullptr;
  old_faded = false;
  pending = nullptr;
  pending_step = false;
  step = 0;
  duration = 0;
  active = false;
}

void Transition::digest(Digest& d) const {
  d.add(active);
  d.add(step);
  d.add(duration);
  d.add(alpha);
  d.add(static_cast<int>(type));
}
