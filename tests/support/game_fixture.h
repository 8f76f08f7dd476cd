#pragma once
// A game as the application runs it: shipped data mounted, the one resource
// manager, input fed with real events and published at the start of each
// tick, and a 640x360 off-screen picture to draw the game into.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/colours.h"
#include "support/play_input.h"

namespace testsupport {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::make_unique<Mount>(shipped_data_dir());
    ResourceManager::resMan = new ResourceManager;
    game = std::make_unique<Game>(640, 360);
    picture = al_create_bitmap(640, 360);
    ASSERT_NE(picture, nullptr);
  }
  void TearDown() override {
    if (HasFailure() && drawn)
      save_picture(picture, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    al_set_target_backbuffer(test_display());
    al_destroy_bitmap(picture);
    // No font may outlive the file system it was read from.
    game.reset();
    delete ResourceManager::resMan;
    ResourceManager::resMan = nullptr;
    data.reset();
  }

  void tick(Game& g, PlayInput& input) {
    input.publish();
    g.run(0, input.actions, input.keyboard, input.mouse);
  }
  void tick() { tick(*game, in); }
  void ticks(int n) {
    for (int i = 0; i < n; i++) tick();
  }
  void frame() {
    al_set_target_bitmap(picture);
    game->display(0);
    drawn = true;
  }
  Rgba at(int x, int y) { return pixel(picture, x, y); }

  // Colours of the picture's background.
  static constexpr Rgba kCyan = testsupport::kCyan;
  static constexpr Rgba kBlue = testsupport::kBlue;
  // The translucent white band (alpha 63) blended over them. This picture's
  // alpha is blended too, unlike the screen's: 63 * 63 / 255 + 255 * 192 /
  // 255 = 208.
  static constexpr Rgba kBandOverCyan{63, 255, 255, 208};
  static constexpr Rgba kBandOverBlue{63, 63, 255, 208};

  std::unique_ptr<Mount> data;
  std::unique_ptr<Game> game;
  PlayInput in;
  ALLEGRO_BITMAP* picture = nullptr;
  bool drawn = false;
};

}  // namespace testsupport
