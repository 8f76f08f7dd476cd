#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "game/eEditor.h"
#include "game/level.h"
#include "game/player.h"
#include "input/action.h"
#include "input/key.h"
#include "input/mouse.h"
#include "util/digest.h"

// One run of play: a 200x8-cell level scrolling from right to left, obstacles
// arriving at the right edge ever faster and crumbling once worn out, the
// player, and the editor that F1 switches to.
class Game {
 public:
  // Needs ResourceManager::resMan.
  Game(int width, int height);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  int get_width();
  int get_height();
  Player* get_ply();

  // Adds an obstacle in the cell of level position (x, y) unless the cell is
  // taken, and tracks it while there is room: a position outside the level
  // still uses up a (null) tracking entry. NaN and positions beyond the
  // range of int count as outside the level.
  void add_obst(double x, double y);
  // Removes the obstacle in the cell of (x, y), if any, tracked or not; NaN
  // and positions beyond the range of int name no cell and remove nothing.
  void rem_obst(double x, double y);
  // One tick: F1 toggles the editor; while editing, only the editor runs.
  void run(long ticks, ActionManager& actions, Keyboard& keyboard, Mouse& mouse);
  // Draws onto the current target.
  void display(long ticks);

  // Camera: level x is drawn at screen x + trunc(scroll), level y at
  // screen y + trunc(top).
  double get_scroll();
  double get_top();
  bool is_edit_mode();
  int get_spawn_delay();
  // Tracking entries in use (null ones included); never decreases.
  int get_obst_count();
  // Tracking entry i, below get_obst_count(); null once removed.
  Obstacle* get_obst(int i);
  Level* get_level();
  eEditor* get_editor();

  // The camera, the spawning, the editor and the tracking list.
  void digest(Digest& d) const;
  // The level's obstacles, then which of them are tracked (and drawn).
  void digest_obstacles(Digest& d) const;
  void digest_player(Digest& d) const { ply.digest(d); }

 private:
  // Every tracked obstacle in list order: the one place that draws them, so
  // the one place to batch them.
  void draw_obstacles(int dx, int dy);

  int width;
  int height;
  Player ply;
  Level level;
  double scroll;
  double top;
  int spawn_count;
  int spawn_delay;
  Obstacle** obsts;
  int obst_count;
  int obst_cap;
  bool edit_mode;
  eEditor* editor;
  ALLEGRO_FONT* font;
};
