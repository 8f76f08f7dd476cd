// Random input soak: the real Application fed for many ticks with a
// deterministic mix of every kind of input it can get, re-created whenever it
// ends. Nothing may crash; in the sanitizer build nothing may be reported.
// WIPGAME_SOAK_TICKS and WIPGAME_SOAK_SEED set the length and the seed; the
// seed is printed first, so a crash can be replayed (scripts/soak.sh).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/loop.h"
#include "app/options.h"
#include "support/app_fixture.h"
#include "game/game.h"
#include "game/gamesHandler.h"
#include "gui/particles.h"
#include "input/key.h"
#include "media/resources.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsJoystickMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "replay/feed.h"
#include "replay/recorder.h"
#include "support/allegro_env.h"
#include "support/traits.h"

namespace {

// A switch to or from full screen waits for the window manager (up to a
// second), and full-screen frames are nine times the pixels: the window goes
// full screen once every few thousand ticks and back a few hundred later.
constexpr long kTicksWindowed = 4000;
constexpr long kTicksFullScreen = 300;

// Axis positions: centre, the release and press points exactly, in between,
// full deflection, and what a broken driver might report.
const float kAxisPositions[] = {0.0f,  0.05f, -0.05f, 0.4f,  -0.4f,  0.5f,    -0.5f,   0.6f,
                                -0.6f, 1.0f,  -1.0f,  1.5f,  -1.5f,  1000.0f, -1000.0f};

// Plays the game with random input: keys are tapped or held for a while and
// let go again, like a player's, so that the menus see fresh presses; each tick
// brings a few events, then the timer; a frame now and then.
class RandomPlayer {
 public:
  RandomPlayer(unsigned seed, testsupport::FakeJoysticks& joysticks) : gen(seed), joysticks(joysticks) {}

  // Events before one timer tick.
  std::vector<ALLEGRO_EVENT> events(Application& app, long tick) {
    std::vector<ALLEGRO_EVENT> out;
    release_due_keys(tick, out);
    if (chance(2)) {
      const int n = 1 + pick(3);
      for (int i = 0; i < n; i++) add_event(app, tick, out);
    }
    return out;
  }
  bool draw_now() { return chance(10); }

  std::map<std::string, long> counts;

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }
  bool chance(int one_in) { return pick(one_in) == 0; }

  // A key of the binding slots other than quit, which comes on its own and rarely.
  int bound_key(Application& app) {
    Keyboard& kb = app.get_keyboard();
    const KEY_TYPE slot = static_cast<KEY_TYPE>(1 + pick(KEY_COUNT - 1));
    return chance(2) ? kb.get_keycode1(slot) : kb.get_keycode2(slot);
  }

  // Mostly taps, some presses of up to a second, now and then a key held for
  // ten seconds.
  long hold_ticks() {
    const int kind = pick(20);
    if (kind < 14) return 1 + pick(8);
    if (kind < 19) return 9 + pick(52);
    return 61 + pick(540);
  }

  void key_down(int code, long tick, std::vector<ALLEGRO_EVENT>& out) {
    out.push_back(testsupport::key_down(code));
    held[code] = tick + hold_ticks();
    counts["key"]++;
  }

  void release_due_keys(long tick, std::vector<ALLEGRO_EVENT>& out) {
    for (auto it = held.begin(); it != held.end();) {
      if (it->second <= tick) {
        out.push_back(testsupport::key_up(it->first));
        it = held.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Keys that take the player out of play. Pressed as often as any other key
  // they would end every game within a second or two.
  bool leaves_play(Application& app, int code) {
    Keyboard& kb = app.get_keyboard();
    for (KEY_TYPE slot : {KEY_QUIT, KEY_SELECT}) {
      if (code == kb.get_keycode1(slot) || code == kb.get_keycode2(slot)) return true;
    }
    return code == ALLEGRO_KEY_ESCAPE || code == ALLEGRO_KEY_TAB;
  }

  enum Kind { BOUND_KEY, MENU_KEY, QUIT_KEY, OTHER_KEY, STRAY_KEY_UP, KEY_REPEAT, MOUSE, WINDOW, PLUGGING, JOYSTICK };

  bool may_switch_window(Application& app, long tick) {
    return tick - last_window_switch >= (app.settings->get_fullscreen() ? kTicksFullScreen : kTicksWindowed);
  }

  void add_event(Application& app, long tick, std::vector<ALLEGRO_EVENT>& out) {
    const int arrows[] = {ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT};
    // The main menu's full-screen button switches too: while a switch is not
    // due and the focus is on it, only the arrows are pressed, which move the
    // focus on without activating anything.
    auto* main_menu = dynamic_cast<MainMenu*>(app.get_menu());
    if (app.get_state() == STATE_MENU && main_menu && !main_menu->get_dialog() &&
        main_menu->get_panel().get_used_but() == main_menu->get_button(6)) {
      if (!may_switch_window(app, tick)) {
        key_down(arrows[pick(4)], tick, out);
        return;
      }
      last_window_switch = tick;
      counts["window switch due on the menu button"]++;
    }
    // In the menus any other key activates the focused button or starts a
    // capture; moving the focus more often lets the player get to every row
    // and button before leaving.
    if (app.get_state() == STATE_MENU && !chance(3)) {
      key_down(arrows[pick(4)], tick, out);
      return;
    }
    const bool playing = app.get_state() == STATE_GAME && !app.get_dialog();
    // Quitting is rare: every run that ends starts the next one behind a
    // wipe, and wipes are the slowest thing the game draws.
    static const double weights[] = {30, 10, 1, 6, 2, 4, 10, 6, 4, 12};
    std::discrete_distribution<int> kinds(std::begin(weights), std::end(weights));
    switch (kinds(gen)) {
      case BOUND_KEY: {
        const int code = bound_key(app);
        if (!playing || !leaves_play(app, code) || chance(15)) key_down(code, tick, out);
        break;
      }
      case MENU_KEY: {
        const int menu_keys[] = {ALLEGRO_KEY_F1, ALLEGRO_KEY_TAB, ALLEGRO_KEY_ENTER, ALLEGRO_KEY_UP,
                                 ALLEGRO_KEY_DOWN, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT};
        const int code = menu_keys[pick(7)];
        if (!playing || !leaves_play(app, code) || chance(15)) key_down(code, tick, out);
        break;
      }
      case QUIT_KEY:
        if (!playing || chance(20)) key_down(ALLEGRO_KEY_ESCAPE, tick, out);
        break;
      case OTHER_KEY:
        if (may_switch_window(app, tick)) {
          last_window_switch = tick;
          key_down(app.settings->get_fullscreen() ? ALLEGRO_KEY_F3 : ALLEGRO_KEY_F4, tick, out);
          counts["window switch with F3 or F4"]++;
        } else {
          const int code = 1 + pick(ALLEGRO_KEY_MAX - 1);
          if (!playing || !leaves_play(app, code)) key_down(code, tick, out);
        }
        break;
      case STRAY_KEY_UP:
        // A key coming up that was never seen going down.
        out.push_back(testsupport::key_up(1 + pick(ALLEGRO_KEY_MAX - 1)));
        break;
      case KEY_REPEAT:
        if (!held.empty()) {
          ALLEGRO_EVENT ev = testsupport::key_event(ALLEGRO_EVENT_KEY_CHAR, held.begin()->first);
          ev.keyboard.repeat = true;
          out.push_back(ev);
        }
        break;
      case MOUSE:
        mouse(out);
        break;
      case WINDOW:
        window(out);
        break;
      case PLUGGING:
        plugging(out);
        break;
      case JOYSTICK:
        joystick_input(out);
        break;
    }
  }

  void mouse(std::vector<ALLEGRO_EVENT>& out) {
    const int x = -50 + pick(2000), y = -50 + pick(1150);
    switch (pick(3)) {
      case 0:
        out.push_back(testsupport::mouse_axes(x, y));
        break;
      case 1:
        out.push_back(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1 + pick(3), x, y));
        counts["mouse button"]++;
        break;
      case 2:
        out.push_back(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1 + pick(3), x, y));
        break;
    }
  }

  void window(std::vector<ALLEGRO_EVENT>& out) {
    if (chance(100)) {
      out.push_back(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
      counts["window close"]++;
    } else if (chance(2)) {
      out.push_back(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT));
      // Keys let go while the window had no focus never come up.
      held.clear();
      counts["focus lost"]++;
    } else {
      out.push_back(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_IN));
    }
  }

  void plugging(std::vector<ALLEGRO_EVENT>& out) {
    if (!chance(4)) return;
    switch (pick(3)) {
      case 0:
        if (pads.size() < 5) {
          pads.push_back(joysticks.plug());
          plugged.push_back(true);
          counts["joystick plugged"]++;
        }
        break;
      case 1:
      case 2: {
        if (pads.empty()) return;
        const int i = pick(static_cast<int>(pads.size()));
        if (plugged[i]) {
          joysticks.unplug(pads[i]);
          counts["joystick unplugged"]++;
        } else {
          joysticks.replug(pads[i]);
          counts["joystick replugged"]++;
        }
        plugged[i] = !plugged[i];
        break;
      }
    }
    // The driver tells of a change; sometimes late, after other input.
    if (!chance(5)) out.push_back(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
  }

  void joystick_input(std::vector<ALLEGRO_EVENT>& out) {
    if (pads.empty()) return;
    // Events of an unplugged pad may still be on their way.
    ALLEGRO_JOYSTICK* pad = pads[pick(static_cast<int>(pads.size()))];
    if (chance(2)) {
      float pos = kAxisPositions[pick(sizeof kAxisPositions / sizeof kAxisPositions[0])];
      if (chance(4)) pos = std::uniform_real_distribution<float>(-1.0f, 1.0f)(gen);
      out.push_back(testsupport::joy_axis(pad, pick(3), pick(3), pos));
      counts["joystick axis"]++;
    } else {
      const ALLEGRO_EVENT_TYPE type = chance(2) ? ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN : ALLEGRO_EVENT_JOYSTICK_BUTTON_UP;
      // Up to 16 on pads of 12, as a broken driver might report them.
      out.push_back(testsupport::joy_button(type, pad, pick(16)));
      counts["joystick button"]++;
    }
  }

  std::mt19937 gen;
  testsupport::FakeJoysticks& joysticks;
  // Keys down, with the tick each comes up again.
  std::map<int, long> held;
  std::vector<ALLEGRO_JOYSTICK*> pads;
  std::vector<bool> plugged;
  long last_window_switch = -kTicksWindowed;
};

// Which screen a tick ran on, for the summary.
std::string screen_of(Application& app) {
  if (app.get_dialog()) return "quit dialog";
  RootMenu* menu = app.get_menu();
  switch (app.get_state()) {
    case STATE_GAME: {
      Game* game = app.get_games() ? app.get_games()->get_game() : nullptr;
      return game && game->is_edit_mode() ? "editor" : "play";
    }
    case STATE_MENU:
      if (auto* m = dynamic_cast<MainMenu*>(menu)) return m->get_dialog() ? "main menu dialog" : "main menu";
      if (auto* m = dynamic_cast<OptionsKeyboardMenu*>(menu))
        return m->get_dialog() ? "keyboard menu dialog" : "keyboard menu";
      if (auto* m = dynamic_cast<OptionsJoystickMenu*>(menu))
        return m->get_dialog() ? "joystick menu dialog" : "joystick menu";
      return "other menu";
    case STATE_QUIT:
      return "quitting";
    default:
      return "between screens";
  }
}

class Soak : public testsupport::AppFixture {
 protected:
  ~Soak() override {
    // Leave the shared test display as the next test expects it.
    if (settings.get_fullscreen()) al_set_display_flag(testsupport::test_display(), ALLEGRO_FULLSCREEN_WINDOW, false);
    ALLEGRO_TRANSFORM identity;
    al_identity_transform(&identity);
    al_set_target_backbuffer(testsupport::test_display());
    al_use_transform(&identity);
  }

  struct Summary {
    std::map<std::string, long> screens;
    std::map<std::string, double> seconds;
    long starts = 0, frames = 0, wipes = 0;
    // The tick fails() stopped at, or -1.
    long failed_at = -1;
  };
  using Fails = std::function<bool(Application&, long)>;

  // The random player's input, tick by tick (counted from 0), to whichever
  // run of the Application is on; a frame now and then. Counts what each
  // tick ran on; the tick fails() picks is the last.
  class SoakFeed : public replay::Feed {
   public:
    SoakFeed(long ticks, RandomPlayer& player, const std::unique_ptr<Application>& app, Fails fails)
        : script(static_cast<int>(ticks),
                 [this](int tick, std::vector<ALLEGRO_EVENT>& events) { begin_tick(tick - 1, events); }),
          player(player),
          app(app),
          fails(std::move(fails)),
          limit(ticks) {}
    bool next(ALLEGRO_EVENT& ev) override { return sum.failed_at < 0 && script.next(ev); }
    void handled(const ALLEGRO_EVENT& ev) override {
      after_timer = ev.type == ALLEGRO_EVENT_TIMER;
      if (!after_timer || app->done) return;
      screen = screen_of(*app);
      sum.screens[screen]++;
      if (app->get_transition().isTransfering()) sum.wipes++;
      if (fails && fails(*app, tick)) sum.failed_at = tick;
    }
    bool show_frame() override {
      if (!after_timer || app->done || sum.failed_at >= 0) return false;
      after_timer = false;
      if (!player.draw_now()) return false;
      sum.frames++;
      return true;
    }
    // Whether ticks are left for another run of the Application.
    bool more() const { return sum.failed_at < 0 && script.ticks_given() < limit; }
    // The run before ended: what it left of its tick never comes.
    void next_run() {
      script.drop_queued();
      sum.starts++;
    }
    long current_tick() const { return tick; }
    Summary sum;

   private:
    void begin_tick(long t, std::vector<ALLEGRO_EVENT>& events) {
      const auto now = std::chrono::steady_clock::now();
      if (tick >= 0) sum.seconds[screen] += std::chrono::duration<double>(now - tick_start).count();
      tick_start = now;
      tick = t;
      screen = "quitting";
      events = player.events(*app, t);
    }

    replay::ScriptFeed script;
    RandomPlayer& player;
    const std::unique_ptr<Application>& app;
    Fails fails;
    long limit;
    long tick = -1;
    bool after_timer = false;
    std::string screen = "quitting";
    std::chrono::steady_clock::time_point tick_start;
  };

  // Each run of the Application (from its start until it ends) is recorded
  // through the game's recorder into `recording`, as `wipgame --record`
  // would, each run over the one before. A run that fails (fails() says so,
  // or a check of the test) is left there, ended where it failed, and its
  // path printed; a crash leaves it cut at its last tick.
  Summary play(long ticks, RandomPlayer& player, const std::string& recording, const Fails& fails) {
    SoakFeed feed(ticks, player, app, fails);
    while (feed.more()) {
      auto out = std::make_unique<replay::Writer>();
      std::string error;
      EXPECT_TRUE(out->open(recording, error)) << error;
      replay::Recorder recorder(feed, std::move(out), version_number(), 640, 360, settings.get_fullscreen());
      recorder.start();
      start();
      feed.next_run();
      Frames frames;
      run_app(recorder, *app, frames);
      if (feed.sum.failed_at >= 0) {
        std::printf("soak: the failed run is recorded in %s (wipgame --replay %s)\n", recording.c_str(),
                    recording.c_str());
        return feed.sum;
      }
      // The ticks ran out with the game still on.
      if (!app->done) break;
      // The event loop ends with the Application; the next run starts afresh.
      app.reset();
      EXPECT_EQ(IPartSystem::topInteract, nullptr) << "tick " << feed.current_tick();
      EXPECT_EQ(ResourceManager::resMan, nullptr) << "tick " << feed.current_tick();
      if (::testing::Test::HasFailure()) {
        std::printf("soak: the failed run is recorded in %s\n", recording.c_str());
        return feed.sum;
      }
    }
    return feed.sum;
  }
};

TEST_F_WITH(testsupport::kWindowManager | testsupport::kLong, Soak, RandomInputNeitherCrashesTheGameNorLeavesAnythingBehind) {
  const long ticks = testsupport::env_number("WIPGAME_SOAK_TICKS", 20000);
  const unsigned seed = static_cast<unsigned>(testsupport::env_number("WIPGAME_SOAK_SEED", 1));
  std::printf("soak: %ld ticks, seed %u (replay: WIPGAME_SOAK_SEED=%u WIPGAME_SOAK_TICKS=%ld)\n", ticks, seed,
              seed, ticks);
  std::fflush(stdout);
  SCOPED_TRACE("WIPGAME_SOAK_SEED=" + std::to_string(seed));
  std::srand(seed);
  mount(testsupport::shipped_data_dir());
  // Compared by what they refer to, not counted: a descriptor that a
  // library's thread holds for a moment may be open at either look.
  const std::set<std::string> fds_before = testsupport::open_fds();
  // Where the run going on is recorded: kept when it fails.
  const char* kept = std::getenv("WIPGAME_SOAK_RECORDING");
  const std::string recording = kept && *kept ? kept : "soak-run.rec";
  std::printf("soak: recording each run into %s\n", recording.c_str());
  // For trying the recording of a failure: the run fails at this tick.
  const long fail_at = testsupport::env_number("WIPGAME_SOAK_FAIL_AT", -1);

  RandomPlayer player(seed, joysticks);
  Summary sum = play(ticks, player, recording, [fail_at](Application&, long t) { return t == fail_at; });
  EXPECT_EQ(sum.failed_at, -1) << "failing on purpose (WIPGAME_SOAK_FAIL_AT)";
  if (HasFailure()) return;
  std::remove(recording.c_str());
  auto& [screens, seconds, starts, frames, wipes, failed_at] = sum;
  (void)failed_at;
  app.reset();
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
  EXPECT_EQ(RootMenu::app, nullptr);
  EXPECT_EQ(testsupport::fds_left_behind(fds_before, testsupport::open_fds()), "");

  std::printf("soak: %ld starts, %ld frames, %ld ticks behind a wipe\n", starts, frames, wipes);
  for (auto& [screen, n] : screens)
    std::printf("  ticks on %s: %ld (%.1f s)\n", screen.c_str(), n, seconds[screen]);
  for (auto& [what, n] : player.counts) std::printf("  %s: %ld\n", what.c_str(), n);
  // The mix reaches the screens it is meant to exercise.
  EXPECT_GT(starts, 1);
  for (const char* screen : {"play", "editor", "main menu", "keyboard menu", "quit dialog"})
    EXPECT_GT(screens[screen], 0) << screen;
}

}  // namespace

namespace {

// A soak run that fails (here on purpose, at a tick in the middle of a run
// of the Application) leaves that run recorded, ended where it failed; the
// real game replays it to the very state it failed in: the last digest,
// taken at the failing tick, matches.
TEST_F_WITH(testsupport::kWindowManager | testsupport::kLong, Soak, AFailedRunIsRecordedAndItsReplayReachesTheStateItFailedIn) {
  std::srand(1);
  mount(testsupport::shipped_data_dir());
  testsupport::TempDir work, out;
  const std::string recording = work.path() + "/failed.rec";
  RandomPlayer player(3, joysticks);
  const long fail_at = 2500;
  Summary sum = play(4000, player, recording, [&](Application&, long t) { return t == fail_at; });
  ASSERT_EQ(sum.failed_at, fail_at);
  ASSERT_GT(sum.starts, 1) << "the failure is in a later run of the Application, not the first";
  app.reset();

  const std::string text = testsupport::read_file(recording);
  const std::size_t end = text.rfind("\nend ");
  ASSERT_NE(end, std::string::npos) << text.substr(0, 300);
  EXPECT_EQ(text.substr(text.rfind(' ') + 1), "stopped\n");
  const std::string ticks = text.substr(end + 5, text.find(' ', end + 5) - end - 5);
  ASSERT_GT(std::atoi(ticks.c_str()), 0);

  const gametest::Ended run = gametest::run_to_the_end(work.path(), out.path(), {"--replay", recording, "--fast"});
  EXPECT_EQ(run.rc, 0) << run.err;
  // The game's own diagnostics (the editor's "file was opened") may come first.
  const std::string& said = run.out;
  const std::string verdict = "replay: " + ticks + " ticks matched\n";
  EXPECT_TRUE(said.size() >= verdict.size() && said.compare(said.size() - verdict.size(), verdict.size(), verdict) == 0)
      << said << run.err;
}

}  // namespace
