#include "game/game.h"

#include <allegro5/allegro_primitives.h>

#include <climits>
#include <cstdlib>

#include "media/resources.h"
#include "util/random.h"

Game::Game(int width, int height)
    : width(width),
      height(height),
      ply(0.0, 100.0),
      level(200, 8),
      scroll(0.0),
      top(52.0),
      spawn_count(0),
      spawn_delay(124),
      obsts(nullptr),
      obst_count(0),
      obst_cap(256),
      edit_mode(false),
      editor(new eEditor(this)),
      font(nullptr) {
  // The registration is shared with the application, which gives it back.
  ResourceManager::resMan->add_resource(kGameFontPath, FILE_FNT, true, kGameFontSize);
  font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
  obsts = new Obstacle*[obst_cap]();
}

Game::~Game() {
  delete[] obsts;
  delete editor;
}

int Game::get_width() { return width; }
int Game::get_height() { return height; }
Player* Game::get_ply() { return &ply; }
double Game::get_scroll() { return scroll; }
double Game::get_top() { return top; }
bool Game::is_edit_mode() { return edit_mode; }
int Game::get_spawn_delay() { return spawn_delay; }
int Game::get_obst_count() { return obst_count; }
Obstacle* Game::get_obst(int i) { return obsts[i]; }
Level* Game::get_level() { return &level; }
eEditor* Game::get_editor() { return editor; }

namespace {
// The cell (c, r) of level position (x, y) with cells of w by h, truncated
// toward zero; false for a position that names no cell at all (NaN, or too
// far off for an int), whose conversion would be undefined.
bool cell_of(double x, double y, double w, double h, int& c, int& r) {
  const double qc = x / w, qr = y / h;
  const double below = static_cast<double>(INT_MIN) - 1.0, above = static_cast<double>(INT_MAX) + 1.0;
  if (!(qc > below && qc < above && qr > below && qr < above)) return false;
  c = static_cast<int>(qc);
  r = static_cast<int>(qr);
  return true;
}
}  // namespace

void Game::add_obst(double x, double y) {
  int c = 0, r = 0;
  // A position that names no cell is outside the level like any other: the
  // level adds nothing there.
  if (cell_of(x, y, level.get_width(), level.get_height(), c, r) && level.get_obst(c, r)) return;
  Obstacle* o = level.add_obst(x, y);
  // Once the list is full, new obstacles still live in the level and block
  // the player, but are neither drawn nor crumbled.
  if (obst_count < obst_cap) obsts[obst_count++] = o;
}

void Game::rem_obst(double x, double y) {
  int c = 0, r = 0;
  if (!cell_of(x, y, level.get_width(), level.get_height(), c, r)) return;
  Obstacle* o = level.get_obst(c, r);
  if (!o) return;
  for (int i = 0; i < obst_count; i++)
    if (obsts[i] == o) obsts[i] = nullptr;
  level.rem_obst(o);
}

void Game::run(long, ActionManager& actions, Keyboard& keyboard, Mouse& mouse) {
  if (keyboard.get_any()->pressed() && keyboard.get_anycode() == ALLEGRO_KEY_F1)
    edit_mode = !edit_mode;
  if (edit_mode) {
    editor->update(mouse, keyboard);
    return;
  }

  for (int i = 0; i < obst_count; i++) {
    Obstacle* o = obsts[i];
    if (o && o->shade <= 0.0) rem_obst(o->get_c() * level.get_width(), o->get_r() * level.get_height());
  }

  scroll -= 0.8;

  // The delay shrinks by a tick after every attempt, also a failed one, and
  // keeps falling below zero: from then on every tick makes an attempt.
  spawn_count++;
  if (spawn_count >= spawn_delay) {
    int row = game_rand() % level.get_rows();
    add_obst(width - scroll, row * level.get_height());
    spawn_count = 0;
    spawn_delay--;
  }

  ply.update(actions, level);
}

void Game::display(long) {
  al_clear_to_color(edit_mode ? al_map_rgb(0, 0, 255) : al_map_rgb(0, 255, 255));
  // The band stays put while the level scrolls.
  al_draw_filled_rectangle(0, static_cast<float>(top), static_cast<float>(level.get_total_width()),
                           static_cast<float>(top + level.get_total_height()),
                           al_map_rgba(255, 255, 255, 63));
  const int dx = static_cast<int>(scroll), dy = static_cast<int>(top);
  draw_obstacles(dx, dy);
  ply.draw(dx, dy);
}

// Only tracked obstacles are drawn; the level itself is never walked here.
void Game::draw_obstacles(int dx, int dy) { Obstacle::draw_batched(obsts, obst_count, dx, dy); }

void Game::digest(Digest& d) const {
  d.add(width);
  d.add(height);
  d.add(scroll);
  d.add(top);
  d.add(spawn_count);
  d.add(spawn_delay);
  d.add(edit_mode);
  d.add(obst_count);
  editor->digest(d);
}

void Game::digest_obstacles(Digest& d) const {
  level.digest(d);
  for (int i = 0; i < obst_count; i++) {
    d.add(obsts[i] != nullptr);
    if (obsts[i]) {
      d.add(obsts[i]->get_c());
      d.add(obsts[i]->get_r());
    }
  }
}
