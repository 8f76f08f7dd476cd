#include "screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main.h"
#include "game/gamesHandler.h"
#include "gui/getfields.h"
#include "gui/interactive.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"

namespace bench {

namespace {

// Samples taken in one go before moving on to the next screen.
constexpr int kBlock = 16;
// Ticks for the particles to gather on a newly focused widget and for a new
// panel's input lock (21 ticks) to pass.
constexpr int kSettle = 40;

struct Screen {
  std::string name;
  bool has_tick;
  Series tick, frame, total;

  void add(const TickFrame& tf) {
    tick.add(tf.tick_ms);
    frame.add(tf.frame_ms);
    total.add(tf.tick_ms + tf.frame_ms);
  }
};

void sample(AppDriver& d, Screen& s, int n) {
  for (int i = 0; i < n; i++) s.add(d.step());
}

// Play with nothing over it: no dialog, no wipe.
bool in_play(AppDriver& d) {
  return d.app().get_state() == STATE_GAME && d.app().get_dialog() == nullptr &&
         !d.app().get_transition().isTransfering();
}

// The floor every screen stands on: nothing but what Application::draw
// always does to the display, and the flip.
void sample_bare(Screen& s, int n, ALLEGRO_BITMAP* copy) {
  for (int i = 0; i < n; i++) {
    const Clock::time_point t0 = Clock::now();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    if (copy) al_draw_bitmap(copy, 0, 0, 0);
    al_flip_display();
    s.add(TickFrame{0, ms_between(t0, Clock::now())});
  }
}

// From the end of a wipe into a new game: play on a full level.
void enter_play(AppDriver& d) {
  d.require(in_play(d), "play after the wipe");
  d.fill_level();
  d.steps(2);
}

MainMenu* main_menu(AppDriver& d) {
  return d.app().get_state() == STATE_MENU ? dynamic_cast<MainMenu*>(d.app().get_menu()) : nullptr;
}

// The main menu, settled: no wipe into it still running.
bool in_main_menu(AppDriver& d) { return main_menu(d) != nullptr && !d.app().get_transition().isTransfering(); }

// The keyboard menu's focused field, if it is capturing a key.
IGetKey* capturing_field(AppDriver& d) {
  OptionsKeyboardMenu* keys =
      d.app().get_state() == STATE_MENU ? dynamic_cast<OptionsKeyboardMenu*>(d.app().get_menu()) : nullptr;
  IGetKey* field = keys ? dynamic_cast<IGetKey*>(keys->get_panel().get_used_but()) : nullptr;
  return field && field->is_capturing() ? field : nullptr;
}

// Play, the quit dialog over it, and back.
void open_quit_dialog(AppDriver& d) {
  d.tap(ALLEGRO_KEY_ESCAPE);
  d.require(d.app().get_dialog() != nullptr, "the quit dialog over play");
  d.steps(kSettle);
}

void close_quit_dialog(AppDriver& d) {
  // The quit key answers Cancel.
  d.tap(ALLEGRO_KEY_ESCAPE);
  d.require(d.app().get_dialog() == nullptr && d.app().get_state() == STATE_GAME, "play after Cancel");
}

// Play to the main menu with the select key.
void open_main_menu(AppDriver& d) {
  d.tap(ALLEGRO_KEY_TAB);
  d.require(main_menu(d) != nullptr, "the main menu");
  d.steps(kSettle);
  d.require(in_main_menu(d), "the main menu, its wipe over");
}

// Main menu: Down to "Keyboard", Enter; then Right from Back to the first
// field that can change, Enter to start capturing.
void open_capture(AppDriver& d) {
  MainMenu* menu = main_menu(d);
  d.tap(ALLEGRO_KEY_DOWN);
  d.require(menu->get_panel().get_used_but() == menu->get_button(2), "the Keyboard button");
  d.tap(ALLEGRO_KEY_ENTER);
  OptionsKeyboardMenu* keys = dynamic_cast<OptionsKeyboardMenu*>(d.app().get_menu());
  d.require(d.app().get_state() == STATE_MENU && keys != nullptr, "the keyboard menu");
  d.steps(kSettle);
  d.tap(ALLEGRO_KEY_RIGHT);
  d.tap(ALLEGRO_KEY_ENTER);
  d.require(capturing_field(d) != nullptr, "a capture field capturing");
  d.steps(kSettle);
  d.require(capturing_field(d) != nullptr, "a capture field still capturing");
}

// Escape cancels the capture and leaves for the main menu.
void leave_capture(AppDriver& d) {
  d.tap(ALLEGRO_KEY_ESCAPE);
  d.require(main_menu(d) != nullptr, "the main menu after the keyboard menu");
  d.steps(kSettle);
}

// The ticks of the wipe that the row names.
constexpr int kWipeTicks = 16;

// "Continue Game", focused in a fresh main menu, starts a new game behind a
// 16-tick wipe; every tick that leaves the wipe running is one sample, the
// one that starts it included. A wipe of another length, or one that does
// not end in play, stops the benchmark: the row would time another thing.
void sample_wipe(AppDriver& d, Screen& s) {
  d.key_down(ALLEGRO_KEY_ENTER);
  TickFrame tf = d.step();
  d.require(d.app().get_transition().isTransfering(), "a running wipe");
  s.add(tf);
  d.key_up(ALLEGRO_KEY_ENTER);
  int ticks = 1;
  for (;;) {
    tf = d.step();
    if (!d.app().get_transition().isTransfering()) break;
    s.add(tf);
    ticks++;
  }
  if (ticks != kWipeTicks) {
    std::fprintf(stderr, "wipgame_bench: %s: the wipe ran %d ticks, not %d\n", s.name.c_str(), ticks, kWipeTicks);
    std::exit(1);
  }
  d.require_showing(s.name, in_play(d), kPlayLook);
}

}  // namespace

void measure_screens(AppDriver& d, Table& table, int reps) {
  enum { PLAY, DIALOG, MAIN, KEYS, WIPE, BARE, BARE_COPY, BARE_PLAIN, COUNT };
  ALLEGRO_DISPLAY* game_display = al_get_current_display();
  const int samples = al_get_display_option(game_display, ALLEGRO_SAMPLES);
  Screen screens[COUNT] = {
      {"play, 256 obstacles", true, {}, {}, {}},
      {"quit dialog over play", true, {}, {}, {}},
      {"main menu, particle pool full", true, {}, {}, {}},
      {"keyboard menu, a field capturing", true, {}, {}, {}},
      {"16-tick wipe running", true, {}, {}, {}},
      {"bare frame: clear, flip", false, {}, {}, {}},
      {"bare frame: clear, copy picture, flip; the game's display, " + std::to_string(samples) +
           " samples per pixel (the reference)",
       false, {}, {}, {}},
      {"bare frame: clear, copy picture, flip; a second display without multisampling, as --samples 0", false, {},
       {}, {}},
  };
  // The second display, made as --samples 0 makes the game's, with a
  // picture of its own made while it is current.
  suggest_samples(0);
  ALLEGRO_DISPLAY* plain = al_create_display(640, 360);
  al_reset_new_display_options();
  d.require(plain != nullptr && al_get_display_option(plain, ALLEGRO_SAMPLES) == 0,
            "a second display without multisampling");
  ALLEGRO_BITMAP* plain_picture = al_create_bitmap(640, 360);
  al_set_target_backbuffer(game_display);

  // Whatever came before, a new game from the main menu.
  d.app().set_menu(MENU_MAIN);
  d.step();
  d.require(main_menu(d) != nullptr, "the main menu");
  d.steps(kSettle);
  // Not counted: the first round starts as every later one does, in play.
  Screen warm_up{screens[WIPE].name + " (the first, not counted)", true, {}, {}, {}};
  sample_wipe(d, warm_up);
  enter_play(d);

  auto fewest = [&] {
    size_t n = screens[0].total.count();
    for (const Screen& s : screens) n = std::min(n, s.total.count());
    return n;
  };
  // One round visits every screen, always in the order the game reaches them.
  // After each block, the game is checked to be still where the row says.
  while (fewest() < static_cast<size_t>(reps)) {
    sample(d, screens[PLAY], kBlock);
    d.require_showing(screens[PLAY].name, in_play(d), kPlayLook);
    open_quit_dialog(d);
    sample(d, screens[DIALOG], kBlock);
    d.require_showing(screens[DIALOG].name, d.app().get_state() == STATE_GAME && d.app().get_dialog() != nullptr,
                      kQuitDialogLook);
    close_quit_dialog(d);
    sample_bare(screens[BARE], kBlock, nullptr);
    sample_bare(screens[BARE_COPY], kBlock, d.app().get_buffer());
    al_set_target_backbuffer(plain);
    sample_bare(screens[BARE_PLAIN], kBlock, plain_picture);
    al_set_target_backbuffer(game_display);
    open_main_menu(d);
    sample(d, screens[MAIN], kBlock);
    d.require_showing(screens[MAIN].name, in_main_menu(d), kMainMenuLook);
    open_capture(d);
    sample(d, screens[KEYS], kBlock);
    d.require_showing(screens[KEYS].name, capturing_field(d) != nullptr, kKeyboardMenuLook);
    leave_capture(d);
    sample_wipe(d, screens[WIPE]);
    enter_play(d);
  }

  al_destroy_bitmap(plain_picture);
  al_destroy_display(plain);
  al_set_target_backbuffer(game_display);

  table.section("Screens (ms): tick = Application::update with a timer event, frame = Application::draw + al_flip_display");
  const double reference = screens[BARE_COPY].frame.median();
  const double reference_p95 = screens[BARE_COPY].frame.p95();
  const double plain_floor = screens[BARE_PLAIN].frame.median();
  for (const Screen& s : screens) {
    if (s.has_tick) {
      table.row(s.name + ": tick", s.tick);
      table.row(s.name + ": frame", s.frame);
      const double m = s.total.median();
      const double p = s.total.p95();
      table.row(s.name + ": tick + frame", s.total,
                fixed(m / reference, 2) + "x the reference (aim <= 1.5x: " + (m <= 1.5 * reference ? "met" : "**missed**") +
                    "); p95 " + fixed(p / reference_p95, 2) + "x the reference's (aim <= 2x: " +
                    (p <= 2 * reference_p95 ? "met" : "**missed**") + "); " + fixed(m / plain_floor, 2) +
                    "x the bare frame without multisampling");
    } else {
      table.row(s.name, s.frame);
    }
  }
}

void measure_memory(AppDriver& d, Table& table) {
  // Start-up ends with the first wipe.
  while (d.app().get_transition().isTransfering()) d.step();
  const long start_kb = resident_kb();
  // The two menus a player without a joystick reaches, in turn.
  const APP_MENU_ID kinds[] = {MENU_KEYBOARD, MENU_MAIN};
  long first_kb = 0;
  for (int i = 0; i < 1000; i++) {
    d.app().set_menu(kinds[i % 2]);
    // The tick builds the menu, the frame draws it.
    d.step();
    RootMenu* menu = d.app().get_state() == STATE_MENU ? d.app().get_menu() : nullptr;
    const bool built = kinds[i % 2] == MENU_MAIN ? dynamic_cast<MainMenu*>(menu) != nullptr
                                                 : dynamic_cast<OptionsKeyboardMenu*>(menu) != nullptr;
    d.require(built, std::string(kinds[i % 2] == MENU_MAIN ? "the main menu" : "the keyboard menu") +
                         " on menu change " + std::to_string(i + 1));
    // The first menus load the tile and draw glyphs for the first time.
    if (i == 9) first_kb = resident_kb();
  }
  const long after_kb = resident_kb();
  table.section("Resident memory of the benchmark process (kB)");
  table.row("after start-up (first wipe over)", std::to_string(start_kb), "", "1", "");
  table.row("after 10 menu changes", std::to_string(first_kb), "", "1", "");
  table.row("after 1,000 menu changes", std::to_string(after_kb), "", "1",
            "growth over the last 990: " + std::to_string(after_kb - first_kb) + " kB");
}

}  // namespace bench
