/*
 * Steps a bounded number from the player's actions and draws it as a three-part bar. Each tick's
 * use() returns 0 for nothing to report, the field's id, or the submit or cancel number, which
 * stay 0 until set_submitCancel is called. The particle dots are drawn and boxed under the same
 * ownership test, so the box matches what draw() paints.
 */
#include "gui/getval.h"

#include <allegro5/allegro_primitives.h>

#include "gui/dots.h"
#include "input/action.h"

IGetVal::IGetVal(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, int value, int min, int max,
                 int id)
    : IButton(panel, ps, x, y, w, h, "", id), submit(0), cancel(0), min(min), max(max), value(value) {
  if (this->value < min) this->value = min;
  if (this->value > max) this->value = max;
}

int IGetVal::get_value() { return value; }
void IGetVal::set_value(int v) { value = v; }

void IGetVal::set_submitCancel(int s, int c) {
  submit = s;
  cancel = c;
}

int IGetVal::use(ActionManager& am, Keyboard&) {
  if (!focused) return 0;
  if (am.quit()) return 0;
  // Left and right step the value, so only up and down move the focus.
  if (follow_first({{am.UP(), adj_up}, {am.DOWN(), adj_down}})) return 0;
  if (am.LT() || am.A() || am.B() || am.LEFT()) {
    // At the limit the value stays put but the id is still returned: with min 0, a step from 0
    // gives -1, then 0.
    if (--value < min) value = min;
    return id;
  }
  if (am.RT() || am.C() || am.D() || am.RIGHT()) {
    if (++value > max) value = max;
    return id;
  }
  if (am.START()) return submit;
  if (am.SELECT()) return cancel;
  // A held action keeps reporting the id without stepping, so the id alone does not mean the value
  // changed.
  return am.held(ACTION_ANY) ? id : 0;
}

void IGetVal::update() { pull_standing_ring(0); }

void IGetVal::draw(int ox, int oy, ALLEGRO_FONT* font, int) {
  const int bx = ox + x, by = oy + y;
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
  const ALLEGRO_COLOR frame = al_map_rgba(155, 155, 55, 100);
  al_draw_filled_rectangle(bx, by, bx + w, by + h, al_map_rgba(100, 159, 255, 100));
  al_draw_rectangle(bx, by, bx + 15, by + h, frame, 0);
  al_draw_text(font, black, bx + 4, by + 4, ALLEGRO_ALIGN_LEFT, "-");
  // With w = 100 the parts span 0 to 15, 15 to 85 and 85 to 100.
  al_draw_rectangle(bx + 15, by, bx + w - 15, by + h, frame, 0);
  al_draw_textf(font, black, bx + 23, by + 4, ALLEGRO_ALIGN_LEFT, "%d", value);
  al_draw_rectangle(bx + w - 15, by, bx + w, by + h, frame, 0);
  al_draw_text(font, black, bx + w - 11, by + 4, ALLEGRO_ALIGN_LEFT, "+");
  if (owns_particles()) draw_green_dots(psys, ox, oy);
}

void IGetVal::add_particle_box(int ox, int oy, DrawBox& box) {
  if (owns_particles()) add_green_dots_box(psys, ox, oy, box);
}

void IGetVal::digest(Digest& d) const {
  IButton::digest(d);
  d.add(min);
  d.add(max);
  d.add(value);
}
