#include "process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace bench {

namespace {

const char* const kTitle = "Tarnwick's WIP Game Title";

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
const Rgb kBlack{0, 0, 0};
// Play's sky, above the level's band.
const Rgb kCyan{0, 255, 255};

// A window that goes away while we look at it raises X errors; they only
// mean "not there (yet)".
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

class Screen {
 public:
  Screen() : dpy(XOpenDisplay(nullptr)) {
    if (dpy) XSetErrorHandler(ignore_x_errors);
  }
  ~Screen() {
    if (dpy) XCloseDisplay(dpy);
  }
  bool ok() const { return dpy != nullptr; }

  // The viewable window with the game's title, or 0.
  Window game_window() { return find(DefaultRootWindow(dpy)); }

  bool read(Window w, int x, int y, Rgb& out) {
    XImage* img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    const unsigned long p = XGetPixel(img, 0, 0);
    out = Rgb{int((p & img->red_mask) >> shift(img->red_mask)), int((p & img->green_mask) >> shift(img->green_mask)),
              int((p & img->blue_mask) >> shift(img->blue_mask))};
    XDestroyImage(img);
    return true;
  }

  bool at(Window w, int x, int y, const Rgb& c) {
    Rgb got;
    return read(w, x, y, got) && got == c;
  }

  // Every one of a few points across the window shows colour c; with
  // colour false, none of them does.
  bool shows(Window w, const Rgb& c, bool colour = true) {
    const int points[][2] = {{5, 5}, {320, 180}, {634, 354}};
    for (const auto& pt : points) {
      Rgb got;
      if (!read(w, pt[0], pt[1], got) || (got == c) != colour) return false;
    }
    return true;
  }

  // Play's sky shows in both top corners, above the level's band.
  bool shows_play(Window w) { return at(w, 5, 5, kCyan) && at(w, 634, 5, kCyan); }

 private:
  static int shift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      s++;
    }
    return s;
  }

  Window find(Window w) {
    // The title is plain ASCII: the same bytes in whatever encoding the
    // window's name property was stored.
    XTextProperty name;
    if (XGetWMName(dpy, w, &name) && name.value) {
      const bool match =
          name.nitems == std::strlen(kTitle) && std::memcmp(name.value, kTitle, name.nitems) == 0;
      XFree(name.value);
      XWindowAttributes wa;
      if (match && XGetWindowAttributes(dpy, w, &wa) && wa.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; i++) found = find(children[i]);
    if (children) XFree(children);
    return found;
  }

  Display* dpy;
};

pid_t spawn(const std::string& game) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(game.c_str()), nullptr};
  pid_t pid = 0;
  const int err = posix_spawn(&pid, game.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  return err == 0 ? pid : -1;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// utime + stime, in seconds, from a /proc stat file.
double stat_seconds(const std::string& path) {
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are plain.
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(all.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  // Fields 3..13 come before utime (14) and stime (15).
  for (int i = 3; i <= 13; i++) fields >> f;
  fields >> utime >> stime;
  return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

// Processor time of a process, split by thread: the game's own main thread,
// Mesa's rasterizer threads, and the rest (sound mixing, Allegro's timer and
// X event threads).
struct ThreadTimes {
  double main = 0, raster = 0, other = 0;
  double total() const { return main + raster + other; }
};

ThreadTimes thread_times(pid_t pid) {
  ThreadTimes t;
  // The process's own figure counts threads that have ended too; what the
  // main and rasterizer threads do not account for is "other".
  const double process = stat_seconds("/proc/" + std::to_string(pid) + "/stat");
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return t;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string task = dir + "/" + e->d_name;
    std::ifstream comm_file(task + "/comm");
    std::string comm;
    std::getline(comm_file, comm);
    const double s = stat_seconds(task + "/stat");
    if (std::atoi(e->d_name) == pid)
      t.main += s;
    else if (comm.rfind("llvmpipe", 0) == 0)
      t.raster += s;
  }
  closedir(d);
  t.other = process - t.main - t.raster;
  return t;
}

void sleep_ms(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

struct Startup {
  double window_ms = -1, black_ms = -1, first_ms = -1;
  Window window = 0;
};

// Polls the screen every half millisecond from the moment the process is
// started: the window mapped, the black frame that start-up shows, and then
// the game's own first picture, the first that is not black at any of the
// points (the start of the wipe in from a blank picture, light all over).
// Gives up after 10 s.
Startup start_and_watch(Screen& screen, const std::string& game, pid_t& pid) {
  Startup s;
  const Clock::time_point t0 = Clock::now();
  pid = spawn(game);
  if (pid < 0) return s;
  while (ms_between(t0, Clock::now()) < 10000) {
    if (!s.window) {
      s.window = screen.game_window();
      if (s.window) s.window_ms = ms_between(t0, Clock::now());
    }
    if (s.window) {
      if (s.black_ms < 0 && screen.shows(s.window, kBlack)) s.black_ms = ms_between(t0, Clock::now());
      if (s.black_ms >= 0 && screen.shows(s.window, kBlack, false)) {
        s.first_ms = ms_between(t0, Clock::now());
        return s;
      }
    }
    sleep_ms(0.5);
  }
  return s;
}

void wait_window_gone(Screen& screen) {
  for (int i = 0; i < 2000 && screen.game_window(); i++) sleep_ms(1);
}

// Processor time per second of wall time over the next few seconds.
ThreadTimes cpu_share(pid_t pid, double seconds) {
  const ThreadTimes a = thread_times(pid);
  const Clock::time_point t0 = Clock::now();
  sleep_ms(seconds * 1000);
  const ThreadTimes b = thread_times(pid);
  const double wall = ms_between(t0, Clock::now()) / 1000;
  ThreadTimes share;
  share.main = (b.main - a.main) / wall;
  share.raster = (b.raster - a.raster) / wall;
  share.other = (b.other - a.other) / wall;
  return share;
}

std::string percent(double share) { return fixed(share * 100, 1) + " %"; }

struct Running {
  bool started = false, in_play = false, in_menu = false, tab_sent = false;
  long rss_kb = -1;
  ThreadTimes play, menu;
};

// Starts the game, lets it play for 10 s, opens the main menu with the
// select key as a player would, and leaves it there for 10 s.
Running play_then_menu(Screen& screen, const std::string& game) {
  Running r;
  pid_t pid = -1;
  const Startup s = start_and_watch(screen, game, pid);
  if (s.first_ms < 0) {
    if (pid > 0) stop(pid);
    return r;
  }
  r.started = true;
  sleep_ms(2000);
  r.rss_kb = resident_kb(pid);
  r.in_play = screen.shows_play(s.window);
  r.play = cpu_share(pid, 10);

  // Held for a tenth of a second, so that the key is down over a tick.
  const std::string tab = "xdotool windowactivate --sync " + std::to_string(s.window) +
                          " >/dev/null 2>&1; xdotool keydown Tab && sleep 0.1 && xdotool keyup Tab";
  r.tab_sent = std::system(tab.c_str()) == 0;
  for (int i = 0; i < 200 && !r.in_menu; i++) {
    r.in_menu = !screen.shows_play(s.window);
    sleep_ms(10);
  }
  sleep_ms(1000);
  if (r.in_menu) r.menu = cpu_share(pid, 10);
  stop(pid);
  wait_window_gone(screen);
  return r;
}

void cpu_rows(Table& table, const std::string& where, const ThreadTimes& t) {
  table.row("processor time per wall second, 10 s " + where, percent(t.total()), "", "1",
            std::string("aim < 25 %: ") + (t.total() < 0.25 ? "met" : "**missed**"));
  table.row("... of which the game's main thread", percent(t.main), "", "1", "");
  table.row("... of which Mesa's rasterizer threads", percent(t.raster), "", "1", "");
  table.row("... of which other threads (sound, timer, X events)", percent(t.other), "", "1", "");
}

}  // namespace

bool measure_process(const std::string& game, Table& table, int startups) {
  Screen screen;
  if (!screen.ok()) {
    std::fprintf(stderr, "wipgame_bench: no X display\n");
    return false;
  }
  Series window, black, first;
  for (int i = 0; i < startups; i++) {
    pid_t pid = -1;
    const Startup s = start_and_watch(screen, game, pid);
    if (pid > 0) stop(pid);
    wait_window_gone(screen);
    if (s.first_ms < 0) {
      std::fprintf(stderr, "wipgame_bench: %s showed no first picture\n", game.c_str());
      return false;
    }
    window.add(s.window_ms);
    black.add(s.black_ms);
    first.add(s.first_ms);
  }
  const Running run = play_then_menu(screen, game);

  table.section("The real game binary on this display");
  table.row("start-up: process start to the window mapped", window);
  table.row("start-up: process start to the black start-up frame", black);
  table.row("start-up: process start to the game's first picture", first,
            std::string("aim <= 250 ms: ") + (first.median() <= 250 ? "met" : "**missed**"));
  if (!run.started) {
    table.row("the game left running", "-", "", "", "did not start");
    return true;
  }
  table.row("resident memory 2 s after start (kB)", std::to_string(run.rss_kb), "", "1", "");
  cpu_rows(table, run.in_play ? "of play" : "after start (play not seen)", run.play);
  if (run.in_menu)
    cpu_rows(table, "on the main menu", run.menu);
  else
    table.row("processor time on the main menu", "-", "", "",
              run.tab_sent ? "the menu did not show after Tab" : "xdotool failed");
  return true;
}

}  // namespace bench
