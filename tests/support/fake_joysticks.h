#pragma once
// Simulated joystick devices for tests: no joystick hardware exists on the
// machines that run them. Install with JoystickDevices::install(&fake).
#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "input/simjoys.h"

namespace testsupport {

class FakeJoysticks : public SimulatedJoysticks {
 public:
  // A pad named "Fake pad" with two axes per stick.
  ALLEGRO_JOYSTICK* plug(std::vector<std::string> sticks = {"Stick 0", "Stick 1"},
                         std::vector<std::string> buttons = default_button_names());
  // As SimulatedJoysticks, but a handle that is not simulated is a test error.
  void replug(ALLEGRO_JOYSTICK* handle);
  void unplug(ALLEGRO_JOYSTICK* handle);

  // "Button 0" to "Button 11".
  static std::vector<std::string> default_button_names();
};

}  // namespace testsupport
