#include "input/key.h"

namespace {

struct DefaultKeys {
  int code1;
  int code2;
};

// Indexed by KEY_TYPE.
const DefaultKeys default_keys[KEY_COUNT] = {
    {ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_ESCAPE},   // KEY_QUIT
    {ALLEGRO_KEY_ENTER, ALLEGRO_KEY_PAD_5},     // KEY_START
    {ALLEGRO_KEY_TAB, ALLEGRO_KEY_BACKSPACE},   // KEY_SELECT
    {ALLEGRO_KEY_S, ALLEGRO_KEY_I},             // KEY_A
    {ALLEGRO_KEY_Z, ALLEGRO_KEY_J},             // KEY_B
    {ALLEGRO_KEY_X, ALLEGRO_KEY_K},             // KEY_C
    {ALLEGRO_KEY_C, ALLEGRO_KEY_L},             // KEY_D
    {ALLEGRO_KEY_A, ALLEGRO_KEY_U},             // KEY_LT
    {ALLEGRO_KEY_D, ALLEGRO_KEY_O},             // KEY_RT
    {ALLEGRO_KEY_UP, ALLEGRO_KEY_PAD_8},        // KEY_UP
    {ALLEGRO_KEY_DOWN, ALLEGRO_KEY_PAD_2},      // KEY_DOWN
    {ALLEGRO_KEY_LEFT, ALLEGRO_KEY_PAD_4},      // KEY_LEFT
    {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_PAD_6},     // KEY_RIGHT
};

}  // namespace

Keyboard::Keyboard() : anycode(ALLEGRO_KEY_SPACE) {
  for (int i = 0; i < KEY_COUNT; i++) {
    key1[i].type = i;
    key1[i].keycode = default_keys[i].code1;
    key2[i].type = i;
    key2[i].keycode = default_keys[i].code2;
  }
}

void Keyboard::on_event(ALLEGRO_EVENT* ev) {
  bool down;
  if (ev->type == ALLEGRO_EVENT_KEY_DOWN) {
    down = true;
  } else if (ev->type == ALLEGRO_EVENT_KEY_UP) {
    down = false;
  } else {
    // KEY_CHAR repeats would otherwise read as fresh presses.
    return;
  }
  int code = ev->keyboard.keycode;
  any.update(down);
  if (down) anycode = code;
  // A key bound to several slots, or to both keys of one slot, drives them all.
  for (int i = 0; i < KEY_COUNT; i++) {
    if (key1[i].keycode == code) key1[i].control.update(down);
    if (key2[i].keycode == code) key2[i].control.update(down);
  }
}

void Keyboard::on_timer() {
  any.sync();
  for (int i = 0; i < KEY_COUNT; i++) {
    key1[i].control.sync();
    key2[i].control.sync();
  }
}

void Keyboard::on_blur() {
  any.update(false);
  for (int i = 0; i < KEY_COUNT; i++) {
    key1[i].control.update(false);
    key2[i].control.update(false);
  }
}

void Keyboard::set_key(KEY_TYPE t, int code1, int code2) {
  key1[t].keycode = code1;
  key2[t].keycode = code2;
}

Control* Keyboard::get_key1(KEY_TYPE t) { return &key1[t].control; }

Control* Keyboard::get_key2(KEY_TYPE t) { return &key2[t].control; }

int Keyboard::get_keycode1(KEY_TYPE t) { return key1[t].keycode; }

int Keyboard::get_keycode2(KEY_TYPE t) { return key2[t].keycode; }

const char* Keyboard::get_keyname1(KEY_TYPE t) { return al_keycode_to_name(key1[t].keycode); }

const char* Keyboard::get_keyname2(KEY_TYPE t) { return al_keycode_to_name(key2[t].keycode); }

Control* Keyboard::get_any() { return &any; }

int Keyboard::get_anycode() { return anycode; }

int Keyboard::conflict(int code) {
  // The last pair found wins: the second-highest slot using the code. 0 doubles
  // as "no duplicate", so a code shared only with the quit slot reads as 0.
  int result = 0;
  for (int i = 0; i < KEY_COUNT; i++) {
    if (key1[i].keycode != code && key2[i].keycode != code) continue;
    for (int j = 0; j < KEY_COUNT; j++) {
      if (j == i) continue;
      if (key1[j].keycode == code || key2[j].keycode == code) result = key2[j].type;
    }
  }
  return result;
}

void Keyboard::digest_bindings(Digest& d) const {
  for (int i = 0; i < KEY_COUNT; i++) {
    d.add(key1[i].keycode);
    d.add(key2[i].keycode);
  }
}

void Keyboard::digest_input(Digest& d) const {
  for (int i = 0; i < KEY_COUNT; i++) {
    key1[i].control.digest(d);
    key2[i].control.digest(d);
  }
  any.digest(d);
  d.add(anycode);
}
