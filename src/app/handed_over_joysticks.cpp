/*
 * Splits pad queries between two device sets: listing pads goes straight to the player's own,
 * while questions about a given handle go to whichever set owns it, so handles the game kept from
 * the recording still get names and control counts.
 */
#include "app/handed_over_joysticks.h"

void HandedOverJoysticks::reconfigure() { allegro.reconfigure(); }

// Only the player's pads are counted: the recorded ones are out.
int HandedOverJoysticks::count() { return allegro.count(); }

ALLEGRO_JOYSTICK* HandedOverJoysticks::get(int index) { return allegro.get(index); }

// The ownership test must come first: it makes a recorded pad read as inactive and short-circuits
// before its handle reaches Allegro.
bool HandedOverJoysticks::active(ALLEGRO_JOYSTICK* joy) { return !recorded.owns(joy) && allegro.active(joy); }

const char* HandedOverJoysticks::stick_name(ALLEGRO_JOYSTICK* joy, int stick) {
  return owner(joy).stick_name(joy, stick);
}

const char* HandedOverJoysticks::button_name(ALLEGRO_JOYSTICK* joy, int button) {
  return owner(joy).button_name(joy, button);
}

const char* HandedOverJoysticks::name(ALLEGRO_JOYSTICK* joy) { return owner(joy).name(joy); }

int HandedOverJoysticks::num_sticks(ALLEGRO_JOYSTICK* joy) { return owner(joy).num_sticks(joy); }

int HandedOverJoysticks::num_axes(ALLEGRO_JOYSTICK* joy, int stick) { return owner(joy).num_axes(joy, stick); }

int HandedOverJoysticks::num_buttons(ALLEGRO_JOYSTICK* joy) { return owner(joy).num_buttons(joy); }
