/*
 * Creates a panel's widgets, moves the focus among them and passes input to the focused one. The
 * add operations go through adopt, so the widget added last has the focus until set_used_but picks
 * another. update steps and feeds that widget alone, behind an input lock counted in hold_count,
 * while draw and the digests walk the list in the order of adding. The constructor and destructor
 * link and unlink the panel on the stack at IPartSystem::topInteract.
 */
#include "gui/interactive.h"

#include "gui/getfields.h"
#include "gui/getval.h"
#include "gui/particles.h"
#include "input/action.h"
#include "media/resources.h"

unsigned long Interactive::panels_made = 0;

Interactive::Interactive(IPartSystem* ps, int x, int y, int w, int h, const char* title)
    : prev_top(IPartSystem::topInteract),
      psys(ps),
      x(x),
      y(y),
      w(w),
      h(h),
      title(title),
      font(nullptr),
      hold_count(0),
      hold_delay(20),
      used_but(nullptr) {
  // prev_top was read from topInteract in the initializer list, so the panel below is already
  // saved when this overwrites it.
  IPartSystem::topInteract = this;
  ++panels_made;
  // The font is registered first, then fetched under the same path and size.
  ResourceManager::resMan->add_resource(kGameFontPath, FILE_FNT, true, kGameFontSize);
  font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
}

// Panels must be destroyed newest first: putting prev_top back while a newer panel lives would
// take that one off the top.
Interactive::~Interactive() {
  IPartSystem::topInteract = prev_top;
  for (IButton* b : buttons) delete b;
}

int Interactive::get_x() { return x; }
int Interactive::get_y() { return y; }
int Interactive::get_w() { return w; }
int Interactive::get_h() { return h; }
void Interactive::set_x(int nx) { x = nx; }
void Interactive::set_y(int ny) { y = ny; }
void Interactive::set_w(int nw) { w = nw; }
void Interactive::set_h(int nh) { h = nh; }
const char* Interactive::get_title() { return title; }

template <class W>
W* Interactive::adopt(W* widget) {
  buttons.push_back(widget);
  set_used_but(widget);
  return widget;
}

IButton* Interactive::add_button(IPartSystem* ps, int bx, int by, int bw, int bh, const char* label, int id) {
  return adopt(new IButton(this, ps, bx, by, bw, bh, label, id));
}

IGetKey* Interactive::add_getkey(IPartSystem* ps, int bx, int by, int bw, int bh, int key1, int key2,
                                 const char* name, int id) {
  return adopt(new IGetKey(this, ps, bx, by, bw, bh, key1, key2, name, id));
}

IGetJoy* Interactive::add_getjoy(IPartSystem* ps, int bx, int by, int bw, int bh, int num, int axis,
                                 bool positive, bool is_axis, int joy_index, const char* label, int id) {
  return adopt(new IGetJoy(this, ps, bx, by, bw, bh, num, axis, positive, is_axis, joy_index, label, id));
}

IGetVal* Interactive::add_getval(IPartSystem* ps, int bx, int by, int bw, int bh, int value, int min, int max,
                                 int id) {
  return adopt(new IGetVal(this, ps, bx, by, bw, bh, value, min, max, id));
}

void Interactive::set_adjacent_buttons(IButton* b, IButton* up, IButton* left, IButton* right, IButton* down) {
  b->setup_adj(up, left, right, down);
}

void Interactive::set_used_but(IButton* b) {
  if (!b) return;
  // The very first widget keeps the focus flag it was built with.
  if (used_but) {
    // Blur comes before focus, so choosing the widget already in use ends with focus() and not
    // with blur().
    used_but->blur();
    b->focus();
  }
  used_but = b;
}

IButton* Interactive::get_used_but() { return used_but; }

void Interactive::set_initial_button(IButton*) {}

int Interactive::update(ActionManager& am, Keyboard& kb) {
  // Runs ahead of the lock, so the widget's own step also happens on ticks that return early.
  if (used_but) used_but->update();
  // A release lifts the lock at once; otherwise an input that was held while
  // the widget last ran keeps it away for hold_delay + 1 ticks, so a held
  // input repeats every hold_delay + 2 ticks and a new panel ignores inputs
  // still down from the screen before.
  if (am.released(ACTION_ANY)) {
    hold_count = hold_delay + 1;
  } else if (hold_count <= hold_delay) {
    ++hold_count;
    return 0;
  }
  const int result = used_but ? used_but->use(am, kb) : 0;
  // Checked after use, so a tick that handles an input restarts the lock from 0 if anything is
  // still down.
  if (am.held(ACTION_ANY)) hold_count = 0;
  return result;
}

void Interactive::draw(int v) {
  for (IButton* b : buttons) b->draw(x, y, font, v);
}

void Interactive::digest(Digest& d) const {
  d.add(x);
  d.add(y);
  d.add(w);
  d.add(h);
  d.add(title);
  d.add(hold_count);
  d.add(hold_delay);
  // The count goes in ahead of the widgets, so the digest also tells how many follow.
  d.add(static_cast<int>(buttons.size()));
  for (const IButton* b : buttons) b->digest(d);
}

void Interactive::digest_look(Digest& d) const {
  d.add(x);
  d.add(y);
  d.add(w);
  d.add(h);
  d.add(title);
  d.add(static_cast<int>(buttons.size()));
  for (const IButton* b : buttons) b->digest_look(d);
}

void Interactive::add_particle_box(DrawBox& box) const {
  for (IButton* b : buttons) b->add_particle_box(x, y, box);
}

void Interactive::digest_focus(Digest& d) const {
  // Stays -1 if used_but is null or not in this panel's list; focus on the third widget gives 2.
  int index = -1;
  for (std::size_t i = 0; i < buttons.size(); i++)
    if (buttons[i] == used_but) index = static_cast<int>(i);
  d.add(index);
  d.add(used_but ? used_but->get_id() : 0);
}
