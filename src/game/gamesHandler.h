#pragma once
#include "game/game.h"

class Application;
class Settings;

// Owns the current game, if any, and starts new ones at the screen size of
// the settings.
class GamesHandler {
 public:
  explicit GamesHandler(Settings* settings);
  // Ends the current game.
  ~GamesHandler();
  GamesHandler(const GamesHandler&) = delete;
  GamesHandler& operator=(const GamesHandler&) = delete;

  // Replaces the current game, if any, by a fresh one.
  void new_game();
  // Deletes the current game; harmless when there is none.
  void end_game();
  // The current game, started first if there is none; never null.
  Game* get_game();
  // The current game without starting one; null when there is none.
  const Game* current() const { return game; }

  // Placeholders for saved games: callable, they do nothing yet.
  void load_game();
  void save_game();
  void load_recent();
  void continue_game();
  void pause_game();
  void list_games();

  // Set by the application to itself; nothing here reads it.
  static Application* app;

 private:
  Game* game;
  Settings* settings;
};
