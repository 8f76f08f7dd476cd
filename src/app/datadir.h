#pragma once
// The game's data folder: the folder whose data and lvl folders are mounted
// into the virtual file system.
#include <string>

// A file the game always ships, under the data folder. A working directory
// whose data folder lacks it holds some other program's data.
extern const char* const kShippedDataFile;

// What is wrong with dir as a data folder ("no folder 'X'", "'X' has no data
// folder"), or an empty string when it holds a data folder. What is in that
// folder is not judged: damaged files give the resources' placeholders.
std::string data_folder_problem(const std::string& dir);

// dir made absolute, without "." and ".." parts and symbolic links.
std::string absolute_folder(const std::string& dir);

// Where the game looks for its data when no folder is given.
struct DataFolderPlaces {
  std::string working_dir;
  // The real path of the running executable; installed, its data lies in
  // ../share/games/wipgame beside its folder. Empty: not known.
  std::string executable;
  // The source tree the game was built from; empty when the build left it out.
  std::string source_tree;
};

// The places of this process.
DataFolderPlaces this_process_places();

// The folder the game uses, or an empty folder and a one-line error that
// says where it looked.
struct DataFolderChoice {
  std::string folder;
  std::string error;
};

// The first of: the working directory when its data folder holds
// kShippedDataFile; the installed folder and the source tree when they hold a
// data folder.
DataFolderChoice choose_data_folder(const DataFolderPlaces& places);
