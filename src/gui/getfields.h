#pragma once
#include <string>

#include "gui/button.h"

class Joystick;

// Shows and captures the two keys of one keyboard binding slot: a name box
// and a value box. A fresh input other than navigation enters capture mode;
// the next key pressed becomes the new binding and the field reports its id.
// A primary direction key or the quit key leaves capture mode unchanged.
class IGetKey : public IButton {
 public:
  IGetKey(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, int key1, int key2,
          const char* name, int id);

  int use(ActionManager& am, Keyboard& kb) override;
  void update() override;
  void draw(int ox, int oy, ALLEGRO_FONT* font, int) override;
  void digest(Digest& d) const override;
  void add_particle_box(int ox, int oy, DrawBox& box) override;

  int get_value1();
  int get_value2();
  void set_values(int first, int second);
  // Stored only: the key field never reports these numbers.
  void set_submitCancel(int submit, int cancel);
  // Marks each key that kb also binds to another slot, for drawing in red.
  // Nonzero when either key collides.
  int test(Keyboard& kb);
  bool is_capturing();

 private:
  int submit;
  int cancel;
  bool capturing;
  int value1;
  int value2;
  bool conflict1;
  bool conflict2;
  const char* name;
};

// Shows and captures the button or stick direction of one joystick binding
// slot. joy_index is the ActionManager's joystick for capture and the
// device number for the names shown. Without such a joystick the field
// shows "(none)" and never enters capture mode.
class IGetJoy : public IButton {
 public:
  IGetJoy(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, int num, int axis,
          bool positive, bool is_axis, int joy_index, const char* label, int id);

  int use(ActionManager& am, Keyboard& kb) override;
  void update() override;
  void draw(int ox, int oy, ALLEGRO_FONT* font, int) override;
  void digest(Digest& d) const override;
  // Also the names of the input, which come from the device.
  void digest_look(Digest& d) const override;
  void add_particle_box(int ox, int oy, DrawBox& box) override;

  void get_value(int& num, int& axis, bool& positive, bool& is_axis, int& joy_index);
  void set_values(int num, int axis, bool positive, bool is_axis, int joy_index);
  // Stored only: the joystick field never reports these numbers.
  void set_submitCancel(int submit, int cancel);
  // Marks the binding when j binds it to another slot too; returns that
  // slot, or a negative number when there is none.
  int test(Joystick* j);
  bool is_capturing();

 private:
  std::string shown_input() const;

  int submit;
  int cancel;
  int joy_index;
  bool is_axis;
  bool capturing;
  int num;
  int axis;
  bool positive;
  bool conflict;
};
