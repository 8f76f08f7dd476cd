#pragma once
#include <allegro5/allegro.h>

#include <memory>
#include <string>
#include <vector>

#include "input/joystick.h"

// Joystick devices that exist only in the program: a replay plugs and pulls
// the devices its recording names, and tests do the same on machines without
// joystick hardware. Install with JoystickDevices::install(&devices).
class SimulatedJoysticks : public JoystickDevices {
 public:
  struct Stick {
    std::string name;
    int axes;
  };

  SimulatedJoysticks() = default;
  // Puts Allegro's devices back if this set is still installed.
  ~SimulatedJoysticks() override;
  SimulatedJoysticks(const SimulatedJoysticks&) = delete;
  SimulatedJoysticks& operator=(const SimulatedJoysticks&) = delete;

  // A new device with a handle of its own, never dereferenced. Like a real
  // device, it shows up only at the next reconfigure().
  ALLEGRO_JOYSTICK* plug(std::string name, std::vector<Stick> sticks, std::vector<std::string> buttons);
  // The same device back under its old handle, as Allegro reports it; false
  // for a handle that is not one of these devices.
  bool replug(ALLEGRO_JOYSTICK* handle);
  bool unplug(ALLEGRO_JOYSTICK* handle);
  int reconfigure_count() const { return reconfigures; }
  // Whether handle is one of these devices, plugged in or not.
  bool owns(ALLEGRO_JOYSTICK* handle) { return find(handle) != nullptr; }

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
  struct Device {
    std::string name;
    std::vector<Stick> sticks;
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
