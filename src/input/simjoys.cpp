/*
 * Answers the joystick queries from a list of made-up devices. plug, replug and unplug touch only
 * a device's physical state; reconfigure copies that into the active flag, which count, get and
 * active read. A handle is a Device address in disguise, and find compares it with the list
 * instead of following it, so an unknown handle yields null, zero or false.
 */
#include "input/simjoys.h"

SimulatedJoysticks::~SimulatedJoysticks() {
  // Checked first so that another set installed since then stays in use.
  if (&JoystickDevices::current() == this) JoystickDevices::install(nullptr);
}

ALLEGRO_JOYSTICK* SimulatedJoysticks::plug(std::string name, std::vector<Stick> sticks,
                                           std::vector<std::string> buttons) {
  auto d = std::make_unique<Device>();
  d->name = std::move(name);
  d->sticks = std::move(sticks);
  d->buttons = std::move(buttons);
  devices.push_back(std::move(d));
  // Each Device has its own heap allocation, so its handle stays the same when the vector grows
  // and moves its pointers.
  return handle_of(devices.back().get());
}

bool SimulatedJoysticks::replug(ALLEGRO_JOYSTICK* handle) {
  Device* d = find(handle);
  if (d) d->plugged_in = true;
  return d != nullptr;
}

bool SimulatedJoysticks::unplug(ALLEGRO_JOYSTICK* handle) {
  Device* d = find(handle);
  if (d) d->plugged_in = false;
  return d != nullptr;
}

void SimulatedJoysticks::reconfigure() {
  reconfigures++;
  for (auto& d : devices) d->active = d->plugged_in;
}

int SimulatedJoysticks::count() {
  int n = 0;
  for (auto& d : devices) n += d->active ? 1 : 0;
  return n;
}

ALLEGRO_JOYSTICK* SimulatedJoysticks::get(int index) {
  for (auto& d : devices) {
    // index counts down only at active devices, because && skips the decrement for the others.
    // With active, inactive, active, get(1) passes the first, leaving 0, and returns the third.
    if (d->active && index-- == 0) return handle_of(d.get());
  }
  return nullptr;
}

bool SimulatedJoysticks::active(ALLEGRO_JOYSTICK* joy) {
  Device* d = find(joy);
  return d && d->active;
}

const char* SimulatedJoysticks::stick_name(ALLEGRO_JOYSTICK* joy, int stick) {
  Device* d = find(joy);
  if (!d || stick < 0 || stick >= static_cast<int>(d->sticks.size())) return nullptr;
  // The text belongs to the device's own string, and an unplugged device still answers.
  return d->sticks[stick].name.c_str();
}

const char* SimulatedJoysticks::button_name(ALLEGRO_JOYSTICK* joy, int button) {
  Device* d = find(joy);
  if (!d || button < 0 || button >= static_cast<int>(d->buttons.size())) return nullptr;
  return d->buttons[button].c_str();
}

const char* SimulatedJoysticks::name(ALLEGRO_JOYSTICK* joy) {
  Device* d = find(joy);
  return d ? d->name.c_str() : nullptr;
}

int SimulatedJoysticks::num_sticks(ALLEGRO_JOYSTICK* joy) {
  Device* d = find(joy);
  return d ? static_cast<int>(d->sticks.size()) : 0;
}

int SimulatedJoysticks::num_axes(ALLEGRO_JOYSTICK* joy, int stick) {
  Device* d = find(joy);
  if (!d || stick < 0 || stick >= static_cast<int>(d->sticks.size())) return 0;
  return d->sticks[stick].axes;
}

int SimulatedJoysticks::num_buttons(ALLEGRO_JOYSTICK* joy) {
  Device* d = find(joy);
  return d ? static_cast<int>(d->buttons.size()) : 0;
}

SimulatedJoysticks::Device* SimulatedJoysticks::find(ALLEGRO_JOYSTICK* joy) {
  for (auto& d : devices) {
    if (handle_of(d.get()) == joy) return d.get();
  }
  return nullptr;
}
