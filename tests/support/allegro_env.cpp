#include "support/allegro_env.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <physfs.h>
#include <gtest/gtest.h>
#include <regex.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/main.h"
#include "support/pictures.h"

namespace testsupport {

namespace fs = std::filesystem;

static Assets assets{nullptr, nullptr, nullptr, nullptr};

static void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "test environment: %s failed\n", what);
    std::abort();
  }
}

// Mesa unloads its DRI driver when the display is destroyed. What the driver
// still kept in its globals then looks leaked to LeakSanitizer, with frames in
// an unloaded module that no suppression can name. Holding one more reference
// keeps the driver, and so its caches, until the process ends.
static void hold_gl_driver() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
        }
        return 0;
      },
      nullptr);
}

// Started the way the game starts, through its own init, file system and
// sound, but not the rest of its setup: no data mounted (tests mount the
// folders they need), and no timer started or queue fed (tests hand the
// Application their own ticks; a timer once started keeps a thread of the
// library's in every test process to its end). Audio needs ALSA_CONFIG_PATH
// pointing at the null-device configuration when there is no sound card; CTest
// and the scripts set it.
void start_allegro() {
  // No multisampling: the tests read the back buffer's pixels as drawn.
  const int samples = 0;
  // Adapter 0: without a fixed adapter Allegro asks X for the active window
  // to pick one. Parallel tests share one X server: when that window belongs
  // to a test that is just closing it, X answers BadWindow, Xlib's default
  // handler exits, and the exit hangs in Allegro's shutdown until the test
  // times out.
  require(init(assets, false, samples, 0), "the game's init (is DISPLAY set?)");
  hold_gl_driver();
  require(start_file_system(), "the game's file system");
  start_sound_and_blending();
}

void stop_allegro() { deinit(assets); }

ALLEGRO_DISPLAY* test_display() { return assets.display; }

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "wipgame-test-XXXXXX").string();
  require(mkdtemp(templ.data()) != nullptr, "mkdtemp");
  dir = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void TempDir::write_file(const std::string& rel, const std::string& bytes) const {
  fs::path p = fs::path(dir) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::copy_file(const std::string& rel, const std::string& from) const {
  fs::path p = fs::path(dir) / rel;
  fs::create_directories(p.parent_path());
  fs::copy_file(from, p, fs::copy_options::overwrite_existing);
}

Mount::Mount(const std::string& f) : folder(f) {
  require(PHYSFS_mount(folder.c_str(), nullptr, 1) != 0, "PHYSFS_mount");
}

Mount::~Mount() { PHYSFS_unmount(folder.c_str()); }

std::string shipped_data_dir() { return std::string(WIPGAME_SOURCE_DIR) + "/data"; }
std::string shipped_lvl_dir() { return std::string(WIPGAME_SOURCE_DIR) + "/lvl"; }

Rgba pixel(ALLEGRO_BITMAP* bmp, int x, int y) {
  unsigned char r, g, b, a;
  al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
  return Rgba{r, g, b, a};
}

std::string save_picture(ALLEGRO_BITMAP* bmp, const std::string& name) {
  // Saving goes through the standard file interface: PhysFS has no write dir.
  const ALLEGRO_FILE_INTERFACE* prev = al_get_new_file_interface();
  al_set_standard_file_interface();
  fs::path out = fs::current_path() / (name + ".png");
  al_save_bitmap(out.c_str(), bmp);
  al_set_new_file_interface(prev);
  return out.string();
}

void save_pixels(int width, int height, const std::vector<uint32_t>& pixels, const std::string& prefix,
                 const std::string& what) {
  std::string name = prefix;
  for (char c : what) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  std::cout << "saved " << save_picture(bitmap_of(width, height, pixels).get(), name) << "\n";
}

int open_fd_count() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  while (readdir(d)) n++;
  closedir(d);
  return n - 3;  // ".", ".." and the directory handle itself
}

std::set<std::string> open_fds() {
  std::set<std::string> fds;
  const std::filesystem::path dir = "/proc/self/fd";
  // The listing's own handle refers to the directory listed.
  const std::string listing = "/proc/" + std::to_string(getpid()) + "/fd";
  std::error_code err;
  for (const auto& entry : std::filesystem::directory_iterator(dir, err)) {
    std::error_code link_err;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), link_err);
    if (link_err || target == listing) continue;
    fds.insert(entry.path().filename().string() + " -> " + target.string());
  }
  return fds;
}

std::string fds_left_behind(const std::set<std::string>& before, const std::set<std::string>& now) {
  std::string left;
  for (const std::string& fd : now)
    if (!before.count(fd)) left += fd + "\n";
  return left;
}

long resident_kb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return -1;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string shell_quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool matches_whole(const std::string& text, const std::string& pattern) {
  regex_t re;
  if (regcomp(&re, pattern.c_str(), REG_EXTENDED | REG_NEWLINE) != 0) {
    ADD_FAILURE() << "not a regular expression: " << pattern;
    return false;
  }
  // The leftmost longest match covers the whole text exactly when the whole
  // text matches.
  regmatch_t m;
  const bool whole = regexec(&re, text.c_str(), 1, &m, 0) == 0 && m.rm_so == 0 &&
                     m.rm_eo == static_cast<regoff_t>(text.size());
  regfree(&re);
  return whole;
}

}  // namespace testsupport
