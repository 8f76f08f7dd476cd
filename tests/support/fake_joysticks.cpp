/*
 * Plugs in simulated pads described by stick and button names, and turns a false result from the
 * base class into an exception, so that a wrong handle cannot go unnoticed.
 */
#include "support/fake_joysticks.h"

#include <stdexcept>

namespace testsupport {

std::vector<std::string> FakeJoysticks::default_button_names() {
  std::vector<std::string> names;
  for (int i = 0; i < 12; i++) names.push_back("Button " + std::to_string(i));
  return names;
}

ALLEGRO_JOYSTICK* FakeJoysticks::plug(std::vector<std::string> sticks, std::vector<std::string> buttons) {
  std::vector<Stick> described;
  for (std::string& s : sticks) described.push_back({std::move(s), 2});
  return SimulatedJoysticks::plug("Fake pad", std::move(described), std::move(buttons));
}

void FakeJoysticks::replug(ALLEGRO_JOYSTICK* handle) {
  // The base class is named because this method hides the one it calls.
  if (!SimulatedJoysticks::replug(handle)) throw std::invalid_argument("replug: not a simulated joystick");
}

void FakeJoysticks::unplug(ALLEGRO_JOYSTICK* handle) {
  if (!SimulatedJoysticks::unplug(handle)) throw std::invalid_argument("unplug: not a simulated joystick");
}

}  // namespace testsupport
