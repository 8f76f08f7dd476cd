/*
 * Gathers the places where game data may lie, tests them in order and returns the first that
 * passes as a cleaned absolute path, or an error listing the folders tried. The disk queries take
 * an error code instead of throwing, so a path that cannot be examined counts as absent and the
 * search moves on.
 */
#include "app/datadir.h"

#include <filesystem>
#include <system_error>
#include <vector>

// The build tells where the installed data lies, seen from the installed
// executable's folder, and, unless it is a build for a package, the source
// tree.
#ifndef WIPGAME_INSTALLED_DATA_FROM_GAMES
#define WIPGAME_INSTALLED_DATA_FROM_GAMES "../share/games/wipgame"
#endif
#ifndef WIPGAME_SOURCE_TREE
#define WIPGAME_SOURCE_TREE ""
#endif

namespace fs = std::filesystem;

const char* const kShippedDataFile = "gfx/menu/web.bmp";

namespace {

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

std::string data_folder_problem(const std::string& dir) {
  if (!is_folder(dir)) return "no folder '" + dir + "'";
  if (!is_folder(fs::path(dir) / "data")) return "'" + dir + "' has no data folder";
  return "";
}

std::string absolute_folder(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  // If the links cannot be resolved, the path is tidied as text only: dot parts go, symbolic links
  // stay.
  if (ec) p = fs::absolute(dir, ec).lexically_normal();
  std::string s = p.string();
  // weakly_canonical keeps a trailing separator given with the folder's name.
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

DataFolderPlaces this_process_places() {
  DataFolderPlaces places;
  std::error_code ec;
  places.working_dir = fs::current_path(ec).string();
  // If the link cannot be read, executable stays empty and choose_data_folder skips the installed
  // folder.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) places.executable = exe.string();
  places.source_tree = WIPGAME_SOURCE_TREE;
  return places;
}

DataFolderChoice choose_data_folder(const DataFolderPlaces& places) {
  struct Candidate {
    std::string folder;
    bool needs_shipped_file;
  };
  std::vector<Candidate> candidates;
  if (!places.working_dir.empty()) candidates.push_back({places.working_dir, true});
  // With the default relative path, /usr/bin/wipgame gives /usr/bin/../share/games/wipgame, which
  // normalises to /usr/share/games/wipgame without consulting the disk.
  if (!places.executable.empty())
    candidates.push_back(
        {(fs::path(places.executable).parent_path() / WIPGAME_INSTALLED_DATA_FROM_GAMES).lexically_normal().string(),
         false});
  if (!places.source_tree.empty()) candidates.push_back({places.source_tree, false});

  std::string looked;
  for (const Candidate& c : candidates) {
    const fs::path data = fs::path(c.folder) / "data";
    if (c.needs_shipped_file ? is_file(data / kShippedDataFile) : is_folder(data))
      return DataFolderChoice{absolute_folder(c.folder), ""};
    // Reached only when the candidate failed, so the error names the data folders in the order
    // they were tried.
    looked += (looked.empty() ? "" : ", ") + data.string();
  }
  return DataFolderChoice{"", "wipgame: found no game data (looked in " + looked + "); give its folder with --datadir DIR\n"};
}
