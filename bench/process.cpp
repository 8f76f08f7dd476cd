#include "process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "looks.h"
#include "util/configure.h"

extern char** environ;

namespace bench {

namespace {

const char* const kBareTitle = "wipgame_bare";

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

  // The viewable window with this title, or 0.
  Window window(const char* title) { return find(DefaultRootWindow(dpy), title); }

  // What the window w shows that look does not ("" when it looks so).
  std::string unlike(Window w, const Look& look) {
    return bench::unlike(look, [&](int x, int y, Rgb& out) { return read(w, x, y, out); });
  }

 private:
  bool read(Window w, int x, int y, Rgb& out) {
    XImage* img = w ? XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap) : nullptr;
    if (!img) return false;
    const unsigned long p = XGetPixel(img, 0, 0);
    out = Rgb{int((p & img->red_mask) >> shift(img->red_mask)), int((p & img->green_mask) >> shift(img->green_mask)),
              int((p & img->blue_mask) >> shift(img->blue_mask))};
    XDestroyImage(img);
    return true;
  }

  static int shift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      s++;
    }
    return s;
  }

  Window find(Window w, const char* title) {
    // The titles are plain ASCII: the same bytes in whatever encoding the
    // window's name property was stored.
    XTextProperty name;
    if (XGetWMName(dpy, w, &name) && name.value) {
      const bool match =
          name.nitems == std::strlen(title) && std::memcmp(name.value, title, name.nitems) == 0;
      XFree(name.value);
      XWindowAttributes wa;
      if (match && XGetWindowAttributes(dpy, w, &wa) && wa.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; i++) found = find(children[i], title);
    if (children) XFree(children);
    return found;
  }

  Display* dpy;
};

// Starts program with args, standard output into out_file and standard error
// into err_file (each thrown away when not named).
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::string& out_file = "",
            const std::string& err_file = "") {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out_file.empty() ? "/dev/null" : out_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err_file.empty() ? "/dev/null" : err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return err == 0 ? pid : -1;
}

void sleep_ms(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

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

void wait_window_gone(Screen& screen) {
  for (int i = 0; i < 2000 && screen.window(kWindowTitle); i++) sleep_ms(1);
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

// How a process that has ended ended, in words that fit after its name.
std::string how_it_ended(int status) {
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended with exit code " + std::to_string(WEXITSTATUS(status));
}

// A program the benchmark started and stops: reaped once, by whichever check
// first finds it ended, so that how it ended is kept for the message.
class Child {
 public:
  explicit Child(pid_t pid) : pid(pid) {}
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool running() {
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    return !ended;
  }
  std::string how() const { return ended ? how_it_ended(status) : "is still running"; }
  // Asks the program to end, and ends it if it has not within 5 s: one that
  // hangs in its exit must not hang the benchmark with it.
  void stop() {
    if (!running()) return;
    kill(pid, SIGTERM);
    const Clock::time_point t0 = Clock::now();
    while (running()) {
      if (ms_between(t0, Clock::now()) > 5000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ended = true;
        return;
      }
      sleep_ms(5);
    }
  }

 private:
  pid_t pid;
  bool ended = false;
  int status = 0;
};

// The process's exit: its status, or why there is none.
struct Ended {
  double ms = -1;  // from the start to the exit
  std::string problem;
};

std::string read_file(const std::string& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The last line a process wrote into a file, for messages.
std::string last_line(const std::string& file) {
  std::istringstream in(read_file(file));
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// A temporary file's name, the file made and closed; "" if none could be.
std::string temporary_file(const char* what) {
  std::string name = std::string("/tmp/wipgame-bench-") + what + "-XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) return "";
  close(fd);
  return name;
}

// Starts a program and waits for it to end by itself, within limit_ms. Any
// exit but 0, or standard output other than p.says, is a problem, named with
// the last thing the program said.
Ended run_to_exit(const Program& p, double limit_ms = 30000) {
  Ended e;
  const std::string out_file = temporary_file("out"), err_file = temporary_file("err");
  if (out_file.empty() || err_file.empty()) {
    e.problem = "could not be started: no temporary file for its output";
  } else {
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = spawn(p.path, p.args, out_file, err_file);
    if (pid < 0) {
      e.problem = "could not be started";
    } else {
      int status = 0;
      pid_t got = 0;
      // Polled: a blocking wait could not give up.
      while ((got = waitpid(pid, &status, WNOHANG)) == 0 && ms_between(t0, Clock::now()) < limit_ms) sleep_ms(0.2);
      const double ms = ms_between(t0, Clock::now());
      if (got == 0) {
        Child(pid).stop();
        e.problem = "did not end within " + fixed(limit_ms / 1000, 0) + " s";
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        e.problem = how_it_ended(status);
      } else if (read_file(out_file) != p.says) {
        // An exit code of 0 alone does not say that the program did what
        // the row names (a game that ignored its recording ends with 0 too).
        std::string due = p.says;
        if (!due.empty() && due.back() == '\n') due.pop_back();
        e.problem = "printed \"" + last_line(out_file) + "\" where \"" + due + "\" was due";
      } else {
        e.ms = ms;
      }
      if (!e.problem.empty()) {
        const std::string said = last_line(err_file);
        if (!said.empty()) e.problem += " (" + said + ")";
      }
    }
  }
  if (!out_file.empty()) std::remove(out_file.c_str());
  if (!err_file.empty()) std::remove(err_file.c_str());
  return e;
}

std::string percent(double share) { return fixed(share * 100, 1) + " %"; }
std::string ratio(double a, double b) { return b > 0 ? fixed(a / b, 2) + "x" : "-"; }
std::string verdict(bool met) { return met ? "met" : "**missed**"; }

// A program left running for a while: its memory after 2 s and its
// processor use over the 10 s after that (for the game: in play, then on
// the main menu). problem names the row that could not be measured, and why.
struct Running {
  std::string problem;
  long rss_kb = -1;
  ThreadTimes first, menu;  // first: play for the game, the loop for the bare program
};

// Waits, up to limit_ms from t0, for pred.
template <class Pred>
bool wait_for(Clock::time_point t0, double limit_ms, Pred pred) {
  while (ms_between(t0, Clock::now()) < limit_ms) {
    if (pred()) return true;
    sleep_ms(5);
  }
  return false;
}

// What a row measured must still be there once it has been measured: the
// program running and its window showing the screen the row names. "" when
// it is, else the row's name and what was wrong.
std::string still_there(Screen& screen, Child& child, const char* title, const Look& look, const std::string& row) {
  if (!child.running()) return row + ": the program " + child.how() + " while it was measured";
  const std::string wrong = screen.unlike(screen.window(title), look);
  if (!wrong.empty()) return row + ": after measuring, " + wrong;
  return "";
}

// Waits up to limit_ms for the program's window to show look; "" once it
// does, else the row's name and what it showed instead.
std::string await_look(Screen& screen, Child& child, const char* title, const Look& look, double limit_ms,
                       const std::string& row, const std::string& since) {
  Window w = 0;
  if (wait_for(Clock::now(), limit_ms, [&] {
        return !child.running() || ((w = screen.window(title)) != 0 && screen.unlike(w, look).empty());
      }) &&
      child.running())
    return "";
  if (!child.running()) return row + ": the program " + child.how() + " before " + look.screen + " showed";
  const std::string wrong = w ? screen.unlike(w, look) : "no window titled \"" + std::string(title) + "\"";
  return row + ": " + look.screen + " did not show within " + fixed(limit_ms / 1000, 0) + " s of " + since + ": " +
         wrong;
}

Running run_bare_loop(Screen& screen, const Program& bare, const std::string& row) {
  Running r;
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = spawn(bare.path, bare.args);
  if (pid < 0) {
    r.problem = row + ": the program could not be started";
    return r;
  }
  Child child(pid);
  r.problem = await_look(screen, child, kBareTitle, kBareLook, 15000, row, "the start");
  if (!r.problem.empty()) return r;
  sleep_ms(std::max(0.0, 2000 - ms_between(t0, Clock::now())));
  r.rss_kb = resident_kb(pid);
  r.first = cpu_share(pid, 10);
  r.problem = still_there(screen, child, kBareTitle, kBareLook, row);
  return r;
}

// Starts the game, lets it play for 10 s, opens the main menu with the
// select key as a player would, and leaves it there for 10 s.
Running play_then_menu(Screen& screen, const Program& game, const std::string& play_row, const std::string& menu_row) {
  Running r;
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = spawn(game.path, game.args);
  if (pid < 0) {
    r.problem = play_row + ": the game could not be started";
    return r;
  }
  {
    Child child(pid);
    // Play in the window: seen at once on a quiet machine, within seconds
    // on a busy one.
    r.problem = await_look(screen, child, kWindowTitle, kPlayLook, 15000, play_row, "the start");
    if (r.problem.empty()) {
      sleep_ms(std::max(0.0, 2000 - ms_between(t0, Clock::now())));
      r.rss_kb = resident_kb(pid);
      r.first = cpu_share(pid, 10);
      r.problem = still_there(screen, child, kWindowTitle, kPlayLook, play_row);
    }
    if (r.problem.empty()) {
      // Held for a tenth of a second, so that the key is down over a tick.
      const std::string tab = "xdotool windowactivate --sync " + std::to_string(screen.window(kWindowTitle)) +
                              " >/dev/null 2>&1; xdotool keydown Tab && sleep 0.1 && xdotool keyup Tab";
      if (std::system(tab.c_str()) != 0) {
        r.problem = menu_row + ": xdotool could not press Tab";
      } else {
        r.problem = await_look(screen, child, kWindowTitle, kMainMenuLook, 10000, menu_row, "Tab");
      }
    }
    if (r.problem.empty()) {
      sleep_ms(1000);
      r.menu = cpu_share(pid, 10);
      r.problem = still_there(screen, child, kWindowTitle, kMainMenuLook, menu_row);
    }
  }
  wait_window_gone(screen);
  return r;
}

void cpu_rows(Table& table, const std::string& what, const ThreadTimes& t, const std::string& note) {
  table.row(what, percent(t.total()), "", "1", note);
  table.row("... of which the main thread", percent(t.main), "", "1", "");
  table.row("... of which Mesa's rasterizer threads", percent(t.raster), "", "1", "");
  table.row("... of which other threads (sound, timer, X events)", percent(t.other), "", "1", "");
}

bool failed(const std::string& problem) {
  std::fprintf(stderr, "wipgame_bench: %s\n", problem.c_str());
  return false;
}

}  // namespace

bool measure_startup(const Program& bare, const Program& game, Table& table, int startups) {
  Series b, g;
  // One of each first, not counted: the first start reads the libraries
  // from disk.
  for (int i = -1; i < startups; i++)
    for (int k = 0; k < 2; k++) {
      // Taken in turn, each going first every other time.
      const bool bare_now = (k == 0) == (i % 2 == 0);
      const Program& p = bare_now ? bare : game;
      const Ended e = run_to_exit(p);
      if (!e.problem.empty()) return failed(p.name + ": the program " + e.problem);
      if (i >= 0) (bare_now ? b : g).add(e.ms);
    }
  table.section("Start-up, whole processes taken in turn (ms from the start to the exit)");
  table.row(bare.name, b);
  table.row(game.name, g);
  table.row("start-up: the game / the bare program, medians", ratio(g.median(), b.median()), "", "",
            "aim <= 1.3x: " + verdict(g.median() <= 1.3 * b.median()));
  return true;
}

bool measure_running(const Program (&bare)[2], const Program (&game)[2], const int (&samples)[2], Table& table) {
  Screen screen;
  if (!screen.ok()) return failed("found no X display");
  auto at = [&](int i) { return std::to_string(samples[i]) + " samples per pixel"; };
  auto bare_row = [&](int i) { return "bare program, 60 Hz loop of clear, copy, flip, " + at(i); };
  auto game_row = [&](int i, bool menu) { return std::string("the game, ") + (menu ? "main menu" : "play") + ", " + at(i); };
  Running bares[2], games[2];
  for (int i = 0; i < 2; i++) {
    games[i] = play_then_menu(screen, game[i], game_row(i, false), game_row(i, true));
    if (!games[i].problem.empty()) return failed(games[i].problem);
    bares[i] = run_bare_loop(screen, bare[i], bare_row(i));
    if (!bares[i].problem.empty()) return failed(bares[i].problem);
  }

  table.section("Processor time per wall second, 10 s each, taken in turn (100 % = one core)");
  for (int i = 0; i < 2; i++) {
    const double floor = bares[i].first.total();
    cpu_rows(table, bare_row(i), bares[i].first, "");
    for (int m = 0; m < 2; m++) {
      const ThreadTimes& t = m == 0 ? games[i].first : games[i].menu;
      std::string note = ratio(t.total(), floor) + " of the bare program";
      if (samples[i] == 4) note += "; aim <= 1.5x: " + verdict(t.total() <= 1.5 * floor);
      if (samples[i] == 0) note += "; aim < 25 %: " + verdict(t.total() < 0.25);
      cpu_rows(table, game_row(i, m == 1), t, note);
    }
  }
  table.section("Resident memory 2 s after the start (kB)");
  for (int i = 0; i < 2; i++) {
    table.row("bare program, " + at(i), std::to_string(bares[i].rss_kb), "", "1", "");
    table.row("the game in play, " + at(i), std::to_string(games[i].rss_kb), "", "1",
              ratio(games[i].rss_kb, bares[i].rss_kb) + " of the bare program" +
                  (i == 0 ? "; aim <= 1.2x: " + verdict(games[i].rss_kb <= 1.2 * bares[i].rss_kb) : std::string()));
  }
  return true;
}

}  // namespace bench
