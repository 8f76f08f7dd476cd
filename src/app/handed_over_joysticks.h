#pragma once
// The pads of a game that a viewer has handed to the person watching: the
// recording's simulated pads are gone, as if pulled out, and the player's own
// are there. The game's pad records still hold simulated handles, which must
// never reach Allegro: they are answered from the simulated set.
#include "input/simjoys.h"

class HandedOverJoysticks : public JoystickDevices {
 public:
  explicit HandedOverJoysticks(SimulatedJoysticks& recorded) : recorded(recorded) {}

  void reconfigure() override;
  int count() override;
  ALLEGRO_JOYSTICK* get(int index) override;
  bool active(ALLEGRO_JOYSTICK* joy) override;
  const char* stick_name(ALLEGRO_JOYSTICK* joy, int stick) override;
  const char* button_name(ALLEGRO_JOYSTICK* joy, int button) override;
  const char* name(ALLEGRO_JOYSTICK* joy) override;
  int num_sticks(ALLEGRO_JOYSTICK* joy) override;
  int num_axes(ALLEGRO_JOYSTICK* joy, int stick) override;
  int num_buttons(ALLEGRO_JOYSTICK* joy) override;

 private:
  // Who answers for joy.
  JoystickDevices& owner(ALLEGRO_JOYSTICK* joy) { return recorded.owns(joy) ? recorded : allegro; }

  SimulatedJoysticks& recorded;
  JoystickDevices allegro;
};
