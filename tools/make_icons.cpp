// Draws the game's application icons from its own art: the menu's web tile,
// mirrored 2x2 as the menus lay it, behind a letter W in the game's font on a
// button-coloured plate. Drawn in memory, so no display is needed, and the
// same input gives the same pixels.
//   make_icons DATADIR OUTDIR SIZE...
// writes OUTDIR/SIZExSIZE/apps/wipgame.png for each SIZE.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int fail(const std::string& what) {
  std::fprintf(stderr, "make_icons: %s\n", what.c_str());
  return 1;
}

// One icon of size x size pixels.
bool draw_icon(ALLEGRO_BITMAP* tile, const std::string& font_file, int size, const std::string& file) {
  ALLEGRO_BITMAP* icon = al_create_bitmap(size, size);
  ALLEGRO_FONT* font = al_load_ttf_font(font_file.c_str(), -size * 5 / 8, ALLEGRO_TTF_NO_KERNING);
  if (!icon || !font) {
    if (icon) al_destroy_bitmap(icon);
    if (font) al_destroy_font(font);
    return false;
  }
  al_set_target_bitmap(icon);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));

  // A rounded black plate, the web over it, a frame, and the letter on a
  // plate of the menu buttons' dark red.
  const float r = size / 8.0f, edge = size / 32.0f;
  al_draw_filled_rounded_rectangle(0, 0, size, size, r, r, al_map_rgb(0, 0, 0));
  const int tw = al_get_bitmap_width(tile), th = al_get_bitmap_height(tile);
  const float half = size / 2.0f;
  const int flips[4] = {0, ALLEGRO_FLIP_HORIZONTAL, ALLEGRO_FLIP_VERTICAL,
                        ALLEGRO_FLIP_HORIZONTAL | ALLEGRO_FLIP_VERTICAL};
  for (int i = 0; i < 4; i++)
    al_draw_scaled_bitmap(tile, 0, 0, tw, th, (i % 2) * half, (i / 2) * half, half, half, flips[i]);
  // The web runs to the square's corners: cut them round again.
  for (int corner = 0; corner < 4; corner++) {
    const float cx = corner % 2 ? size - r : r, cy = corner / 2 ? size - r : r;
    const float x0 = corner % 2 ? size - r : 0, y0 = corner / 2 ? size - r : 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + r); y++)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + r); x++) {
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        const bool outside = (corner % 2 ? dx > 0 : dx < 0) && (corner / 2 ? dy > 0 : dy < 0) &&
                             dx * dx + dy * dy > r * r;
        if (outside) al_put_pixel(x, y, al_map_rgba(0, 0, 0, 0));
      }
  }
  al_draw_rounded_rectangle(edge / 2, edge / 2, size - edge / 2, size - edge / 2, r, r,
                            al_map_rgb(0, 255, 255), edge);
  const float m = size * 0.2f;
  al_draw_filled_rounded_rectangle(m, m, size - m, size - m, r / 2, r / 2, al_map_rgba(96, 0, 24, 230));
  al_draw_rounded_rectangle(m, m, size - m, size - m, r / 2, r / 2, al_map_rgb(0, 255, 0), edge);
  const float text_y = (size - al_get_font_line_height(font)) / 2.0f;
  al_draw_text(font, al_map_rgb(255, 255, 255), size / 2.0f, text_y, ALLEGRO_ALIGN_CENTRE, "W");

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  const bool saved = al_save_bitmap(file.c_str(), icon);
  al_destroy_font(font);
  al_destroy_bitmap(icon);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return fail("usage: make_icons DATADIR OUTDIR SIZE...");
  const std::string data = argv[1], out = argv[2];
  if (!al_init() || !al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon() ||
      !al_init_primitives_addon())
    return fail("cannot start Allegro");
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);

  const std::string tile_file = data + "/gfx/menu/web.bmp";
  ALLEGRO_BITMAP* tile = al_load_bitmap(tile_file.c_str());
  if (!tile) return fail("cannot read " + tile_file);
  // The tile's see-through colour, as the game loads it.
  al_convert_mask_to_alpha(tile, al_map_rgb(255, 0, 255));

  int status = 0;
  for (int i = 3; i < argc; i++) {
    const int size = std::atoi(argv[i]);
    const std::string file = out + "/" + argv[i] + "x" + argv[i] + "/apps/wipgame.png";
    if (size < 16 || size > 1024) {
      status = fail(std::string("bad size ") + argv[i]);
    } else if (!draw_icon(tile, data + "/fnt/DAYROM__.ttf", size, file)) {
      status = fail("cannot draw " + file);
    }
  }
  al_destroy_bitmap(tile);
  al_uninstall_system();
  return status;
}
