/*
 * Keeps at most one heap-allocated game alive: starting a new one deletes the old, and asking for
 * the game creates it on demand.
 */
#include "game/gamesHandler.h"

#include "util/configure.h"

Application* GamesHandler::app = nullptr;

GamesHandler::GamesHandler(Settings* settings) : game(nullptr), settings(settings) {}

GamesHandler::~GamesHandler() { end_game(); }

void GamesHandler::new_game() {
  end_game();
  game = new Game(settings->get_screen_w(), settings->get_screen_h());
}

void GamesHandler::end_game() {
  delete game;
  // Without this the next new_game or the destructor would delete the same game twice.
  game = nullptr;
}

Game* GamesHandler::get_game() {
  if (!game) new_game();
  return game;
}

void GamesHandler::load_game() {}
void GamesHandler::save_game() {}
void GamesHandler::load_recent() {}
void GamesHandler::continue_game() {}
void GamesHandler::pause_game() {}
void GamesHandler::list_games() {}
