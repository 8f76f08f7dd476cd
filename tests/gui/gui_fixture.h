#pragma once
// The toolkit tests: the widget fixture, a full particle pool, and where a
// particle should stand.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/interactive.h"
#include "gui/particles.h"
#include "input/action.h"
#include "input/key.h"
#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/pictures.h"
#include "support/pixel_count.h"
#include "support/widget_fixture.h"

using testsupport::all_pixels;
using testsupport::compare_pictures;
using testsupport::PictureDiff;
using testsupport::count_pixels;

class GuiTest : public testsupport::WidgetFixture {
 protected:
  void fill_pool() {
    for (int i = 0; i < 14; ++i) psys->update();
  }
};

// The largest distance of particle i from its resting point, the fraction i/n
// of b's outline shifted right by shift pixels, in panel coordinates.
inline double standing_ring_error(IPartSystem* ps, IButton* b, int shift) {
  const int n = ps->get_part_count();
  double worst = 0;
  for (int i = 0; i < n; ++i) {
    double ox, oy;
    IButton::ol_to_coords(b, double(i) / n, ox, oy);
    const double d = std::hypot(ps->get_part_x(i) - (b->get_x() + ox + shift), ps->get_part_y(i) - (b->get_y() + oy));
    if (d > worst) worst = d;
  }
  return worst;
}
