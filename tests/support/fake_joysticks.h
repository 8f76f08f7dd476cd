#pragma once
// Simulated joystick devices for tests: no joystick hardware exists on the
// machines that run them. Install with JoystickDevices::install(&fake).
#include <allegro5/allegro.h>

#include <memory>
#include <string>
#include <vector>

#include "input/joystick.h"

namespace testsupport {

class FakeJoysticks : public JoystickDevices {
 public:
  FakeJoysticks() = default;
  // Puts Allegro's devices back if this set is still installed.
  ~FakeJoysticks() override;
  FakeJoysticks(const FakeJoysticks&) = delete;
  FakeJoysticks& operator=(const FakeJoysticks&) = delete;

  // A new device with a handle of its own, never dereferenced. Like a real
  // device, it shows up only at the next reconfigure().
  ALLEGRO_JOYSTICK* plug(std::vector<std::string> sticks = {"Stick 0", "Stick 1"},
                         std::vector<std::string> buttons = default_button_names());
  // The same device back under its old handle, as Allegro reports it.
  void replug(ALLEGRO_JOYSTICK* handle);
  void unplug(ALLEGRO_JOYSTICK* handle);
  int reconfigure_count() const { return reconfigures; }

  // "Button 0" to "Button 11".
  static std::vector<std::string> default_button_names();

  void reconfigure() override;
  int count() override;
  ALLEGRO_JOYSTICK* get(int index) override;
  bool active(ALLEGRO_JOYSTICK* joy) override;
  const char* stick_name(ALLEGRO_JOYSTICK* joy, int stick) override;
  const char* button_name(ALLEGRO_JOYSTICK* joy, int button) override;

 private:
  struct Device {
    std::vector<std::string> sticks;
    std::vector<std::string> buttons;
    bool plugged_in = true;  // the physical state
    bool active = false;     // what the last reconfigure() saw
  };
  Device* find(ALLEGRO_JOYSTICK* joy);
  static ALLEGRO_JOYSTICK* handle_of(Device* d) { return reinterpret_cast<ALLEGRO_JOYSTICK*>(d); }

  // In plug order; get(i) is the i-th active one.
  std::vector<std::unique_ptr<Device>> devices;
  int reconfigures = 0;
};

}  // namespace testsupport
