#include "menus/menu.h"

#include "app/application.h"
#include "media/resources.h"
#include "menus/DialogMenu.h"
#include "util/configure.h"

namespace {
const char* const font_path = "fnt/DAYROM__.ttf";
const int font_size = 14;
const char* const tile_path = "gfx/menu/web.bmp";
}  // namespace

Application* RootMenu::app = nullptr;

RootMenu::RootMenu(IPartSystem* system, int x, int y, int w, int h, const char* title)
    : system(system), font(nullptr), bg(nullptr), panel(system, x, y, w, h, title) {
  ResourceManager::resMan->add_resource(font_path, FILE_FNT, true, font_size);
  font = ResourceManager::resMan->get_fnt(font_path, font_size);
  ResourceManager::resMan->add_resource(tile_path, FILE_BMP, true, 0);
  bg = ResourceManager::resMan->get_bmp(tile_path);
}

RootMenu::~RootMenu() = default;

void RootMenu::update(ActionManager& am, Keyboard& kb) { panel.update(am, kb); }

void RootMenu::draw(long tick) { panel.draw(static_cast<int>(tick)); }

void draw_mirrored_tiles(ALLEGRO_BITMAP* tile, int screen_w, int screen_h) {
  const int w = al_get_bitmap_width(tile);
  const int h = al_get_bitmap_height(tile);
  // Each 2x2 block mirrors the tile so that neighbouring tiles meet at equal
  // edges; the last row and column may run past the screen.
  for (int y = 0; y < screen_h; y += 2 * h) {
    for (int x = 0; x < screen_w; x += 2 * w) {
      al_draw_bitmap(tile, x, y, 0);
      al_draw_bitmap(tile, x + w, y, ALLEGRO_FLIP_HORIZONTAL);
      al_draw_bitmap(tile, x, y + h, ALLEGRO_FLIP_VERTICAL);
      al_draw_bitmap(tile, x + w, y + h, ALLEGRO_FLIP_HORIZONTAL | ALLEGRO_FLIP_VERTICAL);
    }
  }
}

void RootMenu::draw_background() {
  // The tile has see-through parts, and nothing else clears the picture
  // between menu frames: without a clean start the previous menu, and every
  // earlier frame of this one's translucent buttons and glow, would pile up
  // behind the web.
  al_clear_to_color(al_map_rgb(0, 0, 0));
  // All tiles come from one picture: held, they go out as one batch.
  al_hold_bitmap_drawing(true);
  draw_mirrored_tiles(bg, app->settings->get_screen_w(), app->settings->get_screen_h());
  al_hold_bitmap_drawing(false);
}

int RootMenu::run_nested_dialog(DialogMenu*& dialog, bool& dialog_open, int& dialog_kind, ActionManager& am,
                                Keyboard& kb) {
  dialog->update(am, kb);
  if (!dialog->done()) return 0;
  const int choice = dialog->get_choice();
  delete dialog;
  dialog = nullptr;
  dialog_kind = 0;
  dialog_open = false;
  return choice;
}

void RootMenu::centre_on_focus(IButton* back) {
  IButton* f = panel.get_used_but();
  // Halved as a double and truncated toward zero.
  panel.set_y(static_cast<int>((panel.get_h() - f->get_h()) * 0.5) - f->get_y());
  back->set_x(panel.get_x() + 20);
  back->set_y(static_cast<int>((panel.get_h() - back->get_h()) * 0.5) - panel.get_y());
}
