#pragma once
#include <vector>

#include "input/joystick.h"
#include "input/key.h"

// Abstract actions; action a reads keyboard slot a and joystick slot a - 1.
enum ACTION_TYPE {
  ACTION_ANY = 0,
  ACTION_START,
  ACTION_SELECT,
  ACTION_A,
  ACTION_B,
  ACTION_C,
  ACTION_D,
  ACTION_LT,
  ACTION_RT,
  ACTION_UP,
  ACTION_DOWN,
  ACTION_LEFT,
  ACTION_RIGHT,
  ACTION_COUNT
};

// Answers action queries over the keyboard and every connected joystick, and
// owns the Joystick objects, keeping them in step with hot-plugged devices.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Must come before any query.
  void add_keyboard(Keyboard* kb);
  void config_joystick(int);
  int get_num_joys();
  // i must be below get_num_joys(); 0 is the newest joystick.
  Joystick* get_joy(int i);
  // Ownership passes to the manager.
  void add_joystick(Joystick* j);
  void add_known_joystick(Joystick* j);

  bool held(ACTION_TYPE a);
  bool pressed(ACTION_TYPE a);
  bool released(ACTION_TYPE a);

  // Pressed on this tick, on a key of the mapped slot or any connected joystick.
  bool ANY();
  bool START();
  bool SELECT();
  bool A();
  bool B();
  bool C();
  bool D();
  bool LT();
  bool RT();
  bool UP();
  bool DOWN();
  bool LEFT();
  bool RIGHT();
  // A key of the quit slot was pressed on this tick; joysticks are not asked.
  bool quit();

  // Brings joys/known up to date with the devices; a re-connected device gets
  // its old Joystick back.
  void manage_joysticks();

  // The keyboard's keys and every joystick's bindings, connected ones first,
  // then the remembered ones, each in list order.
  void digest_bindings(Digest& d) const;
  // The input records of the keyboard and the connected joysticks.
  void digest_input(Digest& d) const;

 private:
  // One published state (pressed, released or down) of action a, over the
  // keyboard and every connected joystick.
  bool query(ACTION_TYPE a, bool (Control::*state)());

  Keyboard* keyboard;
  int key_map[ACTION_COUNT];
  int joy_map[ACTION_COUNT];
  int max_known;
  std::vector<Joystick*> known;
  std::vector<Joystick*> joys;
};
