#pragma once
// The three published values of a Control, comparable and printable in test
// expectations: EXPECT_EQ(testsupport::state(c), (ControlState{true, false, true})).
#include <ostream>

#include "input/control.h"

namespace testsupport {

struct ControlState {
  bool pressed, released, down;
};

inline bool operator==(const ControlState& a, const ControlState& b) {
  return a.pressed == b.pressed && a.released == b.released && a.down == b.down;
}

inline std::ostream& operator<<(std::ostream& os, const ControlState& s) {
  return os << "{pressed " << s.pressed << ", released " << s.released << ", down " << s.down << "}";
}

inline ControlState state(Control& c) { return {c.pressed(), c.released(), c.down()}; }
inline ControlState state(Control* c) { return state(*c); }

const ControlState kUp{false, false, false};
const ControlState kJustPressed{true, false, true};
const ControlState kHeld{false, false, true};
const ControlState kJustReleased{false, true, false};
const ControlState kTapped{true, true, false};

}  // namespace testsupport
