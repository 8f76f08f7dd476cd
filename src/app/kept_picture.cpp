/*
 * Skips or clips drawing by comparing what the picture last held with what is wanted now; both
 * methods store their outcome in kind for the next frame.
 */
#include "app/kept_picture.h"

#include <allegro5/allegro.h>

#include <algorithm>

#include "gui/interactive.h"
#include "gui/particles.h"
#include "menus/menu.h"
#include "util/digest.h"

bool KeptPicture::keeps_frozen_game(bool dialog_open) {
  // Worked out before kind is overwritten: the first frame under the dialog returns false and gets
  // drawn, the second returns true.
  const bool keep = dialog_open && kind == FROZEN_GAME && !full_redraw;
  kind = dialog_open ? FROZEN_GAME : NOTHING;
  return keep;
}

void KeptPicture::draw_menu(RootMenu* menu, long tick, int w, int h) {
  Digest look;
  look.add(Interactive::panels_made);
  look.add(w);
  look.add(h);
  int depth = 0;
  for (const Interactive* p = IPartSystem::topInteract; p; p = p->below(), depth++) p->digest_look(look);
  look.add(depth);
  // Only the topmost panel's focused widget draws the particles.
  DrawBox now;
  if (IPartSystem::topInteract) IPartSystem::topInteract->add_particle_box(now);

  if (full_redraw || kind != MENU || look.value() != menu_look) {
    menu->draw(tick);
  } else {
    // Last frame's box is joined in so that particles that moved away are erased. A box from -5 to
    // 20 across clips to x 0, width 20.
    DrawBox box = now;
    box.add(menu_box);
    const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
    const int x1 = std::min(box.x1, w), y1 = std::min(box.y1, h);
    if (!box.empty && x0 < x1 && y0 < y1) {
      int cx, cy, cw, ch;
      al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
      al_set_clipping_rectangle(x0, y0, x1 - x0, y1 - y0);
      menu->draw(tick);
      al_set_clipping_rectangle(cx, cy, cw, ch);
    }
  }
  kind = MENU;
  menu_look = look.value();
  menu_box = now;
}
