#pragma once
#include <allegro5/allegro.h>

#include "input/control.h"

// Keyboard binding slots, two keys each.
enum KEY_TYPE {
  KEY_QUIT = 0,
  KEY_START,
  KEY_SELECT,
  KEY_A,
  KEY_B,
  KEY_C,
  KEY_D,
  KEY_LT,
  KEY_RT,
  KEY_UP,
  KEY_DOWN,
  KEY_LEFT,
  KEY_RIGHT,
  KEY_COUNT
};

struct KeyBinding {
  int type;
  int keycode;
  Control control;
};

// Turns keyboard events into per-slot Controls, plus an any-key Control and
// the code of the latest key pressed.
class Keyboard {
 public:
  Keyboard();
  void on_event(ALLEGRO_EVENT* ev);
  void on_timer();
  void on_blur();
  // Rebinds both keys of a slot; the Controls are left as they are.
  void set_key(KEY_TYPE t, int code1, int code2);
  Control* get_key1(KEY_TYPE t);
  Control* get_key2(KEY_TYPE t);
  int get_keycode1(KEY_TYPE t);
  int get_keycode2(KEY_TYPE t);
  const char* get_keyname1(KEY_TYPE t);
  const char* get_keyname2(KEY_TYPE t);
  Control* get_any();
  int get_anycode();
  // With two or more slots using code, the second-highest of them; otherwise 0.
  // A code shared only with KEY_QUIT (slot 0) therefore also gives 0.
  int conflict(int code);
  // The two keys of every slot.
  void digest_bindings(Digest& d) const;
  // Every slot's Controls, the any-key Control and the latest code.
  void digest_input(Digest& d) const;

 private:
  KeyBinding key1[KEY_COUNT];
  KeyBinding key2[KEY_COUNT];
  Control any;
  int anycode;
};
