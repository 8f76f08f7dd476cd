#pragma once
// A file system with little room, mounted on a fresh folder for the
// object's lifetime: writes into it run out of room part way, as on a disk
// that fills up. Mounting needs the right to mount (root); without it
// mounted() is false and why() says what failed, and the test skips.
#include <string>

#include "support/allegro_env.h"

namespace testsupport {

class SmallDisk {
 public:
  enum Kind {
    // Memory, handed out in pages of 4 kB: `room` is its whole size.
    Tmpfs,
    // An ext2 image of 1 kB blocks on a loop device, filled up but for
    // `room` bytes: a file runs out of room after its first kilobyte.
    Ext2,
  };
  SmallDisk(Kind kind, long long room);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return is_mounted; }
  const std::string& why() const { return failure; }
  // The mounted folder.
  const std::string& path() const { return folder; }
  // Bytes a file can still take, as the file system tells.
  long long free_bytes() const;

 private:
  bool run(const std::string& command);
  TempDir dir;
  std::string folder;
  bool is_mounted = false;
  std::string failure;
};

}  // namespace testsupport
