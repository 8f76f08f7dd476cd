#include "app/transition.h"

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

void draw_wipe_strips(ALLEGRO_BITMAP* src, int alpha, int width, int height) {
  const int end = wipe_rows_reached(alpha, height);
  for (int y = 0; y < end;) {
    const int f = alpha - 255 * y / height;
    int next = y + 1;
    while (next < end && alpha - 255 * next / height == f) next++;
    if (f >= 255)
      al_draw_bitmap_region(src, 0, y, width, next - y, 0, y, 0);
    else
      al_draw_tinted_bitmap_region(src, al_map_rgba(255, 255, 255, f), 0, y, width, next - y, 0, y, 0);
    y = next;
  }
}

Transition::Transition(int w, int h)
    : width(w), height(h), type(TRANS_WIPE), step(0), duration(0), alpha(0), active(false),
      full_compose(false), composed(false), pending_step(false), old(nullptr), out(nullptr), pending(nullptr) {}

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
  al_set_target_bitmap(out);
  // Hundreds of one-row draws: held, they go to the GPU as one batch per
  // source picture instead of one flush each, with the same pixels.
  al_hold_bitmap_drawing(true);
  // The opacity only grows from step to step, so the rows the wipe has not
  // reached were old's in the last composed step too: only the first
  // composition (or a full one) lays all of old down. Every reached row
  // starts from old again, as it changes with every step; both pictures are
  // opaque, so a copied strip replaces what was there. Steps skipped between
  // two compositions change nothing in this.
  const int reached = wipe_rows_reached(alpha, height);
  if (full_compose || !composed) {
    al_draw_bitmap(old, 0, 0, 0);
  } else if (reached > 0) {
    al_draw_bitmap_region(old, 0, 0, width, reached, 0, 0, 0);
  }
  if (src) {
    if (full_compose)
      draw_wipe_rows(src, alpha, width, height);
    else
      draw_wipe_strips(src, alpha, width, height);
  }
  composed = true;
  al_hold_bitmap_drawing(false);
  al_set_target_bitmap(target);
}

bool Transition::isTransfering() const { return active; }

ALLEGRO_BITMAP* Transition::get() {
  compose();
  return out;
}

void Transition::cleanup() {
  if (old) al_destroy_bitmap(old);
  if (out) al_destroy_bitmap(out);
  old = nullptr;
  out = nullptr;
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
