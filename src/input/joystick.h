#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>

#include "input/control.h"

// Joystick binding slots: each is a button or one direction of a stick axis.
enum JOY_TYPE {
  JOY_START = 0,
  JOY_SELECT,
  JOY_A,
  JOY_B,
  JOY_C,
  JOY_D,
  JOY_LT,
  JOY_RT,
  JOY_UP,
  JOY_DOWN,
  JOY_LEFT,
  JOY_RIGHT,
  JOY_COUNT
};

struct JoyBinding {
  int type;
  int axis;
  int num;
  bool is_axis;
  bool positive;
  Control control;
};

// The few device queries the joystick code makes. The default instance asks
// Allegro; tests install their own to plug and unplug simulated devices.
class JoystickDevices {
 public:
  virtual ~JoystickDevices() = default;
  virtual void reconfigure();
  virtual int count();
  virtual ALLEGRO_JOYSTICK* get(int index);
  virtual bool active(ALLEGRO_JOYSTICK* joy);
  virtual const char* stick_name(ALLEGRO_JOYSTICK* joy, int stick);
  virtual const char* button_name(ALLEGRO_JOYSTICK* joy, int button);
  // What a recording keeps of a device, so a replay can simulate it.
  virtual const char* name(ALLEGRO_JOYSTICK* joy);
  virtual int num_sticks(ALLEGRO_JOYSTICK* joy);
  virtual int num_axes(ALLEGRO_JOYSTICK* joy, int stick);
  virtual int num_buttons(ALLEGRO_JOYSTICK* joy);

  // The devices in use; never null.
  static JoystickDevices& current();
  // Replaces the devices in use; null restores Allegro's.
  static void install(JoystickDevices* devices);
};

// An input of device joy as the binding menus show it: the device's name for
// the button, or for the stick followed by the direction ("Stick 0 left");
// "(none)" when there is no device or it has no such input.
std::string joy_input_name(ALLEGRO_JOYSTICK* joy, bool is_axis, int num, int axis, bool positive);

// One joystick device: twelve bindings turned into Controls, an any-input
// Control with a description of the last input, and the hot-plug message.
class Joystick {
 public:
  explicit Joystick(ALLEGRO_JOYSTICK* joy);
  ALLEGRO_JOYSTICK* get_identity();
  void on_event(ALLEGRO_EVENT* ev);
  void on_timer();
  void on_blur();
  void set_joy(JOY_TYPE t, int button);
  void set_axis(JOY_TYPE t, int stick, int axis, bool positive);
  Control* get_btn(JOY_TYPE t);
  int get_bntnum(JOY_TYPE t, int& num, int& axis, bool& is_axis, bool& positive);
  Control* get_any();
  void get_anynum(int& num, int& axis, bool& is_axis, bool& positive);
  const char* get_btnname(JOY_TYPE t);
  // The second-lowest slot bound to this input, or -1 when fewer than two are.
  int conflict(bool is_axis, int num, int axis, bool positive);
  // The twelve bindings.
  void digest_bindings(Digest& d) const;
  // The bindings' Controls and the any-input Control with its description.
  void digest_input(Digest& d) const;

  // Shows text (a string literal; the pointer is kept) for msg_delay ticks.
  static void start_msg(const char* text);
  // One tick of the message's time: counts it down, except on the first tick
  // after start_msg, so a message shows on the frames of msg_delay ticks.
  static void count_msg();
  // Draws the message in the caller's target and transform, and changes
  // nothing: frames drawn or skipped leave the countdown as it is.
  static void display_msg(ALLEGRO_FONT* font);

  static const char* msg_text;
  static int msg_delay;
  static int msg_count;
  // Set by start_msg until the next count_msg.
  static bool msg_fresh;

 private:
  ALLEGRO_JOYSTICK* identity;
  JoyBinding binds[JOY_COUNT];
  Control any;
  int any_num;
  int any_axis;
  bool any_is_axis;
  bool any_positive;
};
