#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <vector>

#include "gui/button.h"
#include "util/digest.h"

class ActionManager;
class IGetJoy;
class IGetKey;
class IGetVal;
class IPartSystem;
class Keyboard;

// A panel: owns a list of widgets, gives one of them the focus, hands each
// tick's input to that one alone and draws them all. Panels form a stack
// through IPartSystem::topInteract: the newest living panel is topmost.
// Widgets are declared in gui/button.h (IButton), gui/getval.h (IGetVal) and
// gui/getfields.h (IGetKey, IGetJoy).
class Interactive {
 public:
  // Becomes the topmost panel. Needs ResourceManager::resMan for the font.
  Interactive(IPartSystem* ps, int x, int y, int w, int h, const char* title);
  // Makes the panel below topmost again and destroys the widgets.
  ~Interactive();
  Interactive(const Interactive&) = delete;
  Interactive& operator=(const Interactive&) = delete;

  int get_x();
  int get_y();
  int get_w();
  int get_h();
  void set_x(int x);
  void set_y(int y);
  void set_w(int w);
  void set_h(int h);
  const char* get_title();

  // Each add operation creates the widget (texts are kept, not copied),
  // appends it, gives it the focus and returns it; the panel owns it.
  IButton* add_button(IPartSystem* ps, int x, int y, int w, int h, const char* label, int id);
  IGetKey* add_getkey(IPartSystem* ps, int x, int y, int w, int h, int key1, int key2, const char* name,
                      int id);
  IGetJoy* add_getjoy(IPartSystem* ps, int x, int y, int w, int h, int num, int axis, bool positive,
                      bool is_axis, int joy_index, const char* label, int id);
  IGetVal* add_getval(IPartSystem* ps, int x, int y, int w, int h, int value, int min, int max, int id);

  // Null means no neighbour in that direction.
  void set_adjacent_buttons(IButton* b, IButton* up, IButton* left, IButton* right, IButton* down);
  // Moves the focus to b; null changes nothing.
  void set_used_but(IButton* b);
  IButton* get_used_but();
  // Has no effect: the starting focus is chosen with set_used_but.
  void set_initial_button(IButton* b);

  // One tick: the focused widget's particle step, then its input unless the
  // input lock holds. Returns the number the widget reported, 0 for none.
  int update(ActionManager& am, Keyboard& kb);
  // Draws the widgets in the order they were added; v is handed on unread.
  void draw(int v);

  // The panel's place and input lock, and every widget in order.
  void digest(Digest& d) const;
  // Everything the panel's drawing reads but the particles: the place, the
  // title and every widget's look. Unlike digest, the input lock is left out.
  void digest_look(Digest& d) const;
  // Adds to box where the widget that owns the particles draws them; nothing
  // when no widget of this panel owns them.
  void add_particle_box(DrawBox& box) const;
  // Panels made so far in this process: a new panel, even with the same
  // look at the same address, changes it.
  static unsigned long panels_made;
  // Which widget has the focus: its place in the list and its id (-1, 0 for none).
  void digest_focus(Digest& d) const;
  // The panel below this one, or null for the bottom one.
  const Interactive* below() const { return prev_top; }

 private:
  template <class W>
  W* adopt(W* widget);

  Interactive* prev_top;
  // Kept as the panel's particle system; nothing reads it yet.
  [[maybe_unused]] IPartSystem* psys;
  int x;
  int y;
  int w;
  int h;
  const char* title;
  ALLEGRO_FONT* font;
  int hold_count;
  int hold_delay;
  IButton* used_but;
  std::vector<IButton*> buttons;
};
