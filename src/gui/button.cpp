/*
 * Implements the base widget: input, focus movement, drawing and the ring of particles around the
 * outline. A tick of input becomes either a focus move through the panel or the widget's id. Both
 * ring methods turn particle indices into outline points with ol_to_coords and hand those to the
 * particle system, but only while the widget is focused on the topmost panel. Neighbour links
 * start null, so setup_adj has to run before a direction can move the focus.
 */
#include "gui/button.h"

#include <allegro5/allegro_primitives.h>

#include <cmath>

#include "gui/glow.h"
#include "gui/interactive.h"
#include "gui/particles.h"
#include "input/action.h"
#include "util/misc.h"
#include "util/random.h"

IButton::IButton(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, const char* label, int id)
    : x(x),
      y(y),
      w(w),
      h(h),
      label(label),
      disabled(false),
      id(id),
      panel(panel),
      psys(ps),
      adj_up(nullptr),
      adj_left(nullptr),
      adj_right(nullptr),
      adj_down(nullptr),
      focused(true) {}

int IButton::get_x() { return x; }
int IButton::get_y() { return y; }
int IButton::get_w() { return w; }
int IButton::get_h() { return h; }
void IButton::set_x(int nx) { x = nx; }
void IButton::set_y(int ny) { y = ny; }
void IButton::set_label(const char* text) { label = text; }
const char* IButton::get_label() { return label; }
int IButton::get_id() { return id; }
bool IButton::is_focused() { return focused; }
bool IButton::is_disabled() { return disabled; }
void IButton::disable() { disabled = true; }
void IButton::focus() { focused = true; }
void IButton::blur() { focused = false; }

void IButton::pass_focus(IButton* other) {
  focused = false;
  other->focused = true;
}

void IButton::setup_adj(IButton* up, IButton* left, IButton* right, IButton* down) {
  adj_up = up;
  adj_left = left;
  adj_right = right;
  adj_down = down;
}

bool IButton::owns_particles() { return focused && panel == IPartSystem::topInteract; }

void IButton::move_focus(IButton* n) { panel->set_used_but(n); }

bool IButton::follow_first(std::initializer_list<Direction> directions) {
  for (const Direction& d : directions) {
    if (d.pressed) {
      if (d.neighbour) move_focus(d.neighbour);
      return true;
    }
  }
  return false;
}

bool IButton::field_navigation(ActionManager& am) {
  if (am.quit()) return true;
  if (follow_first({{am.UP(), adj_up}, {am.DOWN(), adj_down}, {am.LEFT(), adj_left}, {am.RIGHT(), adj_right}})) {
    return true;
  }
  return am.SELECT();
}

void IButton::ol_to_coords(IButton* b, double f, double& ox, double& oy) {
  const double a = b->w - 32;
  const double c = b->h - 32;
  // Arc length of a quarter circle of radius 16: 2 * pi * 16 / 4 = 8 * pi, about 25.1.
  const double q = 8 * M_PI;
  const double perimeter = a + q + c + q + a + q + c + q;
  // For a 132x64 widget a = 100 and c = 32, so the perimeter is about 364.5; f = 0.4 gives d =
  // 145.8, which passes the top edge and the first corner and ends 20.7 down the right side, at
  // (132, 36.7).
  double d = perimeter * f;

  // Each corner is a quarter circle of radius 16 about its centre, walked
  // clockwise on screen, which is decreasing angle.
  auto corner = [&](double cx, double cy, double start) {
    // As d runs from 0 to q, phi falls from start to start - 90: the top-right arc goes from 90
    // (top) to 0 (right).
    double phi = start - 90 * d / q;
    ox = cx + lengthdir_x(16, phi);
    oy = cy + lengthdir_y(16, phi);
  };

  if (d <= a) {
    ox = 16 + d;
    oy = 0;
    return;
  }
  // Subtracting each passed segment keeps d the distance into the current one.
  d -= a;
  if (d <= q) {
    corner(a + 16, 16, 90);
    return;
  }
  d -= q;
  if (d <= c) {
    ox = a + 32;
    oy = 16 + d;
    return;
  }
  d -= c;
  if (d <= q) {
    corner(a + 16, c + 16, 360);
    return;
  }
  d -= q;
  if (d <= a) {
    ox = a + 16 - d;
    oy = c + 32;
    return;
  }
  d -= a;
  if (d <= q) {
    corner(16, c + 16, 270);
    return;
  }
  d -= q;
  if (d <= c) {
    ox = 0;
    oy = c + 16 - d;
    return;
  }
  d -= c;
  if (d <= q) {
    corner(16, 16, 180);
    return;
  }
  // Rounding can leave f = 1 just past the last joint, which is the start.
  ox = 16;
  oy = 0;
}

int IButton::use(ActionManager& am, Keyboard&) {
  if (!focused) return 0;
  if (am.quit()) return 0;
  // Pressed together, up wins over left, right and down. A direction without a neighbour still
  // returns 0 here, so it cannot fall through to the activation below.
  if (follow_first({{am.UP(), adj_up}, {am.LEFT(), adj_left}, {am.RIGHT(), adj_right}, {am.DOWN(), adj_down}})) {
    return 0;
  }
  // Any held input activates: a fresh press at once, a long hold at the
  // panel's repeat rate.
  return am.held(ACTION_ANY) ? id : 0;
}

void IButton::update() {
  if (!owns_particles()) return;
  const int n = psys->get_part_count();
  // With no particles the modulo below would divide by zero.
  if (n <= 0) return;
  const int t = int(psys->get_part_time());
  // The targets move one slot per tick, so the ring turns clockwise; the
  // particles are picked at random, some several times and some not at all.
  for (int k = 0; k < n; ++k) {
    int r = game_rand() % n;
    double ox, oy;
    // With n = 8 and t = 10, particle 3 aims for slot (3 + 10) % 8 = 5, fraction 0.625; at t = 11
    // it aims for slot 6.
    ol_to_coords(this, double((r + t) % n) / n, ox, oy);
    psys->set_part(r, x + ox, y + oy, 0, 0);
  }
}

void IButton::add_particle_box(int ox, int oy, DrawBox& box) {
  if (owns_particles()) add_glow_stamps_box(psys, ox, oy, box);
}

void IButton::draw(int ox, int oy, ALLEGRO_FONT* font, int) {
  const int bx = ox + x, by = oy + y;
  const ALLEGRO_COLOR text = disabled ? al_map_rgb(180, 180, 180) : al_map_rgb(0, 0, 0);
  al_draw_filled_rectangle(bx, by, bx + w, by + h, al_map_rgba(200, 0, 55, 120));
  al_draw_rectangle(bx, by, bx + w, by + h, al_map_rgba(255, 255, 255, 100), 0);
  // Drawn over the box but before the text, so the glow does not cover the label.
  if (owns_particles()) draw_glow(psys, ox, oy);
  al_draw_text(font, text, bx + 4, by + 4, ALLEGRO_ALIGN_LEFT, label);
}

void IButton::pull_standing_ring(int shift) {
  if (!owns_particles()) return;
  const int n = psys->get_part_count();
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) {
    double ox, oy;
    // The particle time plays no part here, so particle i keeps the same target on each call and
    // the ring does not turn.
    ol_to_coords(this, double(i) / n, ox, oy);
    psys->set_part(i, x + ox + shift, y + oy, 0, 0);
  }
}

void IButton::digest(Digest& d) const {
  d.add(x);
  d.add(y);
  d.add(w);
  d.add(h);
  d.add(id);
  d.add(disabled);
  d.add(focused);
  d.add(label);
}
