#include "input/action.h"

#include <algorithm>
#include <cstdlib>

ActionManager::ActionManager() : keyboard(nullptr), max_known(2) {
  // ACTION_ANY reads the any-controls and never looks up a slot.
  key_map[ACTION_ANY] = -1;
  joy_map[ACTION_ANY] = -1;
  for (int a = ACTION_START; a < ACTION_COUNT; a++) {
    key_map[a] = a;
    joy_map[a] = a - 1;
  }
}

ActionManager::~ActionManager() {
  for (Joystick* j : joys) delete j;
  for (Joystick* j : known) delete j;
}

void ActionManager::add_keyboard(Keyboard* kb) { keyboard = kb; }

void ActionManager::config_joystick(int) {}

int ActionManager::get_num_joys() { return static_cast<int>(joys.size()); }

Joystick* ActionManager::get_joy(int i) { return joys[i]; }

void ActionManager::add_joystick(Joystick* j) { joys.insert(joys.begin(), j); }

void ActionManager::add_known_joystick(Joystick* j) { known.insert(known.begin(), j); }

bool ActionManager::query(ACTION_TYPE a, bool (Control::*state)()) {
  if (a == ACTION_ANY) {
    if ((keyboard->get_any()->*state)()) return true;
  } else {
    KEY_TYPE k = static_cast<KEY_TYPE>(key_map[a]);
    if ((keyboard->get_key1(k)->*state)() || (keyboard->get_key2(k)->*state)()) return true;
  }
  for (Joystick* j : joys) {
    Control* c = a == ACTION_ANY ? j->get_any() : j->get_btn(static_cast<JOY_TYPE>(joy_map[a]));
    if ((c->*state)()) return true;
  }
  return false;
}

bool ActionManager::held(ACTION_TYPE a) { return query(a, &Control::down); }

bool ActionManager::pressed(ACTION_TYPE a) { return query(a, &Control::pressed); }

bool ActionManager::released(ACTION_TYPE a) { return query(a, &Control::released); }

bool ActionManager::ANY() { return pressed(ACTION_ANY); }
bool ActionManager::START() { return pressed(ACTION_START); }
bool ActionManager::SELECT() { return pressed(ACTION_SELECT); }
bool ActionManager::A() { return pressed(ACTION_A); }
bool ActionManager::B() { return pressed(ACTION_B); }
bool ActionManager::C() { return pressed(ACTION_C); }
bool ActionManager::D() { return pressed(ACTION_D); }
bool ActionManager::LT() { return pressed(ACTION_LT); }
bool ActionManager::RT() { return pressed(ACTION_RT); }
bool ActionManager::UP() { return pressed(ACTION_UP); }
bool ActionManager::DOWN() { return pressed(ACTION_DOWN); }
bool ActionManager::LEFT() { return pressed(ACTION_LEFT); }
bool ActionManager::RIGHT() { return pressed(ACTION_RIGHT); }

bool ActionManager::quit() {
  return keyboard->get_key1(KEY_QUIT)->pressed() || keyboard->get_key2(KEY_QUIT)->pressed();
}

void ActionManager::manage_joysticks() {
  JoystickDevices& devices = JoystickDevices::current();
  devices.reconfigure();

  // Unplugged devices wait in known with their bindings, newest first. A
  // vanished device sends no up events, so whatever it held is let go here;
  // otherwise it would come back with a stick or button stuck down.
  std::vector<Joystick*> connected = joys;
  for (Joystick* j : connected) {
    if (devices.active(j->get_identity())) continue;
    j->on_blur();
    add_known_joystick(j);
    joys.erase(std::find(joys.begin(), joys.end(), j));
  }
  // Allegro hands a re-connected device its old handle, which is how its old
  // Joystick is recognised.
  std::vector<Joystick*> waiting = known;
  for (Joystick* j : waiting) {
    if (!devices.active(j->get_identity())) continue;
    add_joystick(j);
    known.erase(std::find(known.begin(), known.end(), j));
  }
  while (static_cast<int>(known.size()) > max_known) {
    delete known.back();
    known.pop_back();
  }

  auto held_by_us = [this](ALLEGRO_JOYSTICK* handle) {
    auto same = [handle](Joystick* j) { return j->get_identity() == handle; };
    return std::any_of(joys.begin(), joys.end(), same) || std::any_of(known.begin(), known.end(), same);
  };
  // Every connected device without a Joystick gets one. Bounding the search
  // by the difference between devices and held joysticks alone would leave
  // new devices unused while remembered ones fill that difference (one
  // connected and two remembered: two new pads plugged at once got none).
  int total = static_cast<int>(known.size() + joys.size());
  int n = devices.count();
  for (int round = std::max(std::abs(n - total), n); round > 0; round--) {
    ALLEGRO_JOYSTICK* fresh = nullptr;
    for (int i = 0; i < n && !fresh; i++) {
      ALLEGRO_JOYSTICK* handle = devices.get(i);
      if (!held_by_us(handle)) fresh = handle;
    }
    if (!fresh) break;
    add_joystick(new Joystick(fresh));
    Joystick::start_msg("ADDED JOYSTICK");
  }
}

void ActionManager::digest_bindings(Digest& d) const {
  if (keyboard) keyboard->digest_bindings(d);
  d.add(static_cast<int>(joys.size()));
  for (const Joystick* j : joys) j->digest_bindings(d);
  d.add(static_cast<int>(known.size()));
  for (const Joystick* j : known) j->digest_bindings(d);
}

void ActionManager::digest_input(Digest& d) const {
  if (keyboard) keyboard->digest_input(d);
  for (const Joystick* j : joys) j->digest_input(d);
}
