#include "menus/DialogMenu.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "input/action.h"

namespace {
const int answer_cancel = 1;
const int answer_ok = 2;
}  // namespace

DialogMenu::DialogMenu(IPartSystem* system, const char* text, bool two_buttons, int cx, int cy, int w)
    : RootMenu(system, cx - w / 2, cy - 90, w, 180, "?!"),
      choice(answer_cancel),
      is_done(false),
      text(text),
      line_count(1),
      but_ok(nullptr),
      but_cancel(nullptr) {
  const int x0 = panel.get_x();
  const int w0 = panel.get_w();
  // A message of several lines (split at line breaks) is as wide as its
  // widest line, and the box as tall as the lines need, around the same
  // centre.
  int tw = 0;
  line_count = 0;
  const char* line = text;
  while (true) {
    const char* end = std::strchr(line, '\n');
    const std::string one = end ? std::string(line, end) : std::string(line);
    tw = std::max(tw, al_get_text_width(font, one.c_str()));
    line_count++;
    if (!end) break;
    line = end + 1;
  }
  // The buttons sit a little below the last line (for one line, where the
  // box's usual layout puts them).
  const int buttons_y = line_count == 1 ? 135 : 40 + line_count * al_get_font_line_height(font) + 20;
  if (line_count > 1) panel.set_h(buttons_y + 35 + 15);
  panel.set_y(cy - panel.get_h() / 2);
  panel.set_x(x0 + (w0 + 20 - tw) / 2);
  panel.set_w(tw + 20);
  // Only the width is raised to the minimum: the left edge stays put.
  const int min_w = two_buttons ? 200 : 180;
  if (panel.get_w() < min_w) panel.set_w(min_w);
  const int half = panel.get_w() / 2;
  if (two_buttons) {
    but_ok = panel.add_button(system, half - 65, buttons_y, 60, 35, "OK", answer_ok);
    but_cancel = panel.add_button(system, half + 5, buttons_y, 90, 35, "Cancel", answer_cancel);
    panel.set_adjacent_buttons(but_ok, nullptr, nullptr, but_cancel, nullptr);
    panel.set_adjacent_buttons(but_cancel, nullptr, but_ok, nullptr, nullptr);
  } else {
    but_ok = panel.add_button(system, half - 80, buttons_y, 160, 35, "OK", answer_ok);
  }
  panel.set_used_but(but_ok);
}

void DialogMenu::update(ActionManager& am, Keyboard& kb) {
  const int id = panel.update(am, kb);
  if (id == answer_cancel) fun_cancel();
  if (id == answer_ok) fun_ok();
  if (am.quit()) fun_cancel();
}

void DialogMenu::draw(long tick) {
  const float x = panel.get_x(), y = panel.get_y();
  const float w = panel.get_w(), h = panel.get_h();
  al_draw_filled_rectangle(x, y, x + w, y + h, al_map_rgba(255, 255, 255, 255));
  al_draw_filled_rectangle(x, y, x + w, y + h, al_map_rgba(100, 159, 0, 100));
  al_draw_rectangle(x, y, x + w, y + h, al_map_rgba(155, 155, 55, 100), 0);
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
  al_draw_text(font, black, x + 10, y + 10, ALLEGRO_ALIGN_LEFT, panel.get_title());
  if (line_count == 1) {
    al_draw_text(font, black, x + panel.get_w() / 2, y + 40, ALLEGRO_ALIGN_CENTRE, text);
  } else {
    // A list reads best from one left edge; the box is as wide as the widest
    // line, so nothing wraps.
    al_draw_multiline_text(font, black, x + 10, y + 40, w - 20, al_get_font_line_height(font), ALLEGRO_ALIGN_LEFT,
                           text);
  }
  panel.draw(static_cast<int>(tick));
}

bool DialogMenu::done() { return is_done; }

int DialogMenu::get_choice() { return choice; }

void DialogMenu::fun_ok() {
  choice = answer_ok;
  is_done = true;
}

void DialogMenu::fun_cancel() {
  choice = answer_cancel;
  is_done = true;
}
