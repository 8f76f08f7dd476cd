#include "menus/menu.h"

#include <algorithm>

#include "app/application.h"
#include "media/resources.h"
#include "menus/DialogMenu.h"
#include "util/configure.h"

namespace {
const char* const tile_path = "gfx/menu/web.bmp";
}  // namespace

Application* RootMenu::app = nullptr;

RootMenu::RootMenu(IPartSystem* system, int x, int y, int w, int h, const char* title)
    : system(system), font(nullptr), bg(nullptr), panel(system, x, y, w, h, title) {
  ResourceManager::resMan->add_resource(kGameFontPath, FILE_FNT, true, kGameFontSize);
  font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
  ResourceManager::resMan->add_resource(tile_path, FILE_BMP, true, 0);
  bg = ResourceManager::resMan->get_bmp(tile_path);
}

RootMenu::~RootMenu() { al_destroy_bitmap(backdrop); }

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

namespace {

// The tile has see-through parts, and nothing else clears the picture
// between menu frames: without a clean start the previous menu, and every
// earlier frame of this one's translucent buttons and glow, would pile up
// behind the web.
void paint_background(ALLEGRO_BITMAP* tile, int screen_w, int screen_h) {
  al_clear_to_color(al_map_rgb(0, 0, 0));
  // All tiles come from one picture: held, they go out as one batch.
  al_hold_bitmap_drawing(true);
  draw_mirrored_tiles(tile, screen_w, screen_h);
  al_hold_bitmap_drawing(false);
}

bool is_identity(const ALLEGRO_TRANSFORM* t) {
  ALLEGRO_TRANSFORM identity;
  al_identity_transform(&identity);
  return same_transform(*t, identity);
}

}  // namespace

void RootMenu::draw_background() {
  const int w = app->settings->get_screen_w(), h = app->settings->get_screen_h();
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  if (al_get_bitmap_width(target) != w || al_get_bitmap_height(target) != h ||
      (al_get_bitmap_flags(target) & ALLEGRO_MEMORY_BITMAP) || !is_identity(al_get_current_transform())) {
    paint_background(bg, w, h);
    return;
  }
  int blender[6];
  al_get_separate_blender(&blender[0], &blender[1], &blender[2], &blender[3], &blender[4], &blender[5]);
  // A backdrop whose display has gone has become a memory bitmap.
  const bool fits = backdrop && !(al_get_bitmap_flags(backdrop) & ALLEGRO_MEMORY_BITMAP) &&
                    al_get_bitmap_width(backdrop) == w && al_get_bitmap_height(backdrop) == h &&
                    al_get_bitmap_format(backdrop) == al_get_bitmap_format(target) &&
                    std::equal(blender, blender + 6, backdrop_blender);
  if (!fits && !make_backdrop(target, blender)) {
    paint_background(bg, w, h);
    return;
  }
  // The backdrop replaces every pixel, as the black it starts from does.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  al_draw_bitmap(backdrop, 0, 0, 0);
  al_set_separate_blender(blender[0], blender[1], blender[2], blender[3], blender[4], blender[5]);
}

bool RootMenu::make_backdrop(ALLEGRO_BITMAP* target, const int (&blender)[6]) {
  al_destroy_bitmap(backdrop);
  // A video bitmap of the target's pixel format, so that painting it rounds
  // as painting the target would.
  const int format = al_get_new_bitmap_format(), flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_format(al_get_bitmap_format(target));
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
  backdrop = al_create_bitmap(al_get_bitmap_width(target), al_get_bitmap_height(target));
  al_set_new_bitmap_format(format);
  al_set_new_bitmap_flags(flags);
  if (!backdrop) return false;
  std::copy(blender, blender + 6, backdrop_blender);
  // The target's clipping and transform stay with it; the blender is the
  // caller's.
  al_set_target_bitmap(backdrop);
  paint_background(bg, al_get_bitmap_width(backdrop), al_get_bitmap_height(backdrop));
  al_set_target_bitmap(target);
  return true;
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
