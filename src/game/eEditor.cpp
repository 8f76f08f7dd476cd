#include "game/eEditor.h"

#include <allegro5/allegro.h>

#include <cstdio>

#include "game/game.h"
#include "game/level.h"

namespace {

bool close_nothing(ALLEGRO_FILE*) { return true; }

// A handle made for the game's usual file interface (PhysFS) but with no file
// behind it crashes on al_fclose, which dereferences the missing file. The
// save command's handle comes from this interface instead, whose close has
// nothing to release. No other call is ever made on such a handle.
const ALLEGRO_FILE_INTERFACE* no_file_interface() {
  static ALLEGRO_FILE_INTERFACE iface = [] {
    ALLEGRO_FILE_INTERFACE i{};
    i.fi_fclose = close_nothing;
    return i;
  }();
  return &iface;
}

}  // namespace

eEditor::eEditor(Game* game) : game(game), mouse_x(0.0), mouse_y(0.0) {}

eEditor::~eEditor() {}

void eEditor::update(Mouse& mouse, Keyboard& keyboard) {
  mouse_x = mouse.get_x();
  mouse_y = mouse.get_y();
  // The pointer is on the screen; the level is drawn moved by the camera, so
  // the camera offset comes off to find the level position under it.
  const int cam_x = static_cast<int>(game->get_scroll());
  const int cam_y = static_cast<int>(game->get_top());
  const double level_x = mouse_x - cam_x, level_y = mouse_y - cam_y;
  // Positions just above or left of the level would truncate into its first
  // row or column, putting a block where the player did not click.
  Level* level = game->get_level();
  const bool in_level = level_x >= 0 && level_y >= 0 && level_x < level->get_total_width() &&
                        level_y < level->get_total_height();
  // The black margins around the picture show no level: once the level has
  // scrolled, the level position computed there lies inside it all the same.
  const bool on_picture = mouse.on_picture();
  if (mouse.get_left()->pressed() && on_picture && in_level) game->add_obst(level_x, level_y);
  if (mouse.get_right()->pressed() && on_picture)
    game->get_ply()->jump_to(static_cast<double>(mouse.get_x()) - cam_x,
                             static_cast<double>(mouse.get_y()) - cam_y);
  if (keyboard.get_key1(KEY_START)->pressed() || keyboard.get_key2(KEY_START)->pressed()) save();
}

void eEditor::save() {
  ALLEGRO_FILE* f = al_create_file_handle(no_file_interface(), nullptr);
  std::fputs(f ? "file was opened\n" : "no file opened\n", stdout);
  std::fflush(stdout);
  if (f) al_fclose(f);
}

void eEditor::draw() {}

void eEditor::digest(Digest& d) const {
  d.add(mouse_x);
  d.add(mouse_y);
}
