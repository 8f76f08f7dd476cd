#include "support/fake_joysticks.h"

#include <stdexcept>

namespace testsupport {

FakeJoysticks::~FakeJoysticks() {
  if (&JoystickDevices::current() == this) JoystickDevices::install(nullptr);
}

std::vector<std::string> FakeJoysticks::default_button_names() {
  std::vector<std::string> names;
  for (int i = 0; i < 12; i++) names.push_back("Button " + std::to_string(i));
  return names;
}

ALLEGRO_JOYSTICK* FakeJoysticks::plug(std::vector<std::string> sticks, std::vector<std::string> buttons) {
  auto d = std::make_unique<Device>();
  d->sticks = std::move(sticks);
  d->buttons = std::move(buttons);
  devices.push_back(std::move(d));
  return handle_of(devices.back().get());
}

void FakeJoysticks::replug(ALLEGRO_JOYSTICK* handle) {
  Device* d = find(handle);
  if (!d) throw std::invalid_argument("replug: not a simulated joystick");
  d->plugged_in = true;
}

void FakeJoysticks::unplug(ALLEGRO_JOYSTICK* handle) {
  Device* d = find(handle);
  if (!d) throw std::invalid_argument("unplug: not a simulated joystick");
  d->plugged_in = false;
}

void FakeJoysticks::reconfigure() {
  reconfigures++;
  for (auto& d : devices) d->active = d->plugged_in;
}

int FakeJoysticks::count() {
  int n = 0;
  for (auto& d : devices) n += d->active ? 1 : 0;
  return n;
}

ALLEGRO_JOYSTICK* FakeJoysticks::get(int index) {
  for (auto& d : devices) {
    if (d->active && index-- == 0) return handle_of(d.get());
  }
  return nullptr;
}

bool FakeJoysticks::active(ALLEGRO_JOYSTICK* joy) {
  Device* d = find(joy);
  return d && d->active;
}

const char* FakeJoysticks::stick_name(ALLEGRO_JOYSTICK* joy, int stick) {
  Device* d = find(joy);
  if (!d || stick < 0 || stick >= static_cast<int>(d->sticks.size())) return nullptr;
  return d->sticks[stick].c_str();
}

const char* FakeJoysticks::button_name(ALLEGRO_JOYSTICK* joy, int button) {
  Device* d = find(joy);
  if (!d || button < 0 || button >= static_cast<int>(d->buttons.size())) return nullptr;
  return d->buttons[button].c_str();
}

FakeJoysticks::Device* FakeJoysticks::find(ALLEGRO_JOYSTICK* joy) {
  for (auto& d : devices) {
    if (handle_of(d.get()) == joy) return d.get();
  }
  return nullptr;
}

}  // namespace testsupport
