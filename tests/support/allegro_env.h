#pragma once
// What a display test stands on: Allegro started the way the game starts it,
// a real 640x360 display, the virtual file system, and temporary data folders.
#include <allegro5/allegro.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// Starts Allegro, its add-ons, a 640x360 display and PhysFS (with Allegro's
// file access switched to it), as the game's start-up does. Called once per
// display test process by display_main.cpp.
void start_allegro();
void stop_allegro();
ALLEGRO_DISPLAY* test_display();

// A fresh temporary folder, removed with its contents on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return dir; }
  // Writes bytes to path()/rel, creating sub-folders as needed.
  void write_file(const std::string& rel, const std::string& bytes) const;
  void copy_file(const std::string& rel, const std::string& from) const;

 private:
  std::string dir;
};

// Mounts a real folder into the virtual file system for the lifetime of the object.
class Mount {
 public:
  explicit Mount(const std::string& folder);
  ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

 private:
  std::string folder;
};

// The repository's shipped data and lvl folders.
std::string shipped_data_dir();
std::string shipped_lvl_dir();

struct Rgba {
  int r, g, b, a;
};
// Reads one pixel (8-bit components) from a bitmap or the back buffer.
Rgba pixel(ALLEGRO_BITMAP* bmp, int x, int y);
// Saves a bitmap as PNG next to the test output so a failing picture can be looked at.
std::string save_picture(ALLEGRO_BITMAP* bmp, const std::string& name);
// Saves width x height pixels (as all_pixels gives them) the same way, named
// prefix + what with every character but letters and digits made '_', and
// prints where.
void save_pixels(int width, int height, const std::vector<uint32_t>& pixels, const std::string& prefix,
                 const std::string& what);

// Number of open file descriptors of this process.
int open_fd_count();
// This process's open file descriptors, each as "number -> what it refers to".
std::set<std::string> open_fds();
// The descriptors of `now` that were not open in `before`, one per line.
std::string fds_left_behind(const std::set<std::string>& before, const std::set<std::string>& now);
// Resident set size of this process in kB.
long resident_kb();

// A whole file's bytes; empty if it cannot be read.
std::string read_file(const std::string& path);
// The text in single quotes for the shell, quotes inside escaped.
std::string shell_quoted(const std::string& text);
// True when the whole text matches the POSIX extended regular expression
// pattern; "." and bracket lists do not match a line end. (The C library's
// matcher: <regex> alone added seconds to the compile of each file using it.)
bool matches_whole(const std::string& text, const std::string& pattern);
// The number in the environment variable name (long runs take their length
// and seed from one), or fallback when it is not set.
long env_number(const char* name, long fallback);

}  // namespace testsupport
