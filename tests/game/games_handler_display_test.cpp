/*
 * Checks how GamesHandler creates, keeps, replaces and ends its one Game. The fixture mounts the
 * data directory and sets the global ResourceManager around each test, and the tests reach the
 * game only through get_game(), which starts one when none is running.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/gamesHandler.h"
#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/play_input.h"
#include "util/configure.h"

namespace {

class GamesHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::make_unique<testsupport::Mount>(testsupport::shipped_data_dir());
    ResourceManager::resMan = new ResourceManager;
  }
  void TearDown() override {
    // Teardown runs in reverse of setup: the handler and its game go while the global manager
    // still exists, and the mount goes last.
    handler.reset();
    delete ResourceManager::resMan;
    ResourceManager::resMan = nullptr;
    data.reset();
  }

  std::unique_ptr<testsupport::Mount> data;
  Settings settings;
  // Declared after settings, whose address it takes, so it is also destroyed before them.
  std::unique_ptr<GamesHandler> handler = std::make_unique<GamesHandler>(&settings);
};

TEST_F(GamesHandlerTest, AskingForTheGameStartsOneOfTheSettingsScreenSize) {
  settings.set_screensize(800, 450);
  Game* game = handler->get_game();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->get_width(), 800);
  EXPECT_EQ(game->get_height(), 450);
  EXPECT_EQ(handler->get_game(), game) << "the same game until a new one";
}

TEST_F(GamesHandlerTest, NewGameStartsOverFromTheBeginning) {
  testsupport::PlayInput in;
  Game* old = handler->get_game();
  for (int i = 0; i < 30; i++) {
    in.publish();
    old->run(i, in.actions, in.keyboard, in.mouse);
  }
  // Proves that the 30 ticks moved the scroll below zero; otherwise the zero expected after
  // new_game() would show nothing.
  ASSERT_LT(old->get_scroll(), 0.0);
  handler->new_game();
  Game* fresh = handler->get_game();
  EXPECT_EQ(fresh->get_scroll(), 0.0);
  EXPECT_EQ(fresh->get_ply()->get_y(), 100.0);
}

TEST_F(GamesHandlerTest, EndingTwiceIsHarmlessAndTheNextRequestStartsAGame) {
  handler->get_game();
  handler->end_game();
  handler->end_game();
  EXPECT_NE(handler->get_game(), nullptr);
}

TEST_F(GamesHandlerTest, SavedGameCommandsAreCallableAndLeaveTheGameAlone) {
  Game* game = handler->get_game();
  handler->load_game();
  handler->save_game();
  handler->load_recent();
  handler->continue_game();
  handler->pause_game();
  handler->list_games();
  EXPECT_EQ(handler->get_game(), game);
}

}  // namespace
