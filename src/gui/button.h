#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <initializer_list>
#include "gui/drawbox.h"
#include "util/digest.h"

class ActionManager;
class Interactive;
class IPartSystem;
class Keyboard;

// Base of every widget on a panel and, by itself, the menus' push button.
// Widgets are owned by their panel and destroyed through IButton pointers.
class IButton {
 public:
  IButton(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, const char* label, int id);
  virtual ~IButton() = default;
  IButton(const IButton&) = delete;
  IButton& operator=(const IButton&) = delete;

  // One tick of input; the panel calls it for its focused widget when its
  // input lock allows. Returns the number to report to the menu, 0 for none.
  virtual int use(ActionManager& am, Keyboard& kb);
  // The particle step; the panel calls it every tick for its focused widget.
  virtual void update();
  // Draws the widget at the panel origin (ox, oy); the last argument is unused.
  virtual void draw(int ox, int oy, ALLEGRO_FONT* font, int);
  // Place, flags and id; widgets with values add them.
  virtual void digest(Digest& d) const;
  // Everything draw reads but the particles: two equal looks draw the same
  // pixels, apart from the particles' glow or dots.
  virtual void digest_look(Digest& d) const { digest(d); }
  // Adds to box where draw puts the particles at the panel origin (ox, oy):
  // nothing unless this widget owns them.
  virtual void add_particle_box(int ox, int oy, DrawBox& box);

  int get_x();
  int get_y();
  int get_w();
  int get_h();
  void set_x(int x);
  void set_y(int y);
  // The text is not copied: it must outlive the widget.
  void set_label(const char* label);
  const char* get_label();
  int get_id();
  bool is_focused();
  bool is_disabled();
  // Cannot be undone. A push button only greys its label and still activates.
  void disable();
  void focus();
  void blur();
  // Moves only the flags; the panel's focused widget stays as it is.
  void pass_focus(IButton* other);
  // Neighbours receiving the focus for up, left, right and down; null for none.
  void setup_adj(IButton* up, IButton* left, IButton* right, IButton* down);

  // The point at fraction f (0 to 1) of b's outline, relative to b's top-left
  // corner: a rounded rectangle with corner radius 16, walked clockwise on
  // screen from the left end of the top edge. Meant for w and h of at least 32.
  static void ol_to_coords(IButton* b, double f, double& ox, double& oy);

 protected:
  // Focused widget of the topmost panel: the one that owns the particles.
  bool owns_particles();
  // Gives the focus to n through the panel; n must not be null.
  void move_focus(IButton* n);
  struct Direction {
    bool pressed;
    IButton* neighbour;
  };
  // Moves the focus for the first pressed direction of the list; a pressed
  // direction without a neighbour ends the search without a move. True when
  // some direction was pressed.
  bool follow_first(std::initializer_list<Direction> directions);
  // What a binding field does with the menu keys while it is not capturing:
  // the quit key does nothing, a direction (up, down, left, right, the first
  // pressed) moves the focus, select does nothing. True when one of them took
  // the tick.
  bool field_navigation(ActionManager& am);
  // The standing ring: particle i is pulled to the fraction i/n of the
  // outline, shifted right by shift pixels.
  void pull_standing_ring(int shift);

  int x;
  int y;
  int w;
  int h;
  const char* label;
  bool disabled;
  int id;
  Interactive* panel;
  IPartSystem* psys;
  IButton* adj_up;
  IButton* adj_left;
  IButton* adj_right;
  IButton* adj_down;
  bool focused;
};
